/*
 * Checks the byte format of GalleryArchive by writing through storing() into a vector, comparing
 * the exact bytes and reading them back through loading(). Covered are the length prefixes of
 * texts and counts, the object tags with their running index, the refusal of tags that do not
 * belong, and the conversion between UTF-8 in memory and the ANSI code page on disk. The tag index
 * belongs to one archive, so the tests start from fresh ones.
 */
#include "gallery/store/gallery_archive.h"

#include <gtest/gtest.h>

using namespace gallery;

TEST(GalleryArchive, TextAndCountPrefixes) {
  struct Case {
    std::size_t len;
    std::vector<std::uint8_t> prefix;
  } cases[] = {{0, {0}},
               {254, {254}},
               {255, {0xFF, 0xFF, 0x00}},
               {65533, {0xFF, 0xFD, 0xFF}},
               {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}};
  // A length below 255 takes one byte. 0xFF announces a 16-bit length, and 0xFFFF in that word
  // announces a 32-bit one, low byte first: 70000 is 0x11170, hence FF, FF FF, then 70 11 01 00.
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes;
    auto ar = GalleryArchive::storing(bytes, 0);
    std::string text(c.len, 'x');
    ar.write_text(text);
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.len);
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.len;
    auto in = GalleryArchive::loading(bytes, 0);
    EXPECT_EQ(in.read_text(), text);
  }
  std::vector<std::uint8_t> bytes;
  auto ar = GalleryArchive::storing(bytes, 0);
  ar.write_count(0xFFFE);
  ar.write_count(0xFFFF);
  // Counts have no one-byte form. 0xFFFE still fits the 16-bit word, but 0xFFFF is the escape, so
  // it is stored as FF FF followed by its 32-bit value.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
  auto in = GalleryArchive::loading(bytes, 0);
  EXPECT_EQ(in.read_count(), 0xFFFEu);
  EXPECT_EQ(in.read_count(), 0xFFFFu);
}

TEST(GalleryArchive, ClassTagsShareOneIndexCounterWithObjects) {
  std::vector<std::uint8_t> bytes;
  auto ar = GalleryArchive::storing(bytes, 0);
  ar.write_object_tag("CKItem");    // class 1, object 2
  ar.write_object_tag("CKItem");    // 0x8001, object 3
  ar.write_object_tag("CKFolder");  // class 4, object 5
  ar.write_object_tag("CKFolder");  // 0x8004
  // A new class is FF FF, schema 1, the name length and the name; a known one is 0x8000 plus its
  // class index. CKFolder gets 4 because CKItem's class and two objects used up 1 to 3.
  std::vector<std::uint8_t> expected = {0xFF, 0xFF, 1, 0, 6, 0,   'C', 'K', 'I', 't', 'e', 'm', 0x01, 0x80, 0xFF,
                                        0xFF, 1,    0, 8, 0, 'C', 'K', 'F', 'o', 'l', 'd', 'e', 'r',  0x04, 0x80};
  EXPECT_EQ(bytes, expected);
  auto in = GalleryArchive::loading(bytes, 0);
  for (const char* name : {"CKItem", "CKItem", "CKFolder", "CKFolder"})
    EXPECT_EQ(in.read_object_tag({"CKItem", "CKFolder"}), name);
}

TEST(GalleryArchive, ForeignOrBrokenTagsAreRefused) {
  auto tagged = [](std::vector<std::uint8_t> b) { return b; };
  const std::vector<std::vector<std::uint8_t>> bad = {
      tagged({0xFF, 0xFF, 2, 0, 6, 0, 'C', 'K', 'I', 't', 'e', 'm'}),  // schema 2
      tagged({0xFF, 0xFF, 1, 0, 5, 0, 'C', 'O', 'b', 'j', 'x'}),       // another class
      tagged({0x01, 0x80}),                                            // class never defined
      tagged({0x02, 0x00}),                                            // object reference
      tagged({0xFF, 0xFF, 1, 0, 60, 0, 'C'}),                          // name runs past the end
      tagged({0xFF}),
  };
  for (const auto& b : bad) {
    auto in = GalleryArchive::loading(b, 0);
    EXPECT_THROW(in.read_object_tag({"CKItem", "CKFolder"}), ArchiveException);
  }
}

TEST(GalleryArchive, TextsAreStoredInTheAnsiCodePage) {
  struct Case {
    std::string utf8;
    std::vector<std::uint8_t> stored;
    std::string back;  // what reading gives
  } cases[] = {
      {"Biblioth\u00e8que", {12, 'B', 'i', 'b', 'l', 'i', 'o', 't', 'h', 0xE8, 'q', 'u', 'e'}, "Biblioth\u00e8que"},
      {"\u20ac \u2122 \u0178", {5, 0x80, ' ', 0x99, ' ', 0x9F}, "\u20ac \u2122 \u0178"},
      {"\u65e5\u672c", {2, '?', '?'}, "??"},                   // no such characters in the code page
      {"a\xC3(b\xFF", {5, 'a', '?', '(', 'b', '?'}, "a?(b?"},  // malformed UTF-8
      {"\u00ff\u00a0", {2, 0xFF, 0xA0}, "\u00ff\u00a0"},
  };
  // The stored prefix counts code page bytes, not UTF-8 bytes: the first text has 13 bytes in
  // memory and is stored with length 12.
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes;
    auto ar = GalleryArchive::storing(bytes, 0);
    ar.write_text(c.utf8);
    EXPECT_EQ(bytes, c.stored) << c.back;
    auto in = GalleryArchive::loading(bytes, 0);
    EXPECT_EQ(in.read_text(), c.back);
  }
  // The bytes the code page leaves undefined still come back as they were.
  std::vector<std::uint8_t> odd = {2, 0x81, 0x9D};
  auto in = GalleryArchive::loading(odd, 0);
  std::vector<std::uint8_t> again;
  auto out = GalleryArchive::storing(again, 0);
  out.write_text(in.read_text());
  EXPECT_EQ(again, odd);
}
