/*
 * Gathers product data from a module's version block and writes it in a fixed binary layout.
 * Reading parses the block, takes its first translation and looks up the strings under that
 * language and code page. The result is assembled in a local record and moved to the caller once
 * the required values are present. Encoding appends field after field, so the order of the writes
 * alone sets the offsets.
 */
#include "shell/shellcfg/core/product_info.h"

#include "platform/core/byte_codec.h"

namespace shellcfg {
namespace {

// Cutting to one byte less than the field leaves room for the terminating zero: a text of 70 bytes
// keeps 63 in a field of 64.
void text_field(platform::core::ByteWriter& w, const std::string& s, std::size_t field) {
  w.text(std::string_view(s).substr(0, field - 1), field);
}

}  // namespace

std::vector<std::uint8_t> encode_product_info(const ProductInfoRecord& r) {
  std::vector<std::uint8_t> out;
  platform::core::ByteWriter w(out);
  text_field(w, r.description, 64);
  text_field(w, r.description, 64);
  text_field(w, r.file_version, 32);
  text_field(w, r.legal_notice, 128);
  // The font is appended directly to the vector that w also writes to, so this call must stay
  // between the texts, which end at 288, and the version numbers at 348.
  platform::win::encode(out, r.font);
  w.u32(r.file_version_ms);
  w.u32(r.file_version_ls);
  w.u32(0);
  w.u32(r.language);
  w.u32(r.code_page);
  text_field(w, r.section, 64);
  w.u32(0);
  w.i32(r.product_number);
  return out;
}

std::int32_t leading_decimal(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  std::int64_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + (s[i++] - '0');
    // Clamping inside the loop keeps v * 10 from overflowing however many digits follow. The bound
    // is 2^31, so "-2147483648" survives, while the positive form is lowered to 2147483647 below.
    if (v > 0x80000000LL) v = 0x80000000LL;  // saturate like the platform's conversion
  }
  if (negative) v = -v;
  if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  return static_cast<std::int32_t>(v);
}

std::optional<VersionString> read_version_string(const VersionNode& root, std::string_view name) {
  const auto translation = first_translation(root);
  if (!translation) return std::nullopt;
  const std::string path = string_file_prefix(translation->first, translation->second) + std::string(name);
  const auto value = query_version_value(root, path);
  // A value that is present but not stored as text counts as missing.
  if (!value || !value->text) return std::nullopt;
  return VersionString{version_text(*value), value->length};
}

ProductInfoError read_product_info(std::span<const std::uint8_t> block, const LOGFONTA& interface_font,
                                   ProductInfoRecord& out) {
  // The reset comes before the first return, so a failed call leaves no data of an earlier one
  // behind.
  out = ProductInfoRecord{};
  const auto root = parse_version_block(block);
  if (!root) return ProductInfoError::NoBlock;
  const auto translation = first_translation(*root);
  if (!translation) return ProductInfoError::MissingValue;
  ProductInfoRecord r;
  r.language = translation->first;
  r.code_page = translation->second;
  const auto description = read_version_string(*root, "FileDescription");
  const auto legal = read_version_string(*root, "LegalCopyright");
  const auto version = read_version_string(*root, "FileVersion");
  // The path of a single backslash addresses the root's fixed file information, which supplies the
  // numeric version.
  const auto fixed_value = query_version_value(*root, "\\");
  const auto fixed = fixed_value ? decode_fixed_file_info(fixed_value->bytes) : std::nullopt;
  if (!description || !legal || !version || !fixed) return ProductInfoError::MissingValue;
  r.description = description->text;
  r.legal_notice = legal->text;
  r.file_version = version->text;
  r.file_version_ms = fixed->file_version_ms;
  r.file_version_ls = fixed->file_version_ls;
  r.font = interface_font;
  // Section and ProductID are optional: without them the text stays empty and the number 0.
  if (const auto section = read_version_string(*root, "Section")) r.section = section->text;
  if (const auto id = read_version_string(*root, "ProductID")) r.product_number = leading_decimal(id->text);
  out = std::move(r);
  return ProductInfoError::None;
}

}  // namespace shellcfg
