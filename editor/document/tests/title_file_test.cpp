/*
 * Checks the stored form of a title, from bytes to a document and back. Documents are saved or
 * turned into bytes, the bytes are inspected or altered at fixed offsets, and a second document
 * loads the result for comparison. Loading is tested on whole, damaged, older and out-of-range
 * data, and saving with write faults placed at one write after another. The remaining tests use a
 * fake panel to check what a new title takes from the gallery and how the preset commands act.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "document_fixture.h"
#include "editor/document/tests/title_file_fixture.h"
#include "editor/document/title_forge_doc.h"
#include "editor/document/title_groups.h"
#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"

using namespace editor;
using doctest::RecordingMessages;
using doctest::stored;
using platform::core::load_le32;
using platform::core::store_le32;
using title::TitleRecord;
namespace storage = platform::storage;

namespace {

// The stream starts with a size word (144) and the settings at 4. A second size word at 148 (4 +
// 144) precedes the first record at 152, a third at 992 (152 + 840) precedes the last record at
// 996, and pixels start at 996 + 840 = 1836.
constexpr std::size_t kFirstAt = 152, kLastAt = 996, kPixelsAt = 1836;

using doctest::write_title_file;

// Reads the stream through the storage layer alone, so the checks do not depend on the document's
// own loader. EXPECT is used because gtest's ASSERT macros need a function that returns void.
std::vector<std::uint8_t> read_contents(const std::filesystem::path& path) {
  std::unique_ptr<storage::CompoundFile> f;
  std::vector<std::uint8_t> b;
  EXPECT_EQ(storage::CompoundFile::open_read_only(path, f), storage::Status::Ok);
  std::unique_ptr<storage::Stream> s;
  EXPECT_EQ(f->root().open_stream("Contents", s), storage::Status::Ok);
  s->read_all(b);
  return b;
}

// The raw file and not just its stream, so that any write to the container shows up in a
// comparison.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A title with its last key frame current, a texture and a background.
void illustrated(CTitleForgeDoc& doc) {
  doc.OnNewDocument();
  // Has to be set before the switch, which reads it. All that follows then lands in the last
  // record.
  doc.settings.currentKeyFrame = 1;
  doc.SwitchKeyFrame();
  // Rows are padded to 4 bytes: 5 pixels of 3 bytes take 16, so three rows make 48 bytes.
  doc.current->texture = doctest::make_image(24, 5, 3, 10);
  doc.current->textureState = title::kWrapSpherical;
  // Four pixels of 4 bytes need no padding, so two rows make 32 bytes.
  doc.current->backgroundImage = doctest::make_image(32, 4, 2, 20);
  doc.current->backgroundImageOn = 1;
  // Makes the two records differ, so that loading them in the wrong order would be noticed.
  doc.current->position[0] = 3;
}

}  // namespace

TEST(TitleFile, NewTitleRoundTrips) {
  CTitleForgeDoc doc;
  doc.OnNewDocument();
  EXPECT_EQ(stored(doc.firstFrame), stored(TitleRecord()));
  auto path = kx::testing::output_path("new.z3d");
  ASSERT_EQ(doc.OnSaveDocument(path), TitleFileStatus::Ok);
  auto bytes = read_contents(path);
  // Without images the stream ends right after the last record.
  ASSERT_EQ(bytes.size(), kPixelsAt);
  EXPECT_EQ(load_le32(&bytes[0]), 144u);
  EXPECT_EQ(load_le32(&bytes[148]), 840u);
  EXPECT_EQ(load_le32(&bytes[992]), 840u);
  // A last key frame that was never set up still takes its full 840 bytes, all zero, behind a
  // normal size word.
  EXPECT_TRUE(std::all_of(bytes.begin() + kLastAt, bytes.end(), [](auto b) { return b == 0; }));

  CTitleForgeDoc back;
  ASSERT_EQ(back.OnOpenDocument(path), TitleFileStatus::Ok);
  EXPECT_EQ(back.settings, doc.settings);
  EXPECT_EQ(back.settings.lastFrameUnset, 1);
  EXPECT_EQ(stored(back.firstFrame), stored(doc.firstFrame));
  EXPECT_EQ(back.lastFrame.recordSize, 0u);
  EXPECT_EQ(back.current, &back.firstFrame);
}

TEST(TitleFile, PixelsOfTheCurrentKeyFrameFollowTheRecords) {
  CTitleForgeDoc doc;
  illustrated(doc);
  auto path = kx::testing::output_path("pixels.z3d");
  ASSERT_EQ(doc.OnSaveDocument(path), TitleFileStatus::Ok);
  auto bytes = read_contents(path);
  // The texture's 48 bytes come first and the background's 32 follow, with nothing in between.
  ASSERT_EQ(bytes.size(), kPixelsAt + 16 * 3 + 16 * 2);
  EXPECT_TRUE(std::equal(bytes.begin() + kPixelsAt, bytes.begin() + kPixelsAt + 48, doc.current->texture.pixels()));

  CTitleForgeDoc back;
  ASSERT_EQ(back.OnOpenDocument(path), TitleFileStatus::Ok);
  EXPECT_EQ(back.current, &back.lastFrame);
  // The loaded settings name the last key frame, so `current` and the shown key frame must both
  // follow them.
  EXPECT_EQ(back.shownKeyFrame, 1);
  ASSERT_TRUE(back.lastFrame.texture.filled());
  EXPECT_TRUE(
      std::equal(doc.current->texture.pixels(), doc.current->texture.pixels() + 48, back.lastFrame.texture.pixels()));
  ASSERT_TRUE(back.lastFrame.backgroundImage.filled());
  EXPECT_TRUE(std::equal(doc.current->backgroundImage.pixels(), doc.current->backgroundImage.pixels() + 32,
                         back.lastFrame.backgroundImage.pixels()));
  // Pixels are stored once and go to the current key frame; the other record stays without an
  // image.
  EXPECT_FALSE(back.firstFrame.texture.filled());
  EXPECT_EQ(stored(back.lastFrame), stored(doc.lastFrame));
}

TEST(TitleFile, TextureNotAppliedAndHeadersWithoutPixelsAreNotWritten) {
  CTitleForgeDoc doc;
  illustrated(doc);
  // The pixels remain in memory; this flag alone keeps them out of the stored form.
  doc.current->textureState |= title::kTextureNotApplied;
  doc.current->backgroundImage.clear_pointer();  // tagged header, no pixels
  auto bytes = doc.StoreContents();
  ASSERT_EQ(bytes.size(), kPixelsAt);
  // The stored headers are zero, so no reader takes following bytes for pixels.
  EXPECT_EQ(load_le32(&bytes[kLastAt + 544]), 0u);
  // Within a record the texture header starts at 544 and the background header at 672.
  EXPECT_EQ(load_le32(&bytes[kLastAt + 672]), 0u);
  CTitleForgeDoc back;
  ASSERT_TRUE(back.LoadContents(bytes));
  EXPECT_FALSE(back.current->backgroundImage.filled());
}

TEST(TitleFile, OlderOneRecordFormOpensAsOneKeyFrame) {
  std::vector<std::uint8_t> old;
  platform::core::ByteWriter w(old);
  // The older form is one size word, one record and the pixels, with neither settings nor a last
  // key frame.
  w.u32(840);
  TitleRecord r;
  r.legacyAmbient = 0.5f;
  r.set_text("OLD");
  r.backgroundImage = doctest::make_image(24, 2, 2, 1);
  r.backgroundImageOn = 1;
  title::encode_title_record(old, r);
  // Two pixels of 3 bytes are padded to 8 bytes a row, so the two rows make 16.
  w.bytes(std::span(r.backgroundImage.pixels(), 16));
  auto path = kx::testing::output_path("old.z3d");
  write_title_file(path, old);
  CTitleForgeDoc doc;
  ASSERT_EQ(doc.OnOpenDocument(path), TitleFileStatus::Ok);
  // A settings size of 0 marks a document that came from the older form.
  EXPECT_EQ(doc.settings.settingsSize, 0u);
  EXPECT_EQ(doc.current->charCount, 3);
  // The intensity 0.5 becomes 0.5 * 255 = 127.5, cut to 127.
  EXPECT_EQ(doc.current->ambientColor, (title::HsbColor{0, 0, 127}));
  // The value -1 shows that the intensity has been turned into a colour, so it is not converted a
  // second time.
  EXPECT_FLOAT_EQ(doc.current->legacyAmbient, -1.0f);
  EXPECT_TRUE(doc.current->backgroundImage.filled());
  // Written back in the same form until a view completes the settings.
  EXPECT_EQ(load_le32(doc.StoreContents().data()), 840u);
  // Completing fills in the settings, with size 144 and 10 frames, but must keep the title that
  // was loaded.
  doc.CompleteForFirstView();
  EXPECT_EQ(doc.settings.settingsSize, 144u);
  EXPECT_EQ(doc.settings.frameCount, 10);
  EXPECT_EQ(doc.current->charCount, 3);
}

TEST(TitleFile, DamagedStreamsAreRefusedWithTheMessageAndNothingIsLost) {
  CTitleForgeDoc good;
  illustrated(good);
  const auto base = good.StoreContents();
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // Each entry breaks one thing in an otherwise good stream: a size word between the parts (0,
  // 148, 992), the size inside a part (4, 152), a field of the last record, or the length of the
  // stream.
  const Case cases[] = {
      {"first value 7", [](auto& b) { store_le32(&b[0], 7); }},
      {"second size 841", [](auto& b) { store_le32(&b[148], 841); }},
      {"third size 0", [](auto& b) { store_le32(&b[992], 0); }},
      {"settings size 100", [](auto& b) { store_le32(&b[4], 100); }},
      {"record size word 841", [](auto& b) { store_le32(&b[kFirstAt], 841); }},
      {"last record damaged", [](auto& b) { store_le32(&b[kLastAt + 4], 99); }},  // charCount
      {"texture header with a bad stride", [](auto& b) { store_le32(&b[kLastAt + 544 + 16], 7); }},
      {"texture header absurdly large",
       [](auto& b) {
         // Both words take the largest signed 32-bit value. Their product is near 2^62, so a size
         // computed in 32 bits would wrap round and could look acceptable.
         store_le32(&b[kLastAt + 544 + 8], 0x7FFFFFFF);
         store_le32(&b[kLastAt + 544 + 12], 0x7FFFFFFF);
       }},
      {"pixel block truncated", [](auto& b) { b.resize(b.size() - 1); }},
      {"records truncated", [](auto& b) { b.resize(1000); }},
      {"empty stream", [](auto& b) { b.clear(); }},
  };
  auto keepPath = kx::testing::output_path("keep.z3d");
  CTitleForgeDoc doc;
  illustrated(doc);
  // A text that the damaged streams do not hold, so that a partly loaded title would show.
  doc.current->set_text("KEEP");
  for (const Case& c : cases) {
    // Damage is done to a fresh copy, so it does not add up from case to case.
    auto bytes = base;
    c.damage(bytes);
    auto path = kx::testing::output_path("damaged.z3d");
    write_title_file(path, bytes);
    // Taken after the damaged file is written, so a later difference can come from the attempt to
    // open it and from nothing else.
    auto before = file_bytes(path);
    auto kept = stored(*doc.current);
    // A new recorder for each case lets the check below demand exactly one message per refused
    // file.
    RecordingMessages messages;
    EXPECT_EQ(doc.OnOpenDocument(path), TitleFileStatus::Refused) << c.what;
    ASSERT_EQ(messages.texts.size(), 1u) << c.what;
    EXPECT_EQ(messages.texts[0], "The file " + path.string() + " is either corrupted or not a .Z3D file.");
    EXPECT_EQ(messages.styles[0], engine::kMbIconExclamation);
    EXPECT_EQ(stored(*doc.current), kept) << c.what;  // the open title is untouched
    EXPECT_TRUE(doc.current->texture.filled()) << c.what;
    EXPECT_EQ(file_bytes(path), before) << c.what;  // and so is the file
  }
  RecordingMessages messages;
  write_title_file(keepPath, base);
  std::ofstream(kx::testing::output_path("plain.z3d")) << "not a compound file";
  // A file that is no compound file fails earlier, with another status and no message box, unlike
  // a compound file whose stream is refused.
  EXPECT_EQ(doc.OnOpenDocument(kx::testing::output_path("plain.z3d")), TitleFileStatus::CannotOpen);
  EXPECT_TRUE(messages.texts.empty());
}

TEST(TitleFile, FirstValueZeroOpensAnEmptyTitleThatTheViewCompletes) {
  auto path = kx::testing::output_path("zero.z3d");
  // The stream is just one zero word. It loads as a record of size 0, and completing it for the
  // first view gives the default title.
  write_title_file(path, {0, 0, 0, 0});
  CTitleForgeDoc doc;
  ASSERT_EQ(doc.OnOpenDocument(path), TitleFileStatus::Ok);
  EXPECT_EQ(doc.current->recordSize, 0u);
  doc.CompleteForFirstView();
  EXPECT_EQ(doc.settings.frameCount, 10);
  EXPECT_EQ(stored(*doc.current), stored(TitleRecord()));
}

TEST(TitleFile, OutOfRangeSettingsAreClampedOnLoad) {
  CTitleForgeDoc good;
  good.OnNewDocument();
  auto bytes = good.StoreContents();
  struct Case {
    std::int32_t frames, key, wantFrames, wantKey;
  };
  // The frame count is held between 2 and 32767: 0, 1 and -7 become 2, 100000 becomes 32767 and 25
  // stays. Key frame 1 falls back to 0 here, as does 5.
  for (const Case& c :
       {Case{0, 5, 2, 0}, Case{1, 0, 2, 0}, Case{-7, 0, 2, 0}, Case{100000, 0, 32767, 0}, Case{25, 1, 25, 0}}) {
    // The frame count is the second word of the settings, at 4 + 4 = 8. The current key frame is
    // at 24.
    store_le32(&bytes[8], static_cast<std::uint32_t>(c.frames));
    store_le32(&bytes[24], static_cast<std::uint32_t>(c.key));
    CTitleForgeDoc doc;
    ASSERT_TRUE(doc.LoadContents(bytes));
    EXPECT_EQ(doc.settings.frameCount, c.wantFrames);
    // The last key frame was never set up, so only the first can be current.
    EXPECT_EQ(doc.settings.currentKeyFrame, c.wantKey);
  }
  CTitleForgeDoc two;
  illustrated(two);
  auto b2 = two.StoreContents();
  // Here the last key frame is set up, so 5 is brought down to 1 and not to 0.
  store_le32(&b2[24], 5);
  CTitleForgeDoc doc;
  ASSERT_TRUE(doc.LoadContents(b2));
  EXPECT_EQ(doc.settings.currentKeyFrame, 1);
  EXPECT_EQ(doc.current, &doc.lastFrame);
}

TEST(TitleFile, FailedPixelAllocationSkipsTheBlockAndSaysSo) {
  CTitleForgeDoc doc;
  illustrated(doc);
  auto bytes = doc.StoreContents();
  CTitleForgeDoc back;
  back.SetPixelAllocationLimit(40);  // the 48-byte texture fails, the 32-byte background fits
  // The load succeeds all the same. The loader has to step over the 48 texture bytes, or the
  // background would be filled from the wrong place.
  ASSERT_TRUE(back.LoadContents(bytes));
  EXPECT_FALSE(back.current->texture.filled());
  ASSERT_TRUE(back.current->backgroundImage.filled());
  EXPECT_TRUE(std::equal(doc.current->backgroundImage.pixels(), doc.current->backgroundImage.pixels() + 32,
                         back.current->backgroundImage.pixels()));
  // Saved again, the title holds no texture block and a zero texture header.
  auto again = back.StoreContents();
  // 1836 bytes of settings and records plus 32 of background. The lost texture leaves no header
  // that would claim pixels.
  EXPECT_EQ(again.size(), kPixelsAt + 32);
  CTitleForgeDoc third;
  ASSERT_TRUE(third.LoadContents(again));
  EXPECT_TRUE(third.current->backgroundImage.filled());

  // Opened from a file, the title says that it lost its texture, before a save would store it so.
  const auto path = kx::testing::output_path("no-memory.z3d");
  write_title_file(path, bytes);
  doctest::RecordingMessages boxes;
  // LoadContents gave the same partial result above; here OnOpenDocument must also put up one
  // message.
  CTitleForgeDoc opened;
  opened.SetPixelAllocationLimit(40);
  ASSERT_EQ(opened.OnOpenDocument(path), TitleFileStatus::Ok);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            "Your system resources are insufficient to complete the operation. (CTitleForgeDoc::Serialize())");
  boxes.texts.clear();
  // The same file opens without a message when the limit is not lowered, so the message stems from
  // the failed allocation.
  CTitleForgeDoc enough;
  ASSERT_EQ(enough.OnOpenDocument(path), TitleFileStatus::Ok);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(TitleFile, SaveKilledAtEveryWriteKeepsThePreviousTitle) {
  auto path = kx::testing::output_path("crash.z3d");
  CTitleForgeDoc old;
  illustrated(old);
  old.current->set_text("OLD");
  ASSERT_EQ(old.OnSaveDocument(path), TitleFileStatus::Ok);
  const auto oldBytes = read_contents(path);
  CTitleForgeDoc fresh;
  illustrated(fresh);
  fresh.current->set_text("NEW");
  // The pixels alone take 300 * 100 = 30000 bytes, so the stream is stored in regular sectors and
  // the save has more writes to fail.
  fresh.current->texture = doctest::make_image(24, 100, 100, 5);  // above the mini-stream cutoff
  const auto newBytes = fresh.StoreContents();
  bool sawNew = false;
  // Each round lets one more write through before the fault. The loop ends at the first save that
  // finishes without meeting it; 100 is just an upper bound.
  for (int failAt = 0; failAt < 100; ++failAt) {
    auto faults = std::make_shared<storage::WriteFaults>();
    faults->fail_from = failAt;
    TitleFileStatus st = fresh.OnSaveDocument(path, {true, faults});
    auto now = read_contents(path);
    // The file must hold one whole title, the new or the old. While the old one is still there,
    // the save has to report the failure.
    if (now == newBytes) {
      sawNew = true;
    } else {
      ASSERT_EQ(now, oldBytes) << failAt;
      EXPECT_EQ(st, TitleFileStatus::WriteFailed);
    }
    // Equal stream bytes are not enough: the container itself must still open as a title after the
    // failed save.
    CTitleForgeDoc check;
    ASSERT_EQ(check.OnOpenDocument(path), TitleFileStatus::Ok) << failAt;
    // A fault that never tripped means the save ran through all its writes, so later positions
    // would test nothing new.
    if (!faults->tripped) break;
    // Puts the old title back, so that the next round starts from the same file.
    ASSERT_EQ(old.OnSaveDocument(path), TitleFileStatus::Ok);
  }
  // Without this the test could pass even if no save had ever succeeded.
  EXPECT_TRUE(sawNew);
  // Neither the failed saves nor the finished one may leave a temporary file next to the title.
  for (auto& e : std::filesystem::directory_iterator(path.parent_path()))
    EXPECT_EQ(e.path().filename().string().find("crash.z3d.~"), std::string::npos) << e.path();
}

namespace {

struct Shelf : PresetShelfPanel {
  TitleRecord sample;
  std::optional<GalleryStyle> style;
  int folder = 0;
  std::vector<std::string> calls;
  const TitleRecord* GallerySample() const override { return &sample; }
  std::optional<GalleryStyle> SelectedGalleryStyle() const override { return style; }
  int CurrentFolder() const override { return folder; }
  void AddCurrent(CTitleForgeDoc&) override { calls.push_back("add"); }
  void InsertCurrent(CTitleForgeDoc&) override { calls.push_back("insert"); }
  void ApplyTitleToFolder(const TitleRecord& r) override { calls.push_back("apply " + r.face_name()); }
  void SaveAll() override { calls.push_back("save"); }
};

}  // namespace

TEST(TitleFile, NewTitleTakesTheGallerySampleAndSelectedItem) {
  Shelf shelf;
  shelf.sample.backgroundColor = {200, 50, 60};
  // Text, face and size are set to values that must not arrive: the new title keeps Arial, size 2
  // and its own 9 characters, while the background colour is taken over.
  shelf.sample.set_text("SAMPLE");
  shelf.sample.set_face_name("Liberation Sans");
  shelf.sample.titleSize = 5;
  GalleryStyle style;
  style.extrusion = 2;
  style.edgeStyle = title::kEdgeFlat;
  style.surfaceColor = {1, 2, 3};
  style.lights = TitleRecord::default_lights();
  // Departs from the default lights, so the check on light 3 proves that the lights came from the
  // style.
  style.lights[3].on = 1;
  style.texture.emplace();
  style.texture->textureState = 1;
  style.texture->image = doctest::make_image(24, 4, 4, 9);
  style.texture->wrapOrigin = {1, 2, 3};
  shelf.style = style;
  CTitleForgeDoc doc;
  // The document gets a function that finds the panel and not the panel itself, so the locator
  // must be in place before the new title is made.
  doc.SetPresetBarLocator([&] { return &shelf; });
  doc.OnNewDocument();
  const TitleRecord& r = *doc.current;
  EXPECT_EQ(r.backgroundColor, shelf.sample.backgroundColor);
  EXPECT_EQ(r.surfaceColor, style.surfaceColor);
  EXPECT_EQ(r.lights[3].on, 1);
  EXPECT_DOUBLE_EQ(r.extrusion, 2);
  EXPECT_EQ(r.face_name(), "Arial");
  EXPECT_DOUBLE_EQ(r.titleSize, 2.0);
  EXPECT_EQ(r.charCount, 9);
  EXPECT_TRUE(r.texture_applied());
  EXPECT_EQ(r.texture_wrap(), 1u);
  EXPECT_TRUE(r.texture.filled());
  EXPECT_FLOAT_EQ(r.wrapOrigin[2], 3);
  style.texture->image.release();  // the texture could not be read
  // The shelf holds its own copy of the style, so the change has to be assigned again to reach it.
  shelf.style = style;
  doc.OnNewDocument();
  // The style still asks for texture state 1, but without pixels the texture must not count as
  // applied.
  EXPECT_FALSE(doc.current->texture_applied());
}

TEST(PresetCommands, ActOnThePanelAndEnableByFolder) {
  Shelf shelf;
  CTitleForgeDoc doc;
  doc.OnNewDocument();
  EXPECT_FALSE(IsPresetCommandEnabled(doc, kCmdAddToPresetShelf));  // no panel
  // With no panel the command is still reported as handled and nothing is logged, which is why the
  // list below holds a single "save".
  EXPECT_TRUE(OnPresetCommand(doc, kCmdSavePresetShelf));
  bool panelShown = true;
  // The locator is asked again for each command, so turning `panelShown` off later takes effect at
  // once.
  doc.SetPresetBarLocator([&]() -> PresetShelfPanel* { return panelShown ? &shelf : nullptr; });
  for (int id : {kCmdAddToPresetShelf, kCmdInsertPreset, kCmdApplyToPresetShelf, kCmdSavePresetShelf})
    EXPECT_TRUE(OnPresetCommand(doc, id));
  EXPECT_EQ(shelf.calls, (std::vector<std::string>{"add", "insert", "apply Arial", "save"}));
  EXPECT_FALSE(OnPresetCommand(doc, 1));
  struct Case {
    int folder;
    bool textured, lastSet, enabled;
  };
  // Folder 4 looks at the texture alone and folder 1 at the last key frame alone: with a texture
  // but no last key frame, 4 is enabled and 1 is not. Folder 2 needs neither.
  for (const Case& c : {Case{4, false, false, false}, Case{4, true, false, true}, Case{1, true, false, false},
                        Case{1, false, true, true}, Case{2, false, false, true}}) {
    shelf.folder = c.folder;
    doc.current->textureState = c.textured ? 0 : title::kTextureNotApplied;
    // 840 is the size of a record that is set up; 0 marks one that is not.
    doc.lastFrame.recordSize = c.lastSet ? 840 : 0;
    EXPECT_EQ(IsPresetCommandEnabled(doc, kCmdAddToPresetShelf), c.enabled) << c.folder;
    EXPECT_EQ(IsPresetCommandEnabled(doc, kCmdInsertPreset), c.enabled) << c.folder;
    EXPECT_TRUE(IsPresetCommandEnabled(doc, kCmdSavePresetShelf));
  }
  panelShown = false;
  EXPECT_FALSE(IsPresetCommandEnabled(doc, kCmdSavePresetShelf));
}

// The older form's ambient intensity runs from 0 to 1; a larger one is no stored title.
TEST(TitleFile, LegacyAmbientBecomesTheAmbientColourUpToFullIntensity) {
  for (const float intensity : {1.0f, 1e30f}) {
    CTitleForgeDoc doc;
    doc.OnNewDocument();
    // With a settings size of 0 the document stores itself in the older form, the one whose
    // ambient intensity is converted on load.
    doc.settings.settingsSize = 0;  // older form
    doc.current->legacyAmbient = intensity;
    auto bytes = doc.StoreContents();
    CTitleForgeDoc back;
    if (intensity > 1.0f) {
      // 1e30 is a finite float, so a check for NaN or infinity would let it pass; the range itself
      // has to be tested.
      EXPECT_FALSE(back.LoadContents(bytes));
      continue;
    }
    ASSERT_TRUE(back.LoadContents(bytes));
    // The upper limit is still valid: 1.0 * 255 gives full brightness.
    EXPECT_EQ(back.current->ambientColor.brightness, 255);
    EXPECT_FLOAT_EQ(back.current->legacyAmbient, -1.0f);
  }
}
