// ProductInfoRecord: the 440 bytes klcGetInfo code 800 hands a host, filled from the version block of the
// calling module and the library's interface font. Called by the entry points and the splash and about box.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/win/win_records.h"
#include "shell/shellcfg/core/version_block.h"

namespace shellcfg {

constexpr std::size_t kProductInfoRecordSize = 440;

struct ProductInfoRecord {
  std::string description;            // 64 bytes at 0, and again at 64
  std::string file_version;           // 32 bytes at 128
  std::string legal_notice;           // 128 bytes at 160
  LOGFONTA font;                      // 60 bytes at 288
  std::uint32_t file_version_ms = 0;  // 348
  std::uint32_t file_version_ls = 0;  // 352
  std::uint32_t language = 0;         // 360
  std::uint32_t code_page = 0;        // 364
  std::string section;                // 64 bytes at 368
  std::int32_t product_number = 0;    // 436
};

// Stored form: texts zero-terminated and cut to their field less one byte, reserved fields 0.
std::vector<std::uint8_t> encode_product_info(const ProductInfoRecord& r);

enum class ProductInfoError { None, NoBlock, MissingValue };

// Fills the record from a module's version block. On failure the record stays default (all zero) and the
// error says which box the caller shows.
ProductInfoError read_product_info(std::span<const std::uint8_t> block, const LOGFONTA& interface_font,
                                   ProductInfoRecord& out);

// A string value of the block's first translation (klcGetVERSIONINFO): text and the length the version
// functions report.
struct VersionString {
  std::string text;
  std::uint32_t length = 0;
};
std::optional<VersionString> read_version_string(const VersionNode& root, std::string_view name);

// "%d"-style decimal reading of a value (the platform's leading-integer parse; 0 when none).
std::int32_t leading_decimal(std::string_view s);

}  // namespace shellcfg
