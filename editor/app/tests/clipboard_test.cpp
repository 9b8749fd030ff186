// The clipboard commands of the title view: the "Kestrix_3D_Data" block written and read back, damaged
// blocks refused with nothing changed, each paste's fields, undo groups and renderer updates, pictures
// pasted as texture or background, and the enable rules.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/app/clipboard/clipboard_title_data.h"
#include "editor/app/tests/clipboard_fixture.h"
#include "editor/document/title_groups.h"
#include "platform/testing/trace_capture.h"
#include "platform/win/global_memory.h"

namespace editor::testing {
namespace {

// Turns a title into its encoded record bytes, so two titles can be compared field by field
// without a comparison operator. Picture pixels need a check of their own through same_pixels.
std::vector<std::uint8_t> stored(const title::TitleRecord& r) {
  std::vector<std::uint8_t> out;
  title::encode_title_record(out, r);
  return out;
}

using title::SceneUpdate;
using title::update;

// What a paste asks of the scene: one set of updates between the animation's stop and the redraw.
std::string paste_steps(title::SceneUpdates u) { return "stop," + doctest::scene_call(u) + ",refresh,redraw,idle"; }

// A title that differs from the new one in every group, with a texture and a background picture.
title::TitleRecord source_title() {
  // Several tests rely on exact values here. The text has 5 characters. The 5 by 3 texture has
  // rows of 15 bytes padded to 16, so 48 bytes in all; the 7 by 2 background has rows of 21 padded
  // to 24, also 48. A block of this title is therefore 840 + 48 + 48 = 936 bytes, and the cut
  // points and sizes used below follow from that.
  title::TitleRecord s;
  s.set_text("PASTE");
  s.set_face_name("DejaVu Sans");
  s.extrusion = 3.5;
  s.bevelBorder = 0.5;
  s.bevelDepth = 0.25;
  s.bevelIntensity = 1.5;
  s.edgeStyle = title::kEdgeFlat;
  s.spacing = 1.6;
  s.shininess = 77;
  s.surfaceColor = {120, 200, 100};
  s.transparency = 40;
  s.currentLight = 2;
  s.lights[3].on = 1;
  s.lights[0].on = 0;
  s.lights[1].color = {10, 20, 30};
  s.lights[2].type = 1;
  s.ambientColor = {0, 0, 90};
  s.position = {1, 2, 3};
  s.orientation = {0.5f, 0.25f, 0.125f};
  s.scale = {2, 2, 2};
  s.cameraParamA = 0.7f;
  s.cameraZ = -12;
  s.fieldOfView = 30;
  s.backgroundColor = {200, 100, 50};
  // This switch, together with a texture state that lacks kTextureNotApplied, makes a paste take
  // the pixels. Tests of the other path change these two fields.
  s.backgroundImageOn = 1;
  s.textureState = title::kWrapSpherical;
  s.wrapOrigin = {0.5f, 0, 0};
  s.textureScale = {2, 3};
  // An extent unlike the target's own lets the Paste All test notice if the extent were taken over
  // by mistake.
  s.extentX = 999;
  s.extentY = 333;
  s.texture = MakeImage(5, 3, 10);
  s.backgroundImage = MakeImage(7, 2, 90);
  return s;
}

// Uses EXPECT because a helper that returns a value cannot use ASSERT; after a failure the caller
// still receives whatever was written.
std::vector<std::uint8_t> block_of(const title::TitleRecord& r) {
  std::vector<std::uint8_t> b;
  EXPECT_TRUE(EncodeTitleData(r, b));
  return b;
}

// Overwrites four bytes in place, lowest byte first: 841 becomes 49 03 00 00 in hex. The vector is
// not grown, so at + 3 must lie inside it.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

// Two empty buffers do not count as the same, so a passing check also proves that pixels are
// there. The sizes are compared before memcmp so that it never reads past the shorter buffer.
// Width and height are not compared: 5 by 3 and 7 by 2 both give 48 bytes, and the shape is left
// to the record comparison.
bool same_pixels(const title::ImageBuffer& a, const title::ImageBuffer& b) {
  return a.filled() && b.filled() && a.byte_size() == b.byte_size() &&
         std::memcmp(a.pixels(), b.pixels(), a.byte_size()) == 0;
}

TEST(ClipboardTitleData, BlockHoldsRecordThenTextureThenBackground) {
  const title::TitleRecord s = source_title();
  const std::vector<std::uint8_t> b = block_of(s);
  // Three texture rows of 16 bytes and two background rows of 24, both with their row padding.
  ASSERT_EQ(b.size(), 840u + 3 * 16 + 2 * 24);
  // Each picture header takes 20 bytes in the record, at 544 and 672, and its pointer word follows
  // at 564 and 692. A reader only needs to know whether the word is 0.
  EXPECT_NE(b[564], 0);  // texture pointer word: pixels follow
  EXPECT_NE(b[692], 0);
  EXPECT_EQ(0, std::memcmp(b.data() + 840, s.texture.pixels(), 48));
  // The background starts right after the texture, at 840 + 48 = 888, with no gap or length word
  // between them.
  EXPECT_EQ(0, std::memcmp(b.data() + 888, s.backgroundImage.pixels(), 48));

  PastedTitle p;
  ASSERT_EQ(ReadTitleData(b, p), TitleDataCheck::Ok);
  EXPECT_EQ(stored(p.record), stored(s));
  title::ImageBuffer t, g;
  ASSERT_TRUE(p.CopyTexture(t));
  ASSERT_TRUE(p.CopyBackground(g));
  EXPECT_TRUE(same_pixels(t, s.texture));
  EXPECT_TRUE(same_pixels(g, s.backgroundImage));

  // Without pictures the block is the record alone, and its pointer words are 0.
  const std::vector<std::uint8_t> bare = block_of(title::TitleRecord{});
  EXPECT_EQ(bare.size(), 840u);
  // The same PastedTitle is read into again, so this also shows that the pictures of the earlier
  // block do not linger in it.
  ASSERT_EQ(ReadTitleData(bare, p), TitleDataCheck::Ok);
  EXPECT_FALSE(p.HasTexturePixels());
  EXPECT_FALSE(p.HasBackgroundPixels());
}

// Every damaged block is refused by the reader and by each paste, with a message that names it corrupted,
// and nothing changed.
TEST(ClipboardTitleData, DamagedBlocksAreRefusedAndChangeNothing) {
  // Every case below is cut or altered from this one valid block, so each refusal comes from a
  // single kind of damage.
  const std::vector<std::uint8_t> good = block_of(source_title());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
    TitleDataCheck expected;
  };
  // Works on a fresh copy for each case, so one change cannot leak into the next.
  auto with = [&](auto change) {
    std::vector<std::uint8_t> b = good;
    change(b);
    return b;
  };
  // The expected result depends on which check fails first. A background of 3 rows is consistent
  // in itself but needs 840 + 48 + 72 = 960 bytes where 936 exist, so it is Truncated. A texture
  // height of 2^30 is refused as a record: 16 times 2^30 would wrap to 0 in 32 bits and must not
  // pass as a small size. Clearing 20 bytes wipes a picture's header but leaves its pointer word
  // set, which announces pixels that have no description.
  const std::vector<Case> cases = {
      {"empty", {}, TitleDataCheck::BadRecord},
      {"half a record", std::vector<std::uint8_t>(good.begin(), good.begin() + 420), TitleDataCheck::BadRecord},
      {"record without its pictures", std::vector<std::uint8_t>(good.begin(), good.begin() + 840),
       TitleDataCheck::Truncated},
      {"texture cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 860), TitleDataCheck::Truncated},
      {"background one byte short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), TitleDataCheck::Truncated},
      {"record size 841", with([](auto& b) { put32(b, 0, 841); }), TitleDataCheck::BadRecord},
      {"33 characters", with([](auto& b) { put32(b, 4, 33); }), TitleDataCheck::BadRecord},
      {"texture height 2^30", with([](auto& b) { put32(b, 544 + 12, 1u << 30); }), TitleDataCheck::BadRecord},
      {"texture stride wrong", with([](auto& b) { put32(b, 544 + 16, 17); }), TitleDataCheck::BadRecord},
      {"background height grown", with([](auto& b) { put32(b, 672 + 12, 3); }), TitleDataCheck::Truncated},
      {"pixels announced without a header", with([](auto& b) { std::memset(b.data() + 544, 0, 20); }),
       TitleDataCheck::BadTexturePixels},
      {"background announced without a header", with([](auto& b) { std::memset(b.data() + 672, 0, 20); }),
       TitleDataCheck::BadBackgroundPixels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PastedTitle p;
    p.record.charCount = 5;
    EXPECT_EQ(ReadTitleData(c.block, p), c.expected);
    EXPECT_EQ(p.record.charCount, 5);  // untouched on refusal
    for (int command : {kCmdPasteAll, kCmdPasteLocation, kCmdPasteStyle, kCmdPasteLightColour, kCmdPasteTexture,
                        kCmdPasteBackground}) {
      // A new fixture for each command keeps the counts of undo steps and message boxes from
      // adding up across the loop.
      ClipboardFixture f;
      f.clipboard.blocks[ClipFormat::TitleData] = c.block;
      const std::vector<std::uint8_t> before = stored(*f.doc.current);
      ClipboardContext ctx = f.context();
      // The result is true although the paste is refused: it says that the id is a clipboard
      // command, not that anything was pasted.
      ASSERT_TRUE(RunClipboardCommand(ctx, command));
      EXPECT_EQ(stored(*f.doc.current), before);
      EXPECT_EQ(f.doc.undoHistory.undo_size(), 0u);
      EXPECT_FALSE(f.doc.IsModified());
      // An empty call list means that not even the animation was stopped, so the block is checked
      // before the scene is touched.
      EXPECT_EQ(f.scene.joined, "");
      // ASSERT guards the index on the next line when no box was shown.
      ASSERT_EQ(f.boxes.boxes.size(), 1u);
      EXPECT_EQ(f.boxes.boxes[0].text, "The file on the Clipboard is either corrupted or not a .Z3D file.");
    }
  }
}

// A refused block says in the reader area how long it was and why.
TEST(ClipboardTitleData, RefusalsSayWhy) {
  const std::vector<std::uint8_t> good = block_of(source_title());
  std::vector<std::uint8_t> headless = good;
  std::memset(headless.data() + 544, 0, 20);
  // One case for each kind of refusal: too short for a record, a whole record without its pixels,
  // and a cleared texture header with the pointer word still set.
  const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
      {{good.begin(), good.begin() + 420}, "420 bytes refused: bad record: record shorter than 840 bytes"},
      {{good.begin(), good.begin() + 840}, "840 bytes refused: truncated: pixel blocks beyond the data"},
      {headless, std::to_string(headless.size()) + " bytes refused: bad texture header"},
  };
  for (const auto& [block, said] : cases) {
    // Created anew for each case, so said() holds the output of that one read. The comparison
    // covers the whole text, so a second line from the same refusal would fail too.
    kx::testing::TraceCapture traces("reader");
    PastedTitle p;
    EXPECT_NE(ReadTitleData(block, p), TitleDataCheck::Ok);
    EXPECT_EQ(traces.said(), std::string("kx-trace reader: pasted title data of ") + said + "\n");
  }
}

TEST(ClipboardCommands, CopyThenPasteAllKeepsTheExtentAndTakesEverythingElse) {
  // Two fixtures play the copying and the pasting program; the only thing handed from one to the
  // other is the map of clipboard blocks.
  ClipboardFixture from;
  *from.doc.current = source_title();
  ClipboardContext src = from.context();
  ASSERT_TRUE(RunClipboardCommand(src, kCmdCopy));
  ASSERT_EQ(from.clipboard.puts, 1);

  ClipboardFixture to;
  to.clipboard.blocks = from.clipboard.blocks;
  const std::vector<std::uint8_t> before = stored(*to.doc.current);
  // Read before the paste, since afterwards the target could no longer show what its own extent
  // had been.
  const std::int32_t ex = to.doc.current->extentX, ey = to.doc.current->extentY;
  ClipboardContext ctx = to.context();
  RunClipboardCommand(ctx, kCmdPasteAll);
  title::TitleRecord expected = source_title();
  expected.extentX = ex;
  expected.extentY = ey;
  EXPECT_EQ(stored(*to.doc.current), stored(expected));
  EXPECT_TRUE(same_pixels(to.doc.current->texture, expected.texture));
  EXPECT_TRUE(same_pixels(to.doc.current->backgroundImage, expected.backgroundImage));
  EXPECT_EQ(to.scene.joined, paste_steps(update(SceneUpdate::AllSettings)));
  EXPECT_TRUE(to.doc.IsModified());
  // One undo step brings the whole title back.
  ASSERT_EQ(to.doc.undoHistory.undo_size(), 1u);
  // A mask of 0 marks a step that holds the whole title; the group pastes record the bits of their
  // groups instead.
  EXPECT_EQ(to.doc.undoHistory.UndoMask(), 0);
  to.doc.undoHistory.PopUndo(to.doc);
  EXPECT_EQ(stored(*to.doc.current), before);
  // The picture is checked apart from the record, to show that undo also removed the pasted
  // pixels.
  EXPECT_FALSE(to.doc.current->texture.filled());
}

TEST(ClipboardCommands, PasteAllOfAnUnappliedTextureTakesNoPixels) {
  ClipboardFixture f;
  title::TitleRecord s = source_title();
  // The flag is added to the wrap kind already set, so the block still carries the full wrap
  // settings and the pixels.
  s.textureState |= title::kTextureNotApplied;
  s.backgroundImageOn = 0;
  const std::vector<std::uint8_t> block = block_of(s);
  EXPECT_EQ(block.size(), 840u + 48 + 48);  // copied although not applied
  f.clipboard.blocks[ClipFormat::TitleData] = block;
  ClipboardContext ctx = f.context();
  RunClipboardCommand(ctx, kCmdPasteAll);
  EXPECT_FALSE(f.doc.current->texture.filled());
  EXPECT_EQ(f.doc.current->texture.tag, 0u);
  EXPECT_FALSE(f.doc.current->backgroundImage.filled());
  EXPECT_EQ(f.doc.current->backgroundImage.tag, 0u);
  // The 5 characters of the source text prove that the paste went through and left out only the
  // pictures.
  EXPECT_EQ(f.doc.current->charCount, 5);
}

// Each group paste takes its fields only, records its groups and asks for its renderer updates.
TEST(ClipboardCommands, GroupPastesTakeTheirFields) {
  const title::TitleRecord s = source_title();
  // The function pointer accepts only lambdas without captures, so the source title is passed in
  // as an argument.
  struct Case {
    int command;
    std::int32_t undoMask;
    std::string scene;
    void (*apply)(title::TitleRecord& expected, const title::TitleRecord& s);
  };
  // Each apply function spells out which fields its paste may take. The source also differs in
  // scale and spacing, so a paste that took those along would fail the record comparison.
  const Case cases[] = {
      {kCmdPasteLocation, kGroupPlacement | kGroupCamera,
       paste_steps(update(SceneUpdate::TitlePosition) | update(SceneUpdate::TitleOrientation) |
                   update(SceneUpdate::Camera) | update(SceneUpdate::CameraPosition) |
                   update(SceneUpdate::CameraAngle)),
       [](title::TitleRecord& e, const title::TitleRecord& s) {
         e.position = s.position;
         e.orientation = s.orientation;
         e.cameraParamA = s.cameraParamA;
         e.cameraParamB = s.cameraParamB;
         e.cameraZ = s.cameraZ;
         e.fieldOfView = s.fieldOfView;  // not the scale
       }},
      {kCmdPasteStyle, kGroupShape, paste_steps(title::rebuild(title::kBuildFromBevel)),
       [](title::TitleRecord& e, const title::TitleRecord& s) {
         e.extrusion = s.extrusion;
         e.bevelBorder = s.bevelBorder;
         e.bevelDepth = s.bevelDepth;
         e.bevelIntensity = s.bevelIntensity;
         e.edgeStyle = s.edgeStyle;  // not the spacing
       }},
      {kCmdPasteLightColour, kGroupLightColour,
       paste_steps(update(SceneUpdate::TitleColour) | update(SceneUpdate::Shininess) |
                   update(SceneUpdate::SpecularColour) | update(SceneUpdate::Lights) |
                   update(SceneUpdate::AmbientLight)),
       [](title::TitleRecord& e, const title::TitleRecord& s) { copy_field_groups(e, s, kGroupLightColour); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ClipboardFixture f;
    f.clipboard.blocks[ClipFormat::TitleData] = block_of(s);
    // Starting from the target's own title means that each field the apply function leaves alone
    // must come through the paste unchanged.
    title::TitleRecord expected = *f.doc.current;
    c.apply(expected, s);
    ClipboardContext ctx = f.context();
    RunClipboardCommand(ctx, c.command);
    EXPECT_EQ(stored(*f.doc.current), stored(expected));
    EXPECT_EQ(f.doc.undoHistory.UndoMask(), c.undoMask);
    // Compares the complete call text, so an additional, missing or reordered scene call fails as
    // well as a wrong update.
    EXPECT_EQ(f.scene.joined, c.scene);
  }
}

TEST(ClipboardCommands, PasteTextureAndBackgroundFromTitleData) {
  {  // A texture that is applied comes with its pixels and wrap.
    ClipboardFixture f;
    const title::TitleRecord s = source_title();
    f.clipboard.blocks[ClipFormat::TitleData] = block_of(s);
    ClipboardContext ctx = f.context();
    // This block and the background one use the button ids, the middle one a menu command id; the
    // ids lead to the same kind of paste.
    RunClipboardCommand(ctx, kIdPasteTextureButton);
    EXPECT_TRUE(same_pixels(f.doc.current->texture, s.texture));
    EXPECT_EQ(f.doc.current->textureState, s.textureState);
    EXPECT_EQ(f.doc.current->textureScale, s.textureScale);
    // Pixels were replaced, so the image group is recorded next to the wrap settings. The case
    // below leaves the pixels alone and records kGroupTexture only.
    EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupTexture | kGroupTextureImage);
    EXPECT_EQ(f.scene.joined, paste_steps(update(SceneUpdate::TextureWrap) | update(SceneUpdate::Texture)));
  }
  {  // One that is not applied gives its wrap values and hides the target's texture.
    ClipboardFixture f;
    f.doc.current->texture = MakeImage(2, 2, 1);
    f.doc.current->textureState = title::kWrapFlat;
    title::TitleRecord s = source_title();
    // Assigned rather than added, so the wrap kind differs from the target's as well and the test
    // can see it being taken over.
    s.textureState = title::kTextureNotApplied | title::kWrapChrome;
    f.clipboard.blocks[ClipFormat::TitleData] = block_of(s);
    ClipboardContext ctx = f.context();
    RunClipboardCommand(ctx, kCmdPasteTexture);
    EXPECT_EQ(f.doc.current->textureState, s.textureState);
    EXPECT_EQ(f.doc.current->wrapOrigin, s.wrapOrigin);
    EXPECT_EQ(f.doc.current->texture.width, 2);  // the target keeps its own pixels
    EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupTexture);
    // HideTexture stands in place of Texture here, because there are no new pixels to hand to the
    // renderer.
    EXPECT_EQ(f.scene.joined, paste_steps(update(SceneUpdate::TextureWrap) | update(SceneUpdate::HideTexture)));
  }
  {  // A title without a background image switches the target's off and gives its colour.
    ClipboardFixture f;
    f.doc.current->backgroundImage = MakeImage(3, 3, 5);
    f.doc.current->backgroundImageOn = 1;
    title::TitleRecord s = source_title();
    s.backgroundImage.release();
    s.backgroundImageOn = 0;
    f.clipboard.blocks[ClipFormat::TitleData] = block_of(s);
    ClipboardContext ctx = f.context();
    RunClipboardCommand(ctx, kIdPasteBackgroundButton);
    EXPECT_EQ(f.doc.current->backgroundImageOn, 0);
    EXPECT_EQ(f.doc.current->backgroundColor, s.backgroundColor);
    // Switching the image off is recorded under the colour group alone; the image group stays out
    // because the target's pixels are not replaced.
    EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupBackgroundColour);
    EXPECT_EQ(f.scene.joined,
              paste_steps(update(SceneUpdate::BackgroundColour) | update(SceneUpdate::BackgroundSwitch)));
  }
}

TEST(ClipboardCommands, PicturesPasteAsTextureOrBackground) {
  ClipboardFixture f;
  f.clipboard.blocks[ClipFormat::Dib] = MakeDib(3, 2);
  f.clipboard.blocks[ClipFormat::TitleData] = block_of(source_title());  // the picture comes first
  ClipboardContext ctx = f.context();
  RunClipboardCommand(ctx, kCmdPasteBackground);
  const title::ImageBuffer& bg = f.doc.current->backgroundImage;
  ASSERT_TRUE(bg.filled());
  EXPECT_EQ(bg.width, 3);
  // Three pixels of 3 bytes make 9, padded to a multiple of 4.
  EXPECT_EQ(bg.stride, 12);
  EXPECT_EQ(bg.row(1)[4], 1);  // top-down: the DIB's first stored row is the picture's last
  EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupBackgroundColour | kGroupBackgroundImage);
  EXPECT_EQ(f.scene.joined, paste_steps(update(SceneUpdate::BackgroundImage)));

  RunClipboardCommand(ctx, kCmdPasteTexture);
  EXPECT_EQ(f.doc.current->texture.height, 2);
  // The background paste before it is not included, so the mask describes the latest step and not
  // the sum of all steps.
  EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupTexture | kGroupTextureImage);

  // An 8-bit picture is asked to be 24-bit, a damaged one is named so, a compressed one is refused quietly.
  std::vector<std::uint8_t> compressed = MakeDib(4, 4, 8), short_rows = MakeDib(4, 4);
  // Byte 16 of a bitmap info header is the low byte of its compression field, and any value but 0
  // there means the rows are not plain pixels. The picture is also 8-bit, so the missing box shows
  // that compression is decided before the depth message.
  compressed[16] = 1;
  // A single missing byte is enough to refuse the picture, so the row data is measured exactly.
  short_rows.resize(short_rows.size() - 1);
  const struct {
    const char* name;
    std::vector<std::uint8_t> dib;
    const char* text;  // none: no box
  } refused[] = {
      {"8-bit", MakeDib(4, 4, 8),
       "The current data is not supported by ZINNIA 3D. Please change to 24-bit and try again."},
      {"rows short", short_rows, "File on the Clipboard is not a BMP file."},
      {"no picture", {}, "File on the Clipboard is not a BMP file."},
      {"compressed", compressed, nullptr},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    for (int command : {kCmdPasteTexture, kCmdPasteBackground}) {
      // The clipboard holds no title data here, so a refused picture has nothing to fall back on.
      ClipboardFixture g;
      g.clipboard.blocks[ClipFormat::Dib] = r.dib;
      const std::vector<std::uint8_t> before = stored(*g.doc.current);
      ClipboardContext c = g.context();
      RunClipboardCommand(c, command);
      EXPECT_EQ(stored(*g.doc.current), before);
      EXPECT_EQ(g.doc.undoHistory.undo_size(), 0u);
      // The quiet refusal expects no box at all, hence the count that depends on the text.
      ASSERT_EQ(g.boxes.boxes.size(), r.text != nullptr ? 1u : 0u);
      if (r.text != nullptr) {
        EXPECT_EQ(g.boxes.boxes[0].text, r.text);
      }
    }
  }
}

TEST(ClipboardCommands, NothingWithoutRendererOrData) {
  ClipboardFixture f;
  f.clipboard.blocks[ClipFormat::TitleData] = block_of(source_title());
  // Title data is present, so only the missing renderer can be what stops these commands.
  ClipboardContext none = f.context(false);
  for (int command : {kCmdPasteAll, kCmdPasteTexture, kCmdCopyAsBitmap, kCmdCopyAsKestrixObject})
    RunClipboardCommand(none, command);
  EXPECT_EQ(f.scene.joined, "");
  EXPECT_EQ(f.clipboard.puts, 0);

  ClipboardFixture g;
  ClipboardContext ctx = g.context();
  // Copying takes its data from the title, so it is enabled even while the clipboard is empty.
  EXPECT_TRUE(ClipboardCommandEnabled(ctx, kCmdCopy));
  EXPECT_TRUE(ClipboardCommandEnabled(ctx, kCmdCopyAsKestrixObject));
  for (int command : {kCmdPasteAll, kCmdPasteLocation, kCmdPasteStyle, kCmdPasteLightColour, kCmdPasteTexture,
                      kCmdPasteBackground, kIdPasteTextureButton})
    EXPECT_FALSE(ClipboardCommandEnabled(ctx, command)) << command;
  // A picture enables the two pastes that can use one, by menu or button id; the rest still need
  // title data.
  g.clipboard.blocks[ClipFormat::Dib] = MakeDib(2, 2);
  EXPECT_TRUE(ClipboardCommandEnabled(ctx, kCmdPasteTexture));
  EXPECT_TRUE(ClipboardCommandEnabled(ctx, kIdPasteBackgroundButton));
  EXPECT_FALSE(ClipboardCommandEnabled(ctx, kCmdPasteAll));
  g.clipboard.blocks[ClipFormat::TitleData] = block_of(title::TitleRecord{});
  EXPECT_TRUE(ClipboardCommandEnabled(ctx, kCmdPasteStyle));
  RunClipboardCommand(ctx, kCmdPasteAll);
  // Even a block made from a default title counts as a paste and gets its undo step.
  EXPECT_EQ(g.doc.undoHistory.undo_size(), 1u);
  EXPECT_FALSE(IsClipboardCommand(32822));
  // False tells the caller that the id belongs to some other handler, unlike the true returned for
  // a refused paste.
  EXPECT_FALSE(RunClipboardCommand(ctx, 32822));
}

TEST(ClipboardCommands, CopyAsBitmapAndKestrixObjectAtTheOutputLevel) {
  ClipboardFixture f;
  f.quality.Load(2, 0, 5);
  f.quality.SetDisplayQuality(0);
  // Kept from before the copy, because the commands switch to the output level while drawing and
  // must restore this pair afterwards.
  const engine::AntiAliasSettings display = f.quality.pair();
  ClipboardContext ctx = f.context();
  // Global memory blocks are counted before and after instead of expecting zero, so blocks that
  // others hold do not matter.
  const std::size_t blocks = platform::win::GlobalBlockCount();
  RunClipboardCommand(ctx, kCmdCopyAsBitmap);
  EXPECT_EQ(platform::win::GlobalBlockCount(), blocks);  // the DIB block was freed
  ASSERT_EQ(f.clipboard.blocks.count(ClipFormat::Dib), 1u);
  EXPECT_EQ(f.clipboard.blocks[ClipFormat::Dib], MakeDib(40, 20));
  EXPECT_EQ(f.quality.pair().scale, display.scale);  // back at the display level
  EXPECT_EQ(f.quality.pair().multipass, display.multipass);

  RunClipboardCommand(ctx, kCmdCopyAsKestrixObject);
  ASSERT_EQ(f.clipboard.blocks.size(), 2u);
  // Each of the 40 by 20 pixels takes 3 colour bytes and 1 alpha byte, between 308 bytes in front
  // and 6 behind: 3514 in all.
  EXPECT_EQ(f.clipboard.blocks[ClipFormat::Tessaro].size(), 308u + 4 * 40 * 20 + 6);
  // The full picture from the copy before is gone: at 40 by 20 it would take 40 + 20 * 120 = 2440
  // bytes. The 16 by 16 placeholder takes 40 + 16 * 48 = 808.
  EXPECT_EQ(f.clipboard.blocks[ClipFormat::Dib].size(), 808u);
}

}  // namespace
}  // namespace editor::testing
