/*
 * Builds version resource blocks and reads them back. Both directions work on nested nodes: a
 * 6-byte header of length, value length and type, a zero-terminated UTF-16 key, a value and child
 * nodes, with values and children on 4-byte boundaries. build_version_block opens nodes with
 * begin_node and closes them innermost first with end_node. parse_version_block yields a checked
 * tree, which query_version_value walks by path; first_translation and string_file_prefix supply
 * the path under which a string is found.
 */
#include "shell/shellcfg/core/version_block.h"

#include <cstdio>

#include "platform/core/byte_codec.h"
#include "platform/core/trace.h"
#include "platform/core/utf16_text.h"

namespace shellcfg {
namespace {

using platform::core::ByteReader;
using platform::core::ByteWriter;
using platform::core::load_le16;
using platform::core::store_le16;
using platform::core::utf16_to_utf8;
using platform::core::utf8_to_utf16;

// Three 16-bit numbers: length, value length and type.
constexpr std::size_t kNodeHeader = 6;
// The root is depth 0; the limit bounds the recursion of parse_node on damaged input.
constexpr int kMaxDepth = 8;  // the format nests four deep; more is damage

// Zero-fills to a multiple of 4 counted from base, the start of the block.
void pad4(std::vector<std::uint8_t>& out, std::size_t base) {
  while ((out.size() - base) % 4 != 0) out.push_back(0);
}

// Thirteen 32-bit numbers, 52 bytes, in the same order in which decode_fixed_file_info reads them.
void encode_fixed(std::vector<std::uint8_t>& out, const FixedFileInfo& f) {
  ByteWriter w(out);
  for (std::uint32_t v :
       {f.signature, f.struc_version, f.file_version_ms, f.file_version_ls, f.product_version_ms, f.product_version_ls,
        f.file_flags_mask, f.file_flags, f.file_os, f.file_type, f.file_subtype, f.file_date_ms, f.file_date_ls})
    w.u32(v);
}

// Writes a node header and key; returns the node's start so the caller can patch its length.
std::size_t begin_node(std::vector<std::uint8_t>& out, std::size_t base, std::u16string_view key,
                       std::uint16_t value_length, std::uint16_t type) {
  // An offset rather than a pointer, because the vector may move its storage as it grows.
  const std::size_t start = out.size();
  ByteWriter w(out);
  // Placeholder for the length, which is known only once the children are written; end_node fills
  // it in.
  w.u16(0);
  w.u16(value_length);
  w.u16(type);
  for (char16_t c : key) w.u16(c);
  w.u16(0);
  pad4(out, base);
  return start;
}

// Must run after all of the node's content is written and before padding that follows the node.
// False when the length does not fit its 16 bits.
bool end_node(std::vector<std::uint8_t>& out, std::size_t start) {
  const std::size_t len = out.size() - start;
  if (len > 0xFFFF) return false;
  store_le16(out.data() + start, static_cast<std::uint16_t>(len));
  return true;
}

// Every refusal of a block goes through here: one trace line with the byte of the block it stopped at.
std::nullopt_t refuse(std::size_t at, const char* why) {
  // nullopt_t converts to whichever optional the caller returns, so all the readers can share
  // this.
  platform::core::trace(platform::core::TraceArea::Shell, "version block refused at byte %zu: %s", at, why);
  return std::nullopt;
}
std::nullopt_t refuse(const char* why) {
  platform::core::trace(platform::core::TraceArea::Shell, "version block refused: %s", why);
  return std::nullopt;
}

// `at`: where the node starts in the block.
std::optional<VersionNode> parse_node(std::span<const std::uint8_t> node_bytes, std::size_t at, int depth) {
  if (depth > kMaxDepth) return refuse(at, "nested too deep");
  if (node_bytes.size() < kNodeHeader) return refuse(at, "node header cut off");
  const std::uint16_t length = load_le16(node_bytes.data());
  // The lower bound also makes sure that each child moves its parent's loop forward.
  if (length < kNodeHeader || length > node_bytes.size()) return refuse(at, "node length beyond its parent");
  const auto node = node_bytes.first(length);
  VersionNode out;
  out.value_length = load_le16(node.data() + 2);
  out.type = load_le16(node.data() + 4);
  if (out.type > 1) return refuse(at, "node type neither text nor binary");
  std::size_t pos = kNodeHeader;
  bool terminated = false;
  while (pos + 2 <= node.size()) {
    const char16_t c = load_le16(node.data() + pos);
    pos += 2;
    if (c == 0) {
      terminated = true;
      break;
    }
    out.key.push_back(c);
  }
  if (!terminated) return refuse(at, "key not terminated");
  // Rounds up to a multiple of 4: a 15-character key ends at 6 + 32 = 38, so its value starts at
  // 40. Offsets count from the node, which itself starts on such a boundary.
  pos = (pos + 3) & ~std::size_t{3};
  // Text values are counted in 16-bit units and binary ones in bytes: a length of 5 means 10 bytes
  // of text.
  const std::uint64_t value_bytes = out.type == 1 ? std::uint64_t{out.value_length} * 2 : out.value_length;
  if (value_bytes > 0) {
    // The position is tested first, since rounding may have moved it past the end and the
    // subtraction would then wrap.
    if (pos > node.size() || value_bytes > node.size() - pos) return refuse(at, "value beyond its node");
    out.value = node.subspan(pos, static_cast<std::size_t>(value_bytes));
    pos += static_cast<std::size_t>(value_bytes);
  }
  pos = (pos + 3) & ~std::size_t{3};
  // Fewer than six bytes left cannot hold a node and are passed over as padding.
  while (pos + kNodeHeader <= node.size()) {
    auto child = parse_node(node.subspan(pos), at + pos, depth + 1);
    // The child has already traced its reason, so no second line is written.
    if (!child) return std::nullopt;
    const std::uint16_t child_length = load_le16(node.data() + pos);
    out.children.push_back(std::move(*child));
    pos = (pos + child_length + 3) & ~std::size_t{3};
  }
  return out;
}

// Compares without regard to ASCII case, so "040904E4" in a path finds a table named "040904e4".
bool same_key(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i];
    auto y = static_cast<unsigned char>(b[i]);
    if (x < 0x80 && x >= 'A' && x <= 'Z') x = static_cast<char16_t>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The tree is a root with the fixed information, one string table and one translation. An empty
// result means that a value or node was too long for its 16-bit length.
std::vector<std::uint8_t> build_version_block(const VersionInfoContents& info) {
  std::vector<std::uint8_t> out;
  const std::size_t base = 0;
  const std::size_t root = begin_node(out, base, u"VS_VERSION_INFO", kFixedFileInfoSize, 0);
  encode_fixed(out, info.fixed);
  pad4(out, base);

  const std::size_t sfi = begin_node(out, base, u"StringFileInfo", 0, 1);
  char table_key[16];
  // Language and code page as four hex digits each: 1033 and 1252 give "040904e4".
  // string_file_prefix must use the same form.
  std::snprintf(table_key, sizeof table_key, "%04x%04x", info.language, info.code_page);
  const std::size_t table = begin_node(out, base, utf8_to_utf16(table_key), 0, 1);
  for (const auto& [name, text] : info.strings) {
    const std::u16string value = utf8_to_utf16(text);
    // Checked before the cast below, which would otherwise cut the count; the 1 is the terminating
    // zero.
    if (value.size() + 1 > 0xFFFF) return {};
    const std::size_t s = begin_node(out, base, utf8_to_utf16(name), static_cast<std::uint16_t>(value.size() + 1), 1);
    ByteWriter w(out);
    for (char16_t c : value) w.u16(c);
    w.u16(0);
    if (!end_node(out, s)) return {};
    // Padding after a string lies outside its own length but inside the table's.
    pad4(out, base);
  }
  if (!end_node(out, table) || !end_node(out, sfi)) return {};

  // Starts on a 4-byte boundary without padding here, because each string, and the table's header
  // when there are none, ends on one.
  const std::size_t vfi = begin_node(out, base, u"VarFileInfo", 0, 1);
  const std::size_t var = begin_node(out, base, u"Translation", 4, 0);
  ByteWriter w(out);
  w.u16(info.language);
  w.u16(info.code_page);
  if (!end_node(out, var) || !end_node(out, vfi) || !end_node(out, root)) return {};
  return out;
}

// Bytes after the root's own length are ignored. The root must carry fixed information with a
// valid signature, or the whole block is refused.
std::optional<VersionNode> parse_version_block(std::span<const std::uint8_t> block) {
  auto root = parse_node(block, 0, 0);
  if (!root) return std::nullopt;
  if (!same_key(root->key, "VS_VERSION_INFO") || root->type != 0) return refuse("root is no VS_VERSION_INFO node");
  if (root->value.size() != kFixedFileInfoSize) return refuse("fixed file information of another size");
  if (!decode_fixed_file_info(root->value)) return std::nullopt;
  return root;
}

// Follows the path one key at a time; of children with equal keys the first is taken. A path of
// only backslashes, or an empty one, gives the root's value, the fixed information. A missing key
// and a node without a value both give nullopt.
std::optional<VersionValue> query_version_value(const VersionNode& root, std::string_view path) {
  const VersionNode* node = &root;
  std::size_t pos = 0;
  while (pos < path.size()) {
    while (pos < path.size() && path[pos] == '\\') ++pos;
    if (pos >= path.size()) break;
    std::size_t end = path.find('\\', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(pos, end - pos);
    const VersionNode* next = nullptr;
    for (const auto& child : node->children)
      if (same_key(child.key, part)) {
        next = &child;
        break;
      }
    if (next == nullptr) return std::nullopt;
    node = next;
    // Leaves pos at the backslash, which the next round skips.
    pos = end;
  }
  if (node->value.empty()) return std::nullopt;
  VersionValue v;
  v.bytes = node->value;
  v.text = node->type == 1;
  v.length = node->value_length;
  return v;
}

std::optional<FixedFileInfo> decode_fixed_file_info(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFixedFileInfoSize) return refuse("fixed file information cut off");
  ByteReader r(bytes);
  FixedFileInfo f;
  for (std::uint32_t* p : {&f.signature, &f.struc_version, &f.file_version_ms, &f.file_version_ls,
                           &f.product_version_ms, &f.product_version_ls, &f.file_flags_mask, &f.file_flags, &f.file_os,
                           &f.file_type, &f.file_subtype, &f.file_date_ms, &f.file_date_ls})
    *p = r.u32();
  if (!r.ok() || f.signature != kFixedFileInfoSignature) return refuse("fixed file information without its signature");
  return f;
}

// Stops at the first zero or at the end of the bytes, so a value without a terminator is accepted
// and an odd last byte is ignored.
std::string version_text(const VersionValue& value) {
  std::u16string s;
  for (std::size_t i = 0; i + 1 < value.bytes.size(); i += 2) {
    const char16_t c = load_le16(value.bytes.data() + i);
    if (c == 0) break;
    s.push_back(c);
  }
  return utf16_to_utf8(s);
}

// Returns language and code page, in that order; pairs after the first are not looked at.
std::optional<std::pair<std::uint16_t, std::uint16_t>> first_translation(const VersionNode& root) {
  auto v = query_version_value(root, "\\VarFileInfo\\Translation");
  if (!v) return std::nullopt;
  if (v->text || v->bytes.size() < 4) return refuse("translation list not two 16-bit numbers");
  return std::make_pair(load_le16(v->bytes.data()), load_le16(v->bytes.data() + 2));
}

// Ends in a backslash so that a string's name can be appended to give a path for
// query_version_value. The text takes 25 characters of the buffer.
std::string string_file_prefix(std::uint16_t language, std::uint16_t code_page) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "\\StringFileInfo\\%04x%04x\\", language, code_page);
  return buf;
}

}  // namespace shellcfg
