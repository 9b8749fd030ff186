/*
 * Follows version information from a built block to the fixed-size product record. sample_info
 * supplies the values, build_version_block turns them into nested nodes, and parsing plus queries
 * get them back; damaged copies have to be refused with a reason. The product tests then combine
 * such a block with a font made from a text spec and compare the encoded record by offset. One
 * block comes from a section of the running test program itself, which ties the build step to the
 * reader.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/byte_codec.h"
#include "platform/testing/trace_capture.h"
#include "shell/shellcfg/core/font_spec.h"
#include "shell/shellcfg/core/module_section.h"
#include "shell/shellcfg/core/product_info.h"
#include "shell/shellcfg/core/version_block.h"

namespace shellcfg {
namespace {

VersionInfoContents sample_info() {
  VersionInfoContents s;
  s.fixed.file_version_ms = 0x00020005;
  s.fixed.file_version_ls = 0x00000007;
  s.language = 1033;
  s.code_page = 1252;
  s.strings = {{"FileDescription", "Kestrix Vaultry"}, {"FileVersion", "2.5.7"}, {"LegalCopyright", "(c) Kestrix"}};
  return s;
}

TEST(VersionBlock, RoundTripsValuesThroughQueries) {
  const auto block = build_version_block(sample_info());
  ASSERT_FALSE(block.empty());
  // The block is padded to a multiple of four, and its first 16-bit word holds the whole length,
  // padding included.
  EXPECT_EQ(block.size() % 4, 0u);
  EXPECT_EQ(platform::core::load_le16(block.data()), block.size());
  const auto root = parse_version_block(block);
  ASSERT_TRUE(root);
  const auto t = first_translation(*root);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->first, 1033);
  EXPECT_EQ(t->second, 1252);
  EXPECT_EQ(string_file_prefix(1033, 1252), "\\StringFileInfo\\040904e4\\");
  // The path is spelled with other capitals than the stored keys, so the lookup has to ignore case
  // at both levels.
  const auto v = query_version_value(*root, "\\StringFileInfo\\040904E4\\filedescription");
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->text);
  EXPECT_EQ(version_text(*v), "Kestrix Vaultry");
  // 15 characters and the terminator; the length counts characters, not bytes.
  EXPECT_EQ(v->length, 16u);  // characters with the terminator
  // A lone backslash asks for the root's own value, the fixed file information.
  const auto fixed = query_version_value(*root, "\\");
  ASSERT_TRUE(fixed);
  EXPECT_EQ(decode_fixed_file_info(fixed->bytes)->file_version_ms, 0x00020005u);
  EXPECT_FALSE(query_version_value(*root, "\\StringFileInfo\\040904e4\\Section"));
}

TEST(VersionBlock, RefusesDamagedLengths) {
  const auto good = build_version_block(sample_info());
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint16_t value;
  };
  // Offsets of the first node fields: root length at 0, its value length at 2; the root key ends at 38,
  // the fixed information starts at 40, "StringFileInfo" at 92.
  const Case cases[] = {
      {"root longer than the block", 0, static_cast<std::uint16_t>(good.size() + 4)},
      {"root shorter than its header", 0, 4},
      {"fixed information cut", 2, 40},
      {"value past the node", 2, 0x4000},
      {"child longer than its parent", 92, 0xFFF0},
      {"child too short", 92, 2},
      {"bad node type", 4, 7},
      {"bad signature", 40, 0x1234},
  };
  // Cases patch one 16-bit word in a fresh copy. The value length 40 is less than the 52 bytes the
  // fixed information takes from 40 to 92, and 0x4000 reaches beyond the root node.
  for (const auto& c : cases) {
    auto bad = good;
    platform::core::store_le16(bad.data() + c.offset, c.value);
    EXPECT_FALSE(parse_version_block(bad)) << c.what;
  }
  // The root length is set to 20 to match the shortened block, so the length check cannot be what
  // refuses it: the key starting at byte 6 runs to the end without a terminator.
  auto unterminated = good;
  unterminated.resize(20);
  platform::core::store_le16(unterminated.data(), 20);
  EXPECT_FALSE(parse_version_block(unterminated));
  // Starts at 0, so the empty block is covered too; in longer prefixes the root length exceeds
  // what is there.
  for (std::size_t n = 0; n < good.size(); n += 7)
    EXPECT_FALSE(parse_version_block(std::span(good).first(n))) << "truncated at " << n;
}

// A refused block says in the shell area at which node's byte it stopped and why.
TEST(VersionBlock, RefusalsSayWhereAndWhy) {
  const auto good = build_version_block(sample_info());
  struct Case {
    std::size_t offset;
    std::uint16_t value;
    const char* said;
  };
  // The byte reported is the start of the faulty node, not of the patched field: a bad type at
  // offset 4 is reported at byte 0. The signature case names no byte.
  const Case cases[] = {
      {0, static_cast<std::uint16_t>(good.size() + 4), "refused at byte 0: node length beyond its parent"},
      {92, 0xFFF0, "refused at byte 92: node length beyond its parent"},
      {4, 7, "refused at byte 0: node type neither text nor binary"},
      {40, 0x1234, "refused: fixed file information without its signature"},
  };
  for (const Case& c : cases) {
    auto bad = good;
    platform::core::store_le16(bad.data() + c.offset, c.value);
    // Created anew for each case, after the block is built, so the comparison sees only the line
    // from this parse.
    kx::testing::TraceCapture traces("shell");
    EXPECT_FALSE(parse_version_block(bad));
    EXPECT_EQ(traces.said(), std::string("kx-trace shell: version block ") + c.said + "\n");
  }
}

TEST(FontSpec, BuildsTheInterfaceLogFont) {
  struct Case {
    const char* spec;
    int dpi;
    LONG height;
    LONG weight;
    BYTE pitch;
    BYTE charset;
    const char* face;
  };
  // Height is minus points * dpi / 72 with the fraction dropped: 8 * 96 / 72 = 10.67 gives -10,
  // and 8 * 120 / 72 = 13.33 gives -13. The last case has a face name only: missing fields give
  // height 0 and weight 400, and the name is cut to 31 characters to leave room for the
  // terminator.
  const Case cases[] = {
      {"MS Sans Serif, 8, 34, N, 0", 96, -10, 400, 34, 0, "MS Sans Serif"},
      {"MS Sans Serif, 8, 34, B, 0", 96, -10, 700, 34, 0, "MS Sans Serif"},
      {"MS Sans Serif, 6, 34, N, 0", 96, -8, 400, 34, 0, "MS Sans Serif"},
      {"MS Sans Serif, 8, 34, N, 0", 120, -13, 400, 34, 0, "MS Sans Serif"},
      {"Arial,12,18,b,238", 72, -12, 400, 18, 238, "Arial"},  // only a capital B is bold
      {"A face name longer than thirty-one characters", 96, 0, 400, 0, 0, "A face name longer than thirty-"},
  };
  for (const auto& c : cases) {
    const LOGFONTA f = font_from_spec(c.spec, c.dpi);
    EXPECT_EQ(f.lfHeight, c.height) << c.spec;
    EXPECT_EQ(f.lfWeight, c.weight) << c.spec;
    EXPECT_EQ(f.lfPitchAndFamily, c.pitch) << c.spec;
    EXPECT_EQ(f.lfCharSet, c.charset) << c.spec;
    EXPECT_STREQ(f.lfFaceName.data(), c.face) << c.spec;
    // Joined with OR, so a single comparison proves that all six fields are zero.
    EXPECT_EQ(f.lfWidth | f.lfEscapement | f.lfOrientation | f.lfOutPrecision | f.lfClipPrecision | f.lfQuality, 0);
  }
}

// The block compiled into this test program by the build gives exactly these 440 bytes.
TEST(ProductInfo, RecordFromTheBuiltVersionBlockIsByteExact) {
  const auto block = read_module_section("/proc/self/exe", kVersionSectionName);
  ASSERT_TRUE(block);
  ProductInfoRecord r;
  ASSERT_EQ(read_product_info(*block, font_from_spec("MS Sans Serif, 8, 34, N, 0", 96), r), ProductInfoError::None);
  const auto bytes = encode_product_info(r);
  ASSERT_EQ(bytes.size(), kProductInfoRecordSize);

  // Starts all zero, so bytes not set below, such as text padding and 356 to 359, are required to
  // be zero in the record as well.
  std::uint8_t expect[440] = {};
  auto put_text = [&](std::size_t at, const char* s) { std::memcpy(expect + at, s, std::strlen(s)); };
  put_text(0, "Clipworks Test Host");
  put_text(64, "Clipworks Test Host");
  put_text(128, "3.10.042");
  put_text(160, "Copyright 2026 Kestrix Software");
  // The font takes 60 bytes from 288 to 348, laid out as LOGFONTA: height at 0, weight at 16,
  // pitch and family at 27, face name at 28. The height -10 is stored in two's complement.
  platform::core::store_le32(expect + 288, static_cast<std::uint32_t>(-10));
  platform::core::store_le32(expect + 288 + 16, 400);
  expect[288 + 27] = 34;
  put_text(288 + 28, "MS Sans Serif");
  platform::core::store_le32(expect + 348, 0x00030001);
  platform::core::store_le32(expect + 352, 0x0000002A);
  platform::core::store_le32(expect + 360, 1036);
  platform::core::store_le32(expect + 364, 1252);
  put_text(368, "TestHost");
  platform::core::store_le32(expect + 436, 417);
  for (std::size_t i = 0; i < 440; ++i) ASSERT_EQ(bytes[i], expect[i]) << "offset " << i;
}

TEST(ProductInfo, OptionalValuesAndFailures) {
  auto info = sample_info();
  // The same record is used for every call below, so values left over from an earlier success
  // would show after a failure.
  ProductInfoRecord r;
  ASSERT_EQ(read_product_info(build_version_block(info), LOGFONTA{}, r), ProductInfoError::None);
  EXPECT_EQ(r.section, "");
  EXPECT_EQ(r.product_number, 0);

  info.strings.emplace_back("ProductID", "-12abc");
  info.strings.emplace_back("Section", std::string(100, 'S'));
  info.strings[0].second = std::string(80, 'd');
  ASSERT_EQ(read_product_info(build_version_block(info), LOGFONTA{}, r), ProductInfoError::None);
  // The number ends at the first character that is not a digit.
  EXPECT_EQ(r.product_number, -12);
  const auto bytes = encode_product_info(r);
  // 80 characters go into a 64-byte field: 63 are kept, the last at index 62, and index 63 is the
  // terminator.
  EXPECT_EQ(bytes[62], 'd');  // cut to the field less one byte
  EXPECT_EQ(bytes[63], 0);
  EXPECT_EQ(bytes[368 + 62], 'S');
  EXPECT_EQ(bytes[368 + 63], 0);

  info.strings.erase(info.strings.begin() + 2);  // no LegalCopyright
  EXPECT_EQ(read_product_info(build_version_block(info), LOGFONTA{}, r), ProductInfoError::MissingValue);
  // A failed read also clears the record that the successful one had filled.
  EXPECT_EQ(encode_product_info(r), std::vector<std::uint8_t>(440, 0));
  EXPECT_EQ(read_product_info({}, LOGFONTA{}, r), ProductInfoError::NoBlock);
}

TEST(ModuleSection, MissingFileOrSectionGivesNothing) {
  EXPECT_FALSE(read_module_section("/nonexistent/module.so", kVersionSectionName));
  // The byte-exact test reads its block from this same file, so here it is the section name that
  // finds nothing.
  EXPECT_FALSE(read_module_section("/proc/self/exe", ".kx.nosuchsection"));
  EXPECT_FALSE(read_module_section(KX_SOURCE_DIR "/shell/shellcfg/tests/test_module.ver", kVersionSectionName));
}

}  // namespace
}  // namespace shellcfg
