// The frame's bars from the view's side: mode commands and the mode swap of page changes, the folder and
// "Adjust:" pages, the Location tool bar's numbers and edits per mode, the bar layout and placement of the
// profile, and the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "editor/app/startup/app_startup.h"
#include "editor/app/frame/frame_bars.h"
#include "editor/app/frame/frame_placement.h"
#include "editor/app/tests/app_fixture.h"
#include "editor/document/title_groups.h"
#include "platform/testing/test_support.h"

namespace editor {
namespace {

TEST(FrameBars, LightAndTextureModesLiveOnTheirPages) {
  FrameBarsState b;
  b.currentPage = 134;
  SetMouseMode(b, ModeOfCommand(kIdPositionLight));
  EXPECT_EQ(b.mouseMode, kModeLight);
  EXPECT_EQ(b.otherMode, kModeRotateObject);
  // To the Style page: the object mode comes back and the light mode is kept.
  SwapModesForPage(b, 132);
  b.currentPage = 132;
  EXPECT_EQ(b.mouseMode, kModeRotateObject);
  EXPECT_EQ(b.otherMode, kModeLight);
  // Back to Light & Color with "Light": the light mode again.
  SwapModesForPage(b, 134);
  b.currentPage = 134;
  EXPECT_EQ(b.mouseMode, kModeLight);
  // A light mode kept for the light page does not come back on the texture page.
  SwapModesForPage(b, 137);
  b.currentPage = 137;
  EXPECT_EQ(b.mouseMode, kModeRotateObject);
  SwapModesForPage(b, 137);
  EXPECT_EQ(b.mouseMode, kModeRotateObject);
  // The Texture folder with 32791 kept makes it current.
  FrameBarsState t;
  t.currentPage = 132;
  t.mouseMode = kModeMoveObject;
  t.otherMode = kModeTexturePosition;
  SwapModesForPage(t, 137);
  EXPECT_EQ(t.mouseMode, kModeTexturePosition);
  EXPECT_EQ(t.otherMode, kModeMoveObject);
  // An object command drops the kept mode.
  SetMouseMode(t, kModeMoveObject);
  EXPECT_EQ(t.otherMode, 0);
  EXPECT_EQ(ModeOfCommand(1112), kModeTextureSize);
  EXPECT_EQ(ModeOfCommand(1113), 0);
}

TEST(FrameBars, FoldersAndTheAdjustItemChooseThePage) {
  FrameBarsState b;
  const int pages[] = {131, 131, 132, 133, 137, 135, 136, 0};
  for (int f = 0; f < 8; ++f) EXPECT_EQ(PageOfFolder(f, b), pages[f]) << f;
  EXPECT_EQ(InfoTextOfFolder(0), 9137);
  EXPECT_EQ(InfoTextOfFolder(1), 9138);
  EXPECT_EQ(InfoTextOfFolder(2), 0);
  EXPECT_EQ(OnAdjustedItem(b, kAdjustSurface), 0);  // unchanged
  EXPECT_EQ(OnAdjustedItem(b, kAdjustLight), 134);
  EXPECT_EQ(PageOfFolder(3, b), 134);
  EXPECT_EQ(OnAdjustedItem(b, kAdjustAmbient), 133);
  EXPECT_EQ(b.adjustedItem, kAdjustAmbient);
}

// Per mode: the picture, the three numbers (blank: disabled) and what typing into X does.
TEST(LocationBar, NumbersAndEditsFollowTheMode) {
  testing::ViewFixture f;
  title::TitleRecord& r = *f.doc.current;
  r.position = {1.25f, -0.5f, 2.0f};
  r.orientation = {0.5f, 0.25f, -1.0f};
  r.lights[0].on = 1;
  r.lights[0].type = 1;
  r.lights[0].position = {3.0f, 4.0f, 5.0f};
  r.textureScale = {1.5f, 0.5f};
  struct Case {
    int mode;
    int context;
    const char* x;
    const char* y;
    const char* z;
    float* field;   // what X changes
    float typed90;  // its value after typing 90 into X
    std::int32_t group;
  };
  const float rad90 = static_cast<float>(90 * 3.14159265358979323846 / 180.0);
  const Case cases[] = {
      {kModeMoveObject, 1142, "125", "-50", "200", &r.position[0], 0.9f, kGroupPlacement},
      {kModeRotateObject, 1143, "-14", "-29", "-57", &r.orientation[1], -rad90, kGroupPlacement},
      {kModeLight, 1144, "300", "400", "500", &r.lights[0].position[0], 0.9f, kGroupLightColour},
      // No texture applied: the texture modes have nothing to show.
      {kModeTextureSize, 1148, "", "", "", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    f.window.controls.bars.mouseMode = c.mode;
    f.view.RefreshLocationBar(true);
    testing::FakeLocationBar& bar = f.window.controls.location;
    EXPECT_EQ(bar.context, c.context);
    EXPECT_EQ(bar.edits[1149], c.x);
    EXPECT_EQ(bar.edits[1150], c.y);
    EXPECT_EQ(bar.edits[1151], c.z);
    EXPECT_EQ(bar.xy, c.field != nullptr);
    if (c.field == nullptr) continue;
    // A new number is one undo step of the mode's group; the same number again changes nothing.
    const std::size_t steps = f.doc.undoHistory.undo_size();
    bar.edits[1149] = "90";
    f.view.OnLocationEdit(1149);
    EXPECT_FLOAT_EQ(*c.field, c.typed90);
    EXPECT_EQ(f.doc.undoHistory.undo_size(), steps + 1);
    EXPECT_EQ(f.doc.undoHistory.UndoMask(), c.group);
    EXPECT_EQ(bar.edits[1149], "90");
    f.view.OnLocationEdit(1149);
    EXPECT_EQ(f.doc.undoHistory.undo_size(), steps + 1);
  }
  // A directional light shows its angles and has no Z; a light that is off has nothing.
  r.lights[0].type = 0;
  r.lights[0].angles = {0.0f, -rad90, 0.0f};
  f.window.controls.bars.mouseMode = kModeLight;
  f.view.RefreshLocationBar(true);
  EXPECT_EQ(f.window.controls.location.edits[1149], "90");
  EXPECT_FALSE(f.window.controls.location.z);
  r.lights[0].on = 0;
  f.view.RefreshLocationBar(true);
  EXPECT_FALSE(f.window.controls.location.xy);
  // Out of range: not applied, the range message waits for the idle step.
  f.window.controls.bars.mouseMode = kModeMoveObject;
  f.window.controls.location.edits[1150] = "40000";
  f.view.OnLocationEdit(1150);
  EXPECT_FLOAT_EQ(r.position[1], -0.5f);
  EXPECT_TRUE(f.view.invalidEdit());
  EXPECT_EQ(f.app.pending.high, 32767);
}

TEST(LocationBar, DragsRefreshTheNumbers) {
  testing::ViewFixture f;
  f.window.controls.bars.mouseMode = kModeMoveObject;
  f.view.OnButtonDown(false, 0, 0);
  f.view.OnMouseMove(75, 0);
  EXPECT_EQ(f.window.controls.location.edits[1149], "100");
  EXPECT_EQ(f.window.controls.message, "Title Position (X, Y, Z) = (100, 0, 0)");
  f.view.OnButtonUp(75, 0);
}

TEST(BarLayout, RoundTripsThroughTheProfile) {
  const std::string profile = kx::testing::output_path("bars.INI").string();
  std::filesystem::remove(profile);
  EXPECT_FALSE(LoadBarLayout(profile).has_value());
  const std::string layout =
      "layout2|name=Standard;caption=Standard Toolbar;state=2108156;dir=1;layer=10;row=0;pos=0;prop=100000;"
      "bestw=500;besth=30|name=Animation;caption=Animation Toolbar;state=2108156;dir=3;layer=10;row=0|"
      "dock_size(1,10,0)=32|";
  SaveBarLayout(profile, layout);
  EXPECT_EQ(LoadBarLayout(profile), layout);
  SaveFramePlacement(profile, kShowNormal, RECT{1, 2, 3, 4}, false, 1280, 1024);
  EXPECT_TRUE(ProfileHasPresetVersion(profile));
  EXPECT_EQ(LoadBarLayout(profile), layout);  // the placement keeps the layout
}

TEST(FramePlacement, ThePlaceIsKeptOnAPresentDisplay) {
  const std::vector<RECT> two{{0, 0, 1280, 1024}, {1280, 0, 3200, 1080}};
  struct Case {
    RECT saved, placed;
  };
  const Case cases[] = {
      {{200, 100, 1000, 700}, {200, 100, 1000, 700}},    // as saved
      {{1500, 50, 2300, 650}, {1500, 50, 2300, 650}},    // on the second display
      {{1100, 100, 1900, 700}, {1100, 100, 1900, 700}},  // across both, title bar on the first
      {{5000, 100, 5800, 700}, {10, 10, 500, 400}},      // a display that is gone: the default
      {{200, -500, 1000, 100}, {10, 10, 500, 400}},      // title bar above every display
      {{-100, 10, 3000, 2000}, {-100, 10, 1180, 1034}},  // larger than the display: bounded
  };
  for (const Case& c : cases) {
    const RECT p = PlaceOnDisplays(c.saved, two);
    EXPECT_EQ(p.left, c.placed.left);
    EXPECT_EQ(p.top, c.placed.top);
    EXPECT_EQ(p.right, c.placed.right);
    EXPECT_EQ(p.bottom, c.placed.bottom);
  }
}

TEST(CommandLine, AbsolutePathsAreFilesAndSwitchesAreNamed) {
  const CommandLine a = ParseCommandLine({"/home/user/titles/logo.z3d"});
  EXPECT_EQ(a.file, "/home/user/titles/logo.z3d");
  EXPECT_FALSE(a.embedding);
  const CommandLine b = ParseCommandLine({"/Embedding", "-Automation", "relative.z3d"});
  EXPECT_TRUE(b.embedding);
  EXPECT_TRUE(b.automation);
  EXPECT_EQ(b.file, "relative.z3d");
  EXPECT_EQ(b.refused, "");
  EXPECT_TRUE(IsTitleFileName("/tmp/A.Z3D"));
  EXPECT_FALSE(IsTitleFileName("/tmp/a.z3d.txt"));
  EXPECT_FALSE(IsTitleFileName(".z3d"));
}

// What the program cannot do as asked it refuses, naming the word, instead of doing something else.
TEST(CommandLine, WordsAndSwitchesItDoesNotTakeAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    const char* refusedStartsWith;  // "" when the command line is taken
  };
  const Case cases[] = {
      {{}, ""},
      {{"a.z3d"}, ""},
      {{"-pt", "a.z3d", "out/sp ace.pdf"}, ""},
      {{"a.z3d", "b.z3d"}, "\"b.z3d\" is more than the command line takes: one title."},
      {{"-pt", "a.z3d", "out/sp", "ace.pdf"}, "\"ace.pdf\" is more than the command line takes: one title and one"},
      {{"-p", "a.z3d", "printer"}, "\"printer\" is more than"},
      {{"-x", "/tmp/a.z3d"}, "\"-x\" is not a switch of this program."},
      {{"/dde"}, "/dde: the shell's DDE conversation does not exist"},
      {{"-dde", "a.z3d"}, "-dde: the shell's DDE conversation does not exist"},
      {{"/Unregister"}, "/Unregister: the program keeps no registration of its own"},
      {{"/unregister", "a.z3d"}, "\"a.z3d\" is more than"},  // switches compare with case: a file
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.arguments) line += a + " ";
    SCOPED_TRACE(line);
    const std::string refused = ParseCommandLine(c.arguments).refused;
    EXPECT_EQ(refused.substr(0, std::strlen(c.refusedStartsWith)), c.refusedStartsWith);
    EXPECT_EQ(refused.empty(), *c.refusedStartsWith == '\0');
  }
  EXPECT_EQ(ParseCommandLine({"-pt", "a.z3d", "out/sp ace.pdf"}).printer, "out/sp ace.pdf");
}

}  // namespace
}  // namespace editor
