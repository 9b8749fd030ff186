// Version blocks: the product information resource every module of the product family carries (fixed file
// information, string values per translation, the translation list). The build writes them with
// build_version_block(); shellcfg reads them with parse_version_block() and query_version_value(), the way
// the platform's version functions do. The parser checks every length against its parent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shellcfg {

constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr std::size_t kFixedFileInfoSize = 52;

struct FixedFileInfo {  // 52 bytes stored
  std::uint32_t signature = kFixedFileInfoSignature;
  std::uint32_t struc_version = 0x00010000;
  std::uint32_t file_version_ms = 0;
  std::uint32_t file_version_ls = 0;
  std::uint32_t product_version_ms = 0;
  std::uint32_t product_version_ls = 0;
  std::uint32_t file_flags_mask = 0x3F;
  std::uint32_t file_flags = 0;
  std::uint32_t file_os = 0x00040004;  // 32-bit NT family
  std::uint32_t file_type = 2;         // 1 application, 2 library
  std::uint32_t file_subtype = 0;
  std::uint32_t file_date_ms = 0;
  std::uint32_t file_date_ls = 0;
};

// What the build puts into a module's version block.
struct VersionInfoContents {
  FixedFileInfo fixed;
  std::uint16_t language = 1033;
  std::uint16_t code_page = 1252;
  std::vector<std::pair<std::string, std::string>> strings;  // name, UTF-8 text
};

// Stored form (UTF-16 keys and texts, 32-bit aligned nodes). Empty when a node would pass 65535 bytes.
std::vector<std::uint8_t> build_version_block(const VersionInfoContents& info);

// One node of a parsed block. `value` views the stored bytes; `value_length` is the stored count
// (characters for a text node, bytes for a binary one).
struct VersionNode {
  std::u16string key;
  std::uint16_t type = 0;  // 1 text, 0 binary
  std::uint16_t value_length = 0;
  std::span<const std::uint8_t> value;
  std::vector<VersionNode> children;
};

// Parses a whole block; nullopt when any length, key or nesting is inconsistent or the root is not a
// "VS_VERSION_INFO" node with a valid fixed file information.
std::optional<VersionNode> parse_version_block(std::span<const std::uint8_t> block);

// The value at a sub-block path ("\\", "\\VarFileInfo\\Translation",
// "\\StringFileInfo\\040904e4\\FileDescription"), keys compared without regard to case.
struct VersionValue {
  std::span<const std::uint8_t> bytes;
  std::uint32_t length = 0;  // as the version functions report it
  bool text = false;
};
std::optional<VersionValue> query_version_value(const VersionNode& root, std::string_view path);

// Decoders of queried values.
std::optional<FixedFileInfo> decode_fixed_file_info(std::span<const std::uint8_t> bytes);
// Text of a text value up to its first NUL, as UTF-8.
std::string version_text(const VersionValue& value);
// First (language, code page) pair of a "\\VarFileInfo\\Translation" value.
std::optional<std::pair<std::uint16_t, std::uint16_t>> first_translation(const VersionNode& root);
// "\\StringFileInfo\\" + "%04x%04x" + "\\".
std::string string_file_prefix(std::uint16_t language, std::uint16_t code_page);

}  // namespace shellcfg
