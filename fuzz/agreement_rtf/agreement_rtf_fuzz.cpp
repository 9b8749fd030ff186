// Fuzz target: the agreement's rich text read into runs; damaged input gives what could be read, and the
// plain text of the runs is their texts joined.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/shellcfg/core/rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto runs = shellcfg::read_rtf(std::string_view(reinterpret_cast<const char*>(data), size));
  std::size_t total = 0;
  for (const auto& run : runs) total += run.text.size();
  if (shellcfg::rtf_plain_text(runs).size() != total) std::abort();
  return 0;
}
