/*
 * Pins down the byte layout of preset items and folder files, and checks saving, loading and the
 * handling of damaged input. A folder file is a 12-byte header, an 840-byte sample record, the
 * pixels of the sample's pictures and then the items one after another. The layout tests look at
 * fixed offsets in encoded bytes, and the folder tests write to a directory and open it again with
 * a second folder object. Folders save their changes when they are destroyed, so the inner scopes
 * in these tests are needed: a file is read after its folder is gone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "editor/presets/animate_folder.h"
#include "editor/presets/preset_folder.h"
#include "editor/presets/preset_folders.h"
#include "editor/presets/preset_items.h"
#include "editor/presets/tests/presets_fixture.h"
#include "editor/presets/texture_file.h"
#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"
#include "platform/testing/trace_capture.h"

using namespace presettest;
using namespace editor::presets;
using platform::core::load_le32;

namespace {

// The low word comes first, as in the files.
std::uint64_t load_le64(const std::uint8_t* p) { return load_le32(p) | (std::uint64_t{load_le32(p + 4)} << 32); }
// Floating-point fields are compared by their bit patterns, so a value that was rounded on its way
// into the file fails the check.
std::uint32_t f32(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint64_t f64(double d) { return std::bit_cast<std::uint64_t>(d); }

std::vector<std::uint8_t> encoded(const PresetItem& item) {
  std::vector<std::uint8_t> out;
  encode_item(out, item);
  return out;
}

// Bytes of the item outside the listed ranges are all zero.
void expect_zero_outside(const std::vector<std::uint8_t>& b, std::vector<std::pair<std::size_t, std::size_t>> used) {
  // The first four bytes hold the item's size and are not zero, so they are added to the caller's
  // list, which is taken by value for that purpose. What remains are gaps, the thumbnail slot and
  // unused space.
  used.push_back({0, 4});
  for (std::size_t i = 0; i < b.size(); ++i) {
    bool in = false;
    for (auto [from, to] : used) in = in || (i >= from && i < to);
    if (!in) {
      EXPECT_EQ(b[i], 0) << "byte " << i;
    }
  }
}

std::vector<std::unique_ptr<PresetItem>> items_of(std::unique_ptr<PresetItem> a) {
  // An initializer list would have to copy its elements, which a unique_ptr does not allow, so the
  // item is moved in.
  std::vector<std::unique_ptr<PresetItem>> v;
  v.push_back(std::move(a));
  return v;
}

class PresetFileTest : public PresetTest {};

}  // namespace

TEST(PresetItemLayout, FieldsLandOnTheirOffsets) {
  const title::TitleRecord r = rich_record();
  StyleItem style;
  style.shape.take(r);
  auto b = encoded(style);
  ASSERT_EQ(b.size(), 136u);
  EXPECT_EQ(load_le32(&b[0]), 136u);
  EXPECT_EQ(load_le64(&b[8]), f64(0.5));
  EXPECT_EQ(load_le64(&b[16]), f64(0.75));
  EXPECT_EQ(load_le64(&b[24]), f64(0.5));
  EXPECT_EQ(load_le32(&b[32]), 0x101u);
  EXPECT_EQ(load_le64(&b[40]), f64(7.0));
  // Bytes 36 to 39 are left out of the ranges: they are the gap that brings the double at 40 to a
  // multiple of eight, and they have to be written as zero.
  expect_zero_outside(b, {{8, 36}, {40, 48}});

  ColourItem colour;
  colour.colour.take(r);
  b = encoded(colour);
  ASSERT_EQ(b.size(), 320u);
  EXPECT_EQ(load_le32(&b[8]), 77u);
  EXPECT_EQ(load_le32(&b[12]), 120u);
  EXPECT_EQ(load_le32(&b[24]), 20u);
  EXPECT_EQ(load_le32(&b[28]), 10u);
  EXPECT_EQ(load_le32(&b[40]), f32(0.25f));
  EXPECT_EQ(load_le32(&b[44]), 2u);
  // The four lights take 44 bytes each from offset 48 on. Index 1 therefore starts at 92 and index
  // 3 at 180, and the next field follows at 48 + 4 * 44 = 224.
  EXPECT_EQ(load_le32(&b[48 + 44]), 1u);           // light 1 on
  EXPECT_EQ(load_le32(&b[48 + 44 * 3 + 16]), 3u);  // light 3 type
  EXPECT_EQ(load_le32(&b[224]), 300u);
  expect_zero_outside(b, {{8, 236}});

  TextureItem tex;
  tex.wrap.take(r);
  std::memcpy(tex.textureName.data(), "0123456.ktf", 11);
  b = encoded(tex);
  ASSERT_EQ(b.size(), 164u);
  EXPECT_EQ(load_le32(&b[8]), 2u);
  EXPECT_EQ(load_le32(&b[12]), f32(0.1f));
  EXPECT_EQ(load_le32(&b[48]), f32(3.0f));
  // Eleven characters were copied in but twelve bytes are compared, so this also checks the
  // terminating zero, which comes from the array's initial state.
  EXPECT_EQ(std::memcmp(&b[52], "0123456.ktf", 12), 0);
  expect_zero_outside(b, {{8, 68}});

  CameraItem cam;
  cam.take(r);
  b = encoded(cam);
  ASSERT_EQ(b.size(), 72u);
  EXPECT_EQ(load_le32(&b[8]), f32(0.7f));
  EXPECT_EQ(load_le32(&b[20]), f32(60.0f));
  expect_zero_outside(b, {{8, 24}});

  BackgroundItem bg;
  // The fields are set by hand here because the picture name is normally given by the folder when
  // it stores the image.
  bg.backgroundImageOn = 1;
  bg.backgroundColor = r.backgroundColor;
  std::memcpy(bg.backgroundName.data(), "vvvvvv1.ktf", 11);
  b = encoded(bg);
  ASSERT_EQ(b.size(), 88u);
  EXPECT_EQ(load_le32(&b[8]), 1u);
  EXPECT_EQ(load_le32(&b[12]), 200u);
  EXPECT_EQ(std::memcmp(&b[24], "vvvvvv1.ktf", 12), 0);
  expect_zero_outside(b, {{8, 40}});

  GalleryItem gal;
  gal.faceName = r.faceName;
  gal.style = r.style;
  gal.spacing = r.spacing;
  // The parts keep their inner layout and are merely shifted. Shape fields lie 48 bytes further on
  // than in a style item (8 becomes 56), colours 88 further than in a colour item (8 becomes 96),
  // and the texture part 320 further (52 becomes 372).
  gal.shape.take(r);
  gal.colour.take(r);
  gal.wrap.take(r);
  std::memcpy(gal.textureName.data(), "0123456.ktf", 11);
  b = encoded(gal);
  ASSERT_EQ(b.size(), 520u);
  EXPECT_EQ(std::memcmp(&b[8], "DejaVu Sans", 12), 0);
  EXPECT_EQ(load_le32(&b[40]), 2u);
  EXPECT_EQ(load_le64(&b[48]), f64(1.25));
  EXPECT_EQ(load_le64(&b[56]), f64(0.5));
  EXPECT_EQ(load_le32(&b[80]), 0x101u);
  EXPECT_EQ(load_le64(&b[88]), f64(7.0));
  EXPECT_EQ(load_le32(&b[96]), 77u);
  EXPECT_EQ(load_le32(&b[132]), 2u);
  EXPECT_EQ(load_le32(&b[312]), 300u);
  EXPECT_EQ(load_le32(&b[328]), 2u);
  EXPECT_EQ(load_le32(&b[332]), f32(0.1f));
  EXPECT_EQ(std::memcmp(&b[372], "0123456.ktf", 12), 0);
  expect_zero_outside(b, {{8, 44}, {48, 84}, {88, 324}, {328, 388}});

  AnimationItem anim;
  anim.firstFrame = r;
  anim.lastFrame = r;
  anim.lastFrame.cameraZ = -20.0f;
  anim.pingMode = 1;
  anim.differenceMask = 0x80;
  anim.frameCount = 10;
  b = encoded(anim);
  ASSERT_EQ(b.size(), 2608u);
  // Three title records of 840 bytes follow each other from offset 16, each led by its own size
  // field. They start at 16, 856 and 1696, and the last one ends at 2536.
  EXPECT_EQ(load_le32(&b[16]), 840u);
  EXPECT_EQ(load_le32(&b[856]), 840u);
  // Offset 532 inside a stored title record is cameraZ, so this reads the value from the second
  // record, the last key frame.
  EXPECT_EQ(load_le32(&b[856 + 532]), f32(-20.0f));
  EXPECT_EQ(load_le32(&b[1696]), 840u);
  EXPECT_EQ(load_le32(&b[16 + 544 + 20]), 0u);  // the texture pointer word
  EXPECT_EQ(load_le32(&b[2552]), 1u);
  EXPECT_EQ(load_le32(&b[2556]), 0x80u);
  EXPECT_EQ(load_le32(&b[2560]), 10u);
  EXPECT_EQ(load_le32(&b[2568]), 1u);
}

TEST(PresetItemLayout, EveryKindRoundTrips) {
  const title::TitleRecord r = rich_record();
  for (int k = 0; k < kFolderCount; ++k) {
    const FolderKind kind = static_cast<FolderKind>(k);
    auto item = make_item(kind);
    // Four kinds get values from the rich title so that a lost field shows up. The others make the
    // trip with the values make_item gave them.
    if (kind == FolderKind::Style) static_cast<StyleItem&>(*item).shape.take(r);
    if (kind == FolderKind::Colour) static_cast<ColourItem&>(*item).colour.take(r);
    if (kind == FolderKind::Camera) static_cast<CameraItem&>(*item).take(r);
    if (kind == FolderKind::Gallery) {
      auto& g = static_cast<GalleryItem&>(*item);
      g.faceName = r.faceName;
      g.colour.take(r);
    }
    const auto bytes = encoded(*item);
    auto back = decode_item(kind, bytes);
    ASSERT_TRUE(back) << k;
    EXPECT_EQ(encoded(*back), bytes) << k;
    // One byte less than the item's size must be refused, for otherwise the decoder would read
    // past the end of the span.
    EXPECT_FALSE(decode_item(kind, std::span(bytes).first(bytes.size() - 1))) << k;
  }
}

TEST(PresetItemLayout, DamagingItemsAreRefused) {
  ColourItem c;
  auto bytes = encoded(c);
  // A colour item is 320 bytes long, so 321 in the size field contradicts its kind, although the
  // data itself is complete.
  platform::core::store_le32(&bytes[0], 321);
  EXPECT_FALSE(decode_item(FolderKind::Colour, bytes));
  bytes = encoded(c);
  platform::core::store_le32(&bytes[44], 9);  // current light 9 would index past the four lights
  EXPECT_FALSE(decode_item(FolderKind::Colour, bytes));
  StyleItem s;
  // NaN compares false with any number, so a range check written as "below minimum or above
  // maximum" would let it through.
  s.shape.extrusion = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(decode_item(FolderKind::Style, encoded(s)));
  TextureItem t;
  std::memcpy(t.textureName.data(), "../Style.kpf", 12);  // would let a delete remove another file
  EXPECT_FALSE(decode_item(FolderKind::Texture, encoded(t)));
  GalleryItem g;
  g.faceName.fill('A');  // no terminator
  EXPECT_FALSE(decode_item(FolderKind::Gallery, encoded(g)));
  // Finite numbers past what the engine draws: the extrusion a new title takes from the selected Gallery
  // item once ended the program at every start.
  g = GalleryItem{};
  g.shape.extrusion = 1e10;
  EXPECT_FALSE(decode_item(FolderKind::Gallery, encoded(g)));
  s = StyleItem{};
  s.shape.extrusion = 1e35;
  EXPECT_FALSE(decode_item(FolderKind::Style, encoded(s)));
  CameraItem camera;
  camera.fieldOfView = 180;
  EXPECT_FALSE(decode_item(FolderKind::Camera, encoded(camera)));
  camera.fieldOfView = 120;
  camera.cameraZ = -1e8f;
  EXPECT_FALSE(decode_item(FolderKind::Camera, encoded(camera)));
  camera.cameraZ = -40;
  // The accepted item has a field of view of 120 and a distance of -40. It shows that the two
  // refusals above come from the values and not from something else in the item.
  EXPECT_TRUE(decode_item(FolderKind::Camera, encoded(camera)));
}

// Folder files the product wrote before (its shipped presets, kept as fuzz seeds) are read and written again
// to the very same bytes, items and sample pictures included.
TEST(PresetFileLayout, FilesWrittenBeforeAreWrittenAgainByteForByte) {
  for (int k = 0; k < kFolderCount; ++k) {
    const auto kind = static_cast<FolderKind>(k);
    const auto stored = read_file(kx::testing::source_dir() / "fuzz/seeds/presets" / folder_info(kind).fileName);
    ASSERT_FALSE(stored.empty()) << folder_info(kind).fileName;
    const DecodedFolder decoded = decode_folder_file(kind, stored);
    // The sample is dereferenced in the next check, so a file that fails to load has to end the
    // test here.
    ASSERT_TRUE(decoded.sample) << folder_info(kind).fileName;
    EXPECT_EQ(encode_folder_file(kind, *decoded.sample, decoded.items), stored) << folder_info(kind).fileName;
  }
}

TEST_F(PresetFileTest, FolderFileLayout) {
  title::TitleRecord sample = rich_record();
  StyleItem s;
  s.shape.take(sample);
  auto items = items_of(std::make_unique<StyleItem>(s));
  auto b = encode_folder_file(FolderKind::Style, sample, items);
  // Rows are padded to a multiple of four bytes. Eight pixels take 24 bytes and need no padding,
  // while six pixels take 18 and are stored as 20.
  const std::size_t tex = 4 * 24, bg = 20 * 5;  // 8x4 and 6x5 24-bit pictures
  ASSERT_EQ(b.size(), 12 + 840 + tex + bg + 136);
  EXPECT_EQ(load_le32(&b[0]), 0x3F56A6C0u);
  EXPECT_EQ(load_le32(&b[4]), 1u);
  EXPECT_EQ(load_le32(&b[8]), 1u);
  EXPECT_EQ(load_le32(&b[12]), 840u);
  EXPECT_EQ(load_le32(&b[12 + 544]), 0xFAC6804Fu);
  EXPECT_EQ(load_le32(&b[12 + 544 + 20]), 0u);  // pixel pointer cleared
  // The pixels start at 12 + 840 = 852, texture first and background behind it. Nothing in between
  // gives their length, so a reader has to work it out from the image headers in the record.
  EXPECT_EQ(std::memcmp(&b[852], sample.texture.pixels(), tex), 0);
  EXPECT_EQ(std::memcmp(&b[852 + tex], sample.backgroundImage.pixels(), bg), 0);
  EXPECT_EQ(load_le32(&b[852 + tex + bg]), 136u);

  // Without the switches no pixels follow.
  sample.textureState |= title::kTextureNotApplied;
  sample.backgroundImageOn = 0;
  // The sample still holds both pictures in memory. The two switches alone decide that their
  // pixels stay out of the file.
  b = encode_folder_file(FolderKind::Camera, sample, items_of(std::make_unique<CameraItem>()));
  EXPECT_EQ(b.size(), 12u + 840u + 72u);
  EXPECT_EQ(load_le32(&b[0]), 0x3F56A6C3u);
  // Magics in folder-index order.
  const std::uint32_t magics[] = {0x3F56A6C5, 0x3F56A6C6, 0x3F56A6C0, 0x3F56A6C1, 0x3F56A6C2, 0x3F56A6C3, 0x3F56A6C4};
  const char* names[] = {"Gallery.kpf", "Animate.kpf", "Style.kpf", "Color.kpf",
                         "Texture.kpf", "Camera.kpf",  "Bkgnd.kpf"};
  for (int k = 0; k < kFolderCount; ++k) {
    EXPECT_EQ(kFolderInfo[k].magic, magics[k]);
    EXPECT_STREQ(kFolderInfo[k].fileName, names[k]);
  }
}

TEST_F(PresetFileTest, SaveAndLoadRoundTrip) {
  const title::TitleRecord r = rich_record();
  {
    CColorFolder folder(dir);
    folder.LoadSampleRecord(r);
    PresetSource src{&r};
    folder.AddItem(0, src);
    title::TitleRecord other = r;
    // A different shininess tells the two items apart, so the check on item 1 after loading also
    // proves that their order was kept.
    other.shininess = 5;
    PresetSource src2{&other};
    folder.AddItem(1, src2);
    EXPECT_TRUE(folder.Save());
    EXPECT_FALSE(folder.Dirty());
  }
  const auto first = read_file(dir / "Color.kpf");
  CColorFolder again(dir);
  ASSERT_EQ(again.Count(), 2);
  ASSERT_TRUE(again.Sample());
  // Loading must not count as a change, or opening a folder would be enough to have its file
  // written again.
  EXPECT_FALSE(again.Dirty());
  EXPECT_EQ(static_cast<const ColourItem*>(again.Item(1))->colour.shininess, 5);
  EXPECT_EQ(again.Sample()->texture.byte_size(), r.texture.byte_size());
  EXPECT_EQ(std::memcmp(again.Sample()->texture.pixels(), r.texture.pixels(), r.texture.byte_size()), 0);
  // Encoding the loaded sample without items gives the length of everything in front of them. Two
  // colour items of 320 bytes must make up the rest of the file.
  EXPECT_EQ(encode_folder_file(FolderKind::Colour, *again.Sample(), {}).size() + 2 * 320, first.size());
}

TEST_F(PresetFileTest, DamagedFilesLoadEmptyOrShorter) {
  const title::TitleRecord r = rich_record();
  std::vector<std::unique_ptr<PresetItem>> three;
  // The extrusions 1, 2 and 3 mark the items, so that a test can tell which ones survived the
  // damage.
  for (double e : {1.0, 2.0, 3.0}) {
    auto s = std::make_unique<StyleItem>();
    s->shape.extrusion = e;
    three.push_back(std::move(s));
  }
  const auto good = encode_folder_file(FolderKind::Style, r, three);
  // Offset of the first item, found by counting back from the end because the pixels in front of
  // it vary in length with the pictures.
  const std::size_t items = good.size() - 3 * 136;
  // Damage to the magic number, the sample record or its pixels costs the whole folder, because
  // the position or meaning of the items is then unknown. Damage to a single item costs that item
  // alone.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    int count;  // -1: no sample
  } cases[] = {
      {"intact", [](auto&) {}, 3},
      {"wrong magic", [](auto& b) { b[0] ^= 1; }, -1},
      {"counts differ", [](auto& b) { platform::core::store_le32(&b[8], 2); }, -1},
      {"sample size field", [](auto& b) { platform::core::store_le32(&b[12], 841); }, -1},
      {"sample cell -1", [](auto& b) { platform::core::store_le32(&b[12 + 8], 0xFFFFFFFF); }, -1},
      {"truncated texture pixels", [](auto& b) { b.resize(852 + 50); }, -1},
      {"truncated background pixels", [&](auto& b) { b.resize(items - 3); }, -1},
      {"second item's size field", [&](auto& b) { platform::core::store_le32(&b[items + 136], 137); }, 2},
      {"counts beyond the data",
       [](auto& b) {
         // Both counts agree, so the header is accepted. Reading has to stop when the data runs
         // out, after the third item.
         platform::core::store_le32(&b[4], 1000000);
         platform::core::store_le32(&b[8], 1000000);
       },
       3},
      {"last item truncated", [](auto& b) { b.pop_back(); }, 2},
      {"negative counts",
       [](auto& b) {
         // As signed numbers both counts are -1. They agree, so the sample is still loaded, but no
         // item is read.
         platform::core::store_le32(&b[4], 0xFFFFFFFF);
         platform::core::store_le32(&b[8], 0xFFFFFFFF);
       },
       0},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    write_file(dir / "Style.kpf", bytes);
    CStyleFolder f(dir);
    EXPECT_EQ(f.Sample() != nullptr, c.count >= 0) << c.what;
    EXPECT_EQ(f.Count(), std::max(c.count, 0)) << c.what;
    // A folder that came out shorter must stay clean, for a dirty one would be saved on
    // destruction and overwrite what is left of the file.
    EXPECT_FALSE(f.Dirty()) << c.what;
    if (std::string(c.what) == "second item's size field") {
      EXPECT_EQ(static_cast<const StyleItem*>(f.Item(0))->shape.extrusion, 1.0);
      // Item 1 is the third one written. The reader steps over the refused item by the fixed 136
      // bytes of its kind and not by the damaged size field, so the next item is still found.
      EXPECT_EQ(static_cast<const StyleItem*>(f.Item(1))->shape.extrusion, 3.0);
    }
  }
  // Nothing is lost: loading a damaged file never rewrites it.
  auto bad = good;
  bad[0] ^= 1;
  write_file(dir / "Style.kpf", bad);
  { CStyleFolder f(dir); }
  // The scope above ran both the constructor and the destructor, so this covers a write at either
  // point.
  EXPECT_EQ(read_file(dir / "Style.kpf"), bad);
  // A FIFO in its place loads as an empty folder at once (the open never waits for a writer).
  std::filesystem::remove(dir / "Style.kpf");
  ASSERT_EQ(::mkfifo((dir / "Style.kpf").c_str(), 0600), 0);
  {
    CStyleFolder f(dir);
    EXPECT_EQ(f.Sample(), nullptr);
    EXPECT_EQ(f.Count(), 0);
  }
  std::filesystem::remove(dir / "Style.kpf");
}

// A refused folder file, item or texture file says in the preset area what it was and why.
TEST_F(PresetFileTest, RefusalsSayWhatAndWhy) {
  std::vector<std::unique_ptr<PresetItem>> two;
  two.push_back(std::make_unique<StyleItem>());
  two.push_back(std::make_unique<StyleItem>());
  const auto good = encode_folder_file(FolderKind::Style, rich_record(), two);
  // Start of the second item, the last 136 bytes of the file. The expected message names the same
  // offset.
  const std::size_t second = good.size() - 136;
  auto magic = good;
  magic[0] ^= 1;
  auto item = good;
  platform::core::store_le32(&item[second], 137);
  // The capture starts after the files were built, so the text compared at the end holds the
  // messages of the three refused inputs and nothing earlier. The comparison is exact, so an extra
  // line from any of these calls fails the test.
  kx::testing::TraceCapture traces("preset");
  EXPECT_FALSE(decode_folder_file(FolderKind::Style, magic).sample);
  EXPECT_EQ(decode_folder_file(FolderKind::Style, item).items.size(), 1u);
  title::ImageBuffer image;
  EXPECT_FALSE(decode_texture_file(std::vector<std::uint8_t>(10, 0), image));
  EXPECT_EQ(traces.said(), "kx-trace preset: Style.kpf of " + std::to_string(good.size()) +
                               " bytes refused: magic number of another folder\n"
                               "kx-trace preset: item at byte " +
                               std::to_string(second) +
                               " of Style.kpf refused: size field other than the item's size\n"
                               "kx-trace preset: texture file of 10 bytes refused: header cut off\n");
}

TEST_F(PresetFileTest, FoldersWithoutSampleAreNeverSavedAndEmptiedOnesAre) {
  const title::TitleRecord r = rich_record();
  {
    CCameraFolder f(dir);
    PresetSource src{&r};
    f.AddItem(0, src);  // no sample: never saved
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "Camera.kpf"));
  {
    CTextureFolder f(dir);
    f.LoadSampleRecord(r);
    PresetSource src{&r};
    f.AddItem(0, src);
  }
  // The texture item wrote its picture file, and the destructor added Texture.kpf, since this
  // folder has a sample.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);  // folder and texture file
  {
    CTextureFolder f(dir);
    ASSERT_EQ(f.Count(), 1);
    // DeleteItem takes no index and works on the folder's own selection, which is the single
    // loaded item here.
    f.DeleteItem();
    EXPECT_TRUE(f.Dirty());
  }
  // The deleted item stays deleted, and no file names the texture it gave up.
  const auto bytes = read_file(dir / "Texture.kpf");
  ASSERT_GE(bytes.size(), 12u);
  // The word at offset 4 is the item count. An emptied folder is still written, because otherwise
  // the old file would bring the deleted item back at the next start.
  EXPECT_EQ(platform::core::load_le32(bytes.data() + 4), 0u);
  CTextureFolder f(dir);
  EXPECT_EQ(f.Count(), 0);
  ASSERT_NE(f.Sample(), nullptr);
  // Texture.kpf is the one file left, so the picture of the deleted item is gone from the
  // directory as well.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(PresetFileTest, WriteFailuresShowTheMessageAndStayDirty) {
  const title::TitleRecord r = rich_record();
  // The directory does not exist yet, so creating the file fails. Loading from it yields an empty
  // folder without a message, as the single text counted below shows.
  CStyleFolder f(dir / "missing");
  f.LoadSampleRecord(r);
  PresetSource src{&r};
  f.AddItem(0, src);
  EXPECT_FALSE(f.Save());
  // The folder must stay dirty after a failed write, or the unsaved items would be lost without
  // another attempt.
  EXPECT_TRUE(f.Dirty());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            "Unable to create file " + (dir / "missing" / "Style.kpf").string() + " (no such file or directory).");
  std::filesystem::create_directories(dir / "missing");
  // The same folder object saves once its directory exists, so a failed attempt leaves it fully
  // usable.
  EXPECT_TRUE(f.Save());
}

TEST_F(PresetFileTest, EveryFolderWritesItsFileAndReadsItBack) {
  const title::TitleRecord r = rich_record();
  // Texture and background pixels of the sample: 4 rows of 24 bytes and 5 rows of 20, which makes
  // 196.
  const std::size_t pixels = 4 * 24 + 20 * 5;
  for (int k = 0; k < kFolderCount; ++k) {
    const FolderKind kind = static_cast<FolderKind>(k);
    const FolderInfo& info = kFolderInfo[k];
    auto make = [&] { return make_folder(kind, dir); };
    {
      auto f = make();
      f->LoadSampleRecord(r);
      // One source serves every kind. The key frames, the frame count of 10 and the bounce of 0
      // are there for the animation folder.
      PresetSource src{&r, &r, &r, 10, 0};
      f->AddItem(0, src);
      f->AddItem(1, src);
      ASSERT_TRUE(f->Save()) << info.fileName;
    }
    const auto bytes = read_file(dir / info.fileName);
    // The Animation folder's sample never carries its texture.
    const std::size_t samplePixels = kind == FolderKind::Animation ? 20 * 5 : pixels;
    // For the style folder this gives 12 + 840 + 196 + 2 * 136 = 1320 bytes.
    ASSERT_EQ(bytes.size(), 12 + 840 + samplePixels + 2 * info.itemSize) << info.fileName;
    EXPECT_EQ(load_le32(&bytes[0]), info.magic);
    EXPECT_EQ(load_le32(&bytes[4]), 2u);
    EXPECT_EQ(load_le32(&bytes[8]), 2u);
    EXPECT_EQ(load_le32(&bytes[12]), 840u);
    EXPECT_EQ(load_le32(&bytes[12 + 840 + samplePixels]), info.itemSize);
    EXPECT_EQ(load_le32(&bytes[12 + 840 + samplePixels + 4]), 0u);  // thumbnail slot
    auto again = make();
    ASSERT_EQ(again->Count(), 2) << info.fileName;
    std::vector<std::unique_ptr<PresetItem>> items;
    // The span runs on to the end of the file, so for the first item it also holds the second.
    // decode_item has to take one item from the front and ignore what follows.
    for (int i = 0; i < 2; ++i)
      items.push_back(decode_item(kind, std::span(bytes).subspan(12 + 840 + samplePixels + i * info.itemSize)));
    // The sample comes from the reopened folder and the items straight from the file's bytes.
    // Encoding them together must give the file again, so neither saving nor loading may alter
    // anything the format stores.
    EXPECT_EQ(encode_folder_file(kind, *again->Sample(), items), bytes) << info.fileName;
  }
}
