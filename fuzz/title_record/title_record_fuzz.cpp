// Feeds arbitrary bytes to the one reader of stored title records: it must refuse or accept, never crash,
// and an accepted record must encode back to a record it accepts again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "title/title_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Short inputs are laid over a default record so that the fuzzer reaches the field checks at once.
  std::vector<std::uint8_t> bytes(data, data + size);
  if (size < title::kTitleRecordSize) {
    std::vector<std::uint8_t> base;
    title::encode_title_record(base, title::TitleRecord{});
    for (std::size_t i = 0; i + 4 < size; i += 5) {
      std::size_t off = (std::size_t{data[i]} | std::size_t{data[i + 1]} << 8) % base.size();
      base[off] = data[i + 2];
    }
    bytes = std::move(base);
  }
  title::TitleRecord record;
  if (title::read_title_record(bytes, record) != title::TitleRecordCheck::Ok) return 0;
  std::vector<std::uint8_t> again;
  title::encode_title_record(again, record);
  title::TitleRecord second;
  if (title::read_title_record(again, second) != title::TitleRecordCheck::Ok) std::abort();
  return 0;
}
