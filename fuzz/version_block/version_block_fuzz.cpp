// Fuzzes the version-block parser and the product information reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "shell/shellcfg/core/product_info.h"
#include "shell/shellcfg/core/version_block.h"

// Gives the same input to two independent readers and checks none of their results, so only a
// crash or hang counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (const auto root = shellcfg::parse_version_block(bytes)) {
    shellcfg::first_translation(*root);
    shellcfg::read_version_string(*root, "FileDescription");
  }
  shellcfg::ProductInfoRecord record;
  shellcfg::read_product_info(bytes, LOGFONTA{}, record);
  // Runs whatever the read made of the bytes, so the encoder also meets records from unusable
  // input.
  shellcfg::encode_product_info(record);
  return 0;
}
