/*
 * Pins down how pictures are kept in files named after their content. A name is six base-32 digits
 * of the pixel sum, a collision digit and the extension, and a 24-byte header in front of the
 * pixels holds the number of items that use the file. Store walks along the collision digits until
 * it finds the same picture to share or a free name; Release lowers the count and removes the file
 * when nobody is left. CTextureFile works on the caller's TextureName, so the tests read the
 * outcome from that variable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "editor/presets/animate_folder.h"
#include "editor/presets/preset_folders.h"
#include "editor/presets/preset_items.h"
#include "editor/presets/texture_file.h"
#include "editor/presets/tests/presets_fixture.h"
#include "platform/core/byte_codec.h"

using namespace presettest;
using editor::presets::CTextureFile;
using editor::presets::name_text;
using editor::presets::TextureName;

namespace {

// The name the store gives a sum with collision digit c.
std::string expected_name(std::uint32_t sum, char c) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuv";
  std::string s;
  // Takes five bits at a time, lowest first. Six digits cover 30 bits, so the top two bits of the
  // sum leave no trace in the name. A sum of 3 gives 300000.
  for (int i = 0; i < 6; ++i, sum >>= 5) s += digits[sum & 31];
  return s + c + ".ktf";
}

std::uint32_t count_of(const std::filesystem::path& p) {
  auto bytes = read_file(p);
  // The count is the sixth header word, at offset 20. A missing file, or one too short for a
  // header, counts as 0.
  return bytes.size() >= 24 ? platform::core::load_le32(bytes.data() + 20) : 0;
}

class TextureStoreTest : public PresetTest {};

}  // namespace

TEST_F(TextureStoreTest, FileLayoutAndContentName) {
  title::ImageBuffer img = picture(24, 5, 3, 1);  // stride 16: 48 bytes
  TextureName name{};
  CTextureFile(dir, name).Store(img);
  EXPECT_EQ(name_text(name), expected_name(CTextureFile::PixelSum(img), '0'));
  auto bytes = read_file(dir / name_text(name));
  ASSERT_EQ(bytes.size(), 24u + 48u);
  // After the leading marker come bits per pixel, width, height, stride and the item count, which
  // is 1 after a first Store.
  const std::uint32_t header[6] = {0xFAC6804F, 24, 5, 3, 16, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(platform::core::load_le32(bytes.data() + 4 * i), header[i]) << i;
  EXPECT_EQ(std::memcmp(bytes.data() + 24, img.pixels(), 48), 0);
  title::ImageBuffer back;
  ASSERT_TRUE(editor::presets::decode_texture_file(bytes, back));
  EXPECT_EQ(std::memcmp(back.pixels(), img.pixels(), 48), 0);
  // One missing pixel byte is enough for the decoder to refuse the file.
  bytes.pop_back();
  EXPECT_FALSE(editor::presets::decode_texture_file(bytes, back));
  // The sum of the block as little-endian words, worked by hand for a known block.
  title::ImageBuffer small;
  ASSERT_TRUE(small.allocate(8, 4, 2));
  // Read as two little-endian words these bytes are 1 and 256, which add up to 257.
  const std::uint8_t px[8] = {1, 0, 0, 0, 0, 1, 0, 0};
  std::memcpy(small.mutable_pixels(), px, 8);
  EXPECT_EQ(CTextureFile::PixelSum(small), 257u);
  TextureName n2{};
  CTextureFile f(dir, n2);
  f.MakeName(small);
  EXPECT_EQ(name_text(n2), "1800000.ktf");  // 257 = 1 + 8 * 32, least significant digit first
}

TEST_F(TextureStoreTest, SharedFileCountsItsItems) {
  title::ImageBuffer img = picture(24, 8, 8, 3);
  TextureName a{}, b{};
  CTextureFile(dir, a).Store(img);
  CTextureFile(dir, b).Store(img);
  ASSERT_EQ(name_text(a), name_text(b));
  const auto path = dir / name_text(a);
  EXPECT_EQ(count_of(path), 2u);
  // Two stores of one picture leave a single file in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  CTextureFile(dir, a).Release();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(count_of(path), 1u);
  CTextureFile reader(dir, b);
  // Read returns the count from the header: 1, now that one of the two users is gone.
  ASSERT_EQ(reader.Read(), 1);
  EXPECT_TRUE(reader.IsSame(img));
  CTextureFile(dir, b).Release();
  EXPECT_FALSE(std::filesystem::exists(path));
  CTextureFile(dir, b).Release();  // a missing file is no error
}

TEST_F(TextureStoreTest, EqualChecksumsDifferInTheCollisionDigit) {
  // Two blocks with the same word sum: swapping two words keeps the sum.
  title::ImageBuffer one = picture(32, 2, 1, 0), two = picture(32, 2, 1, 0);
  // The words are 1, 2 and 2, 1: both blocks sum to 3, yet their bytes differ, so they need
  // separate files.
  const std::uint8_t w1[8] = {1, 0, 0, 0, 2, 0, 0, 0}, w2[8] = {2, 0, 0, 0, 1, 0, 0, 0};
  std::memcpy(one.mutable_pixels(), w1, 8);
  std::memcpy(two.mutable_pixels(), w2, 8);
  TextureName a{}, b{}, c{};
  CTextureFile(dir, a).Store(one);
  CTextureFile(dir, b).Store(two);
  EXPECT_EQ(name_text(a), expected_name(3, '0'));
  EXPECT_EQ(name_text(b), expected_name(3, '1'));
  CTextureFile(dir, c).Store(two);  // probes past the first candidate and shares the second
  EXPECT_EQ(name_text(c), name_text(b));
  EXPECT_EQ(count_of(dir / name_text(b)), 2u);
  // Looking at the first candidate and passing over it must not raise its count.
  EXPECT_EQ(count_of(dir / name_text(a)), 1u);
}

TEST_F(TextureStoreTest, EmptyNamesAndForeignFiles) {
  TextureName empty{};
  CTextureFile none(dir, empty);
  EXPECT_EQ(none.Read(), 0);
  none.Store(title::ImageBuffer{});  // no pixels: nothing
  EXPECT_EQ(name_text(empty), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir));

  // A foreign file and a truncated one under the first two candidates are skipped.
  title::ImageBuffer img = picture(24, 4, 4, 11);
  TextureName probe{};
  // MakeName only works out the first candidate, with collision digit 0; it writes no file.
  CTextureFile(dir, probe).MakeName(img);
  write_file(dir / name_text(probe), {1, 2, 3});
  // Index 6 is the collision digit, right after the six digits of the sum.
  probe[6] = '1';
  // A complete header that promises 4 rows of 12 bytes, with none of those 48 bytes behind it.
  std::vector<std::uint8_t> truncated(24, 0);
  platform::core::store_le32(truncated.data(), 0xFAC6804F);
  platform::core::store_le32(truncated.data() + 4, 24);
  platform::core::store_le32(truncated.data() + 8, 4);
  platform::core::store_le32(truncated.data() + 12, 4);
  platform::core::store_le32(truncated.data() + 16, 12);
  platform::core::store_le32(truncated.data() + 20, 1);
  write_file(dir / name_text(probe), truncated);
  CTextureFile bad(dir, probe);
  // The count comes from the header even though the pixels are missing, so a non-zero result does
  // not mean that a picture was loaded.
  EXPECT_EQ(bad.Read(), 1);
  EXPECT_FALSE(bad.LoadedImage().filled());
  TextureName stored{};
  CTextureFile(dir, stored).Store(img);
  // Digits 0 and 1 are occupied by files that do not hold this picture. Passing over them is
  // normal and shows no message.
  EXPECT_EQ(stored[6], '2');
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(TextureStoreTest, AllCandidatesTakenGivesUpWithoutNamingAnother) {
  title::ImageBuffer img = picture(24, 4, 4, 13);
  TextureName probe{};
  CTextureFile maker(dir, probe);
  maker.MakeName(img);
  // The collision digit has 32 values, so this occupies every name the picture could get. Path()
  // follows the name as NextName() advances it.
  for (int i = 0; i < 32; ++i) {
    write_file(maker.Path(), {9});
    maker.NextName();
  }
  TextureName name{};
  CTextureFile(dir, name).Store(img);
  EXPECT_EQ(name_text(name), "");
  ASSERT_EQ(boxes.texts.size(), 1u);
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(boxes.texts[0].rfind("Unable to create file ", 0), 0u);
}

TEST_F(TextureStoreTest, CreateFailureShowsTheMessageAndReleasesTheName) {
  title::ImageBuffer img = picture(24, 4, 4, 17);
  TextureName probe{};
  // The subfolder is never created, so no file can be written in it. The probe yields the name
  // that the message is expected to quote.
  CTextureFile(dir / "missing", probe).MakeName(img);
  TextureName name{};
  CTextureFile f(dir / "missing", name);
  EXPECT_FALSE(f.Store(img));
  EXPECT_EQ(name_text(name), "");  // no item may name a file that was never written
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            "Unable to create file " + (dir / "missing" / name_text(probe)).string() + " (no such file or directory).");
  EXPECT_EQ(boxes.contexts[0], 0x30000u + 8009u);
}

// An item added while its picture cannot be written goes without the picture, in every kind that stores one.
TEST_F(TextureStoreTest, ItemsWhosePictureCouldNotBeWrittenHaveNone) {
  using namespace editor::presets;
  title::TitleRecord r = rich_record();
  const auto missing = dir / "missing";
  // One record stands behind the three pointers, so the same source serves the four folder kinds
  // below.
  PresetSource src{&r, &r, &r, 10, 0};
  CTextureFolder texture(missing);
  texture.AddItem(0, src);
  const auto& t = static_cast<const TextureItem&>(*texture.Item(0));
  EXPECT_EQ(name_text(t.textureName), "");
  // The flag has to go with the empty name: an item without a file must not claim an applied
  // texture.
  EXPECT_NE(t.wrap.textureState & title::kTextureNotApplied, 0u);
  CGalleryFolder gallery(missing);
  gallery.AddItem(0, src);
  const auto& g = static_cast<const GalleryItem&>(*gallery.Item(0));
  EXPECT_EQ(name_text(g.textureName), "");
  EXPECT_NE(g.wrap.textureState & title::kTextureNotApplied, 0u);
  CBkgndFolder background(missing);
  background.AddItem(0, src);
  const auto& b = static_cast<const BackgroundItem&>(*background.Item(0));
  EXPECT_EQ(name_text(b.backgroundName), "");
  // Backgrounds use a switch of their own instead of the flag. The record had it at 1, so the
  // failed write must have turned it off.
  EXPECT_EQ(b.backgroundImageOn, 0);
  CAnimateFolder animation(missing);
  animation.AddItem(0, src);
  const auto& a = static_cast<const AnimationItem&>(*animation.Item(0));
  EXPECT_EQ(name_text(a.textureName), "");
  EXPECT_NE(a.firstFrame.textureState & title::kTextureNotApplied, 0u);
  EXPECT_EQ(boxes.texts.size(), 4u);
}

TEST(TextureStoreNames, OnlyStoreNamesAreAccepted) {
  auto field = [](const char* s) {
    TextureName n{};
    // Copies at most size() - 1 bytes into a zeroed array, which keeps the name terminated.
    std::memcpy(n.data(), s, std::min(std::strlen(s), n.size() - 1));
    return n;
  };
  EXPECT_TRUE(editor::presets::is_texture_store_name(field("")));
  EXPECT_TRUE(editor::presets::is_texture_store_name(field("a9v0010.ktf")));
  // In turn: a path out of the folder, a foreign extension, capitals, a separator inside the name,
  // eight characters instead of seven, and a w, which lies past v, the last base-32 digit.
  for (const char* bad : {"../../x.ktf", "abcdefg.bmp", "ABCDEFG.ktf", "abc/efg.ktf", "abcdefgh.ktf", "w000000.ktf"})
    EXPECT_FALSE(editor::presets::is_texture_store_name(field(bad))) << bad;
}
