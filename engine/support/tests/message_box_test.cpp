/*
 * Drives the message-box routines with a recording sink in place of real windows and compares the
 * text, style, help context and result of what they showed. The path under test runs from a string
 * id through the string table and the insert replacement to the installed sink, whose answer comes
 * back as the routine's result. The sink and the string table are process-wide, so a test that
 * installs one has to take it out again. The last tests read the string table directly.
 */
#include "engine/support/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/support/app_strings.h"
#include "engine/support/testing/recording_boxes.h"

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  // Each test gets a new fixture, hence an empty record and the default OK answer. The member's
  // destructor uninstalls it, so later tests do not reach a destroyed sink.
  engine::testing::RecordingBoxes sink;
};

TEST_F(MessageBoxTest, InsertsAndHelpContexts) {
  EXPECT_EQ(engine::AppMessageBox(8009, "/tmp/a.bmp"), engine::kIdOk);
  EXPECT_EQ(engine::AppMessageBoxInt(8028, 2, 32767), engine::kIdOk);
  EXPECT_EQ(engine::AppMessageBox(8003, "CD3DRender::CreateDevAndView()", "No blitter hardware present."),
            engine::kIdOk);
  EXPECT_EQ(engine::AppMessageBox(8016), engine::kIdOk);
  // The recorder gives this answer to Yes/No boxes only; a plain OK box still returns kIdOk.
  sink.answer = engine::kIdNo;
  EXPECT_EQ(engine::AppMessageBox(8000, std::nullopt, std::nullopt,
                                  engine::kMbYesNo | engine::kMbIconExclamation | engine::kMbDefButton2),
            engine::kIdNo);
  engine::AppMessageBoxInt(8028, -5, 0, engine::kMbOk);

  ASSERT_EQ(sink.boxes.size(), 6u);
  EXPECT_EQ(sink.boxes[0].text, "Unable to create file /tmp/a.bmp.");
  EXPECT_EQ(sink.boxes[0].help, 0x30000u + 8009);
  EXPECT_EQ(sink.boxes[0].style, 0x30u);
  EXPECT_EQ(sink.boxes[1].text, "Please input an integer between 2 and 32767.");
  EXPECT_EQ(sink.boxes[1].help, 0x30000u + 8028);
  EXPECT_EQ(sink.boxes[2].text,
            "An error occurred in the DirectDraw or Direct3D components. (CD3DRender::CreateDevAndView(), No "
            "blitter hardware present.)");
  EXPECT_EQ(sink.boxes[2].help, 0x30000u + 8003);
  EXPECT_EQ(sink.boxes[3].text, "A memory error has occurred.");
  EXPECT_EQ(sink.boxes[3].help, 0x30000u + 8016);
  // 0x134 is Yes/No 0x004, the exclamation icon 0x030 and second default button 0x100 together. A
  // style passed by the caller replaces the default icon instead of adding to it, which is why the
  // last box below has style 0.
  EXPECT_EQ(sink.boxes[4].style, 0x134u);
  EXPECT_EQ(sink.boxes[4].help, 0x30000u + 8000);
  EXPECT_EQ(sink.boxes[5].text, "Please input an integer between -5 and 0.");
  EXPECT_EQ(sink.boxes[5].style, 0u);
}

TEST_F(MessageBoxTest, InsertsAreNeverFormats) {
  // An insert holding insert places or printf conversions is shown as it is.
  engine::AppMessageBox(8028, "%2%s%n", "%1");
  engine::AppMessageBox(8011, "C:\\100%\\%d.bmp");
  // Without insert 1 the text is shown unformatted, places and all.
  engine::AppMessageBox(8009);
  // Insert 2 alone is not used: it goes with insert 1 only.
  engine::AppMessageBox(8028, "1");
  ASSERT_EQ(sink.boxes.size(), 4u);
  EXPECT_EQ(sink.boxes[0].text, "Please input an integer between %2%s%n and %1.");
  EXPECT_EQ(sink.boxes[1].text, "Unable to open file C:\\100%\\%d.bmp.");
  EXPECT_EQ(sink.boxes[2].text, "Unable to create file %1.");
  // Only insert 1 was given, so %1 is filled and the place %2 stays visible.
  EXPECT_EQ(sink.boxes[3].text, "Please input an integer between 1 and %2.");
}

TEST(MessageInserts, OnePass) {
  // Both uses of %1 are filled, while %3, the doubled percent sign and the lone one at the end
  // pass through unchanged.
  EXPECT_EQ(engine::FormatMessageInserts("%1-%2-%1-%3-%%-%", "a", "b"), "a-b-a-%3-%%-%");
  // An empty insert is still an insert: its place vanishes, whereas a missing one would leave %1
  // standing.
  EXPECT_EQ(engine::FormatMessageInserts("x%1y", "", std::nullopt), "xy");
  // The place takes insert 2, which is itself "%1"; a second scan would turn that into "%2".
  EXPECT_EQ(engine::FormatMessageInserts("%2", "%2", "%1"), "%1");
}

TEST_F(MessageBoxTest, InternalErrors) {
  EXPECT_EQ(engine::InternalErrorBox(8002, "CD3DFont::Create3DFont(1)"), 1);
  // kIdOk is also 1, so the result cannot tell a suppressed box from one answered OK; the empty
  // record does.
  EXPECT_TRUE(sink.boxes.empty());
  sink.answer = engine::kIdOk;
  EXPECT_EQ(engine::InternalErrorBox(8001, "construct::newnode"), engine::kIdOk);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text,
            "Your system resources are insufficient to complete the operation. (construct::newnode)");
  EXPECT_EQ(sink.boxes[0].style, 0x30u);
  EXPECT_EQ(sink.boxes[0].help, 0x30000u + 8001);
}

TEST_F(MessageBoxTest, BuildStatusesMapToTheirMessages) {
  struct Case {
    int status;
    int id;  // 0: no box
  };
  // 9, -1 and 1000 cover the fallback to 8024 on both sides of the known statuses.
  const Case cases[] = {{0, 0},    {1, 8016}, {2, 8017}, {3, 8018}, {4, 8019},  {5, 0},
                        {6, 8021}, {7, 8022}, {8, 8023}, {9, 8024}, {-1, 8024}, {1000, 8024}};
  for (const Case& c : cases) {
    // Only this list is emptied; the recorder's parallel lists keep growing through the loop, so
    // the checks read boxes alone.
    sink.boxes.clear();
    sink.answer = engine::kIdOk;
    const int result = engine::ShowBuildError(c.status);
    if (c.id == 0) {
      EXPECT_EQ(result, 1) << c.status;
      EXPECT_TRUE(sink.boxes.empty()) << c.status;
      continue;
    }
    EXPECT_EQ(result, engine::kIdOk);
    ASSERT_EQ(sink.boxes.size(), 1u) << c.status;
    EXPECT_EQ(sink.boxes[0].help, 0x30000u + c.id) << c.status;
    // These messages are shown without inserts, so the box text equals the table's text exactly.
    EXPECT_EQ(sink.boxes[0].text, engine::LoadAppString(c.id)) << c.status;
    EXPECT_EQ(sink.boxes[0].style, 0x30u);
  }
}

// Uses no fixture, since that would install a sink. The result 0 matches no button, and a status
// that needs no box gives 1 even here.
TEST(MessageBoxWithoutSink, GivesTheFailureResult) {
  engine::SetMessageBoxSink(nullptr);
  EXPECT_EQ(engine::AppMessageBox(8016), 0);
  EXPECT_EQ(engine::ShowBuildError(1), 0);
  EXPECT_EQ(engine::ShowBuildError(0), 1);
}

TEST(AppStrings, MessageTexts) {
  // Every message id has a text; the ones with quoting, line breaks or a leading blank are exact.
  for (std::uint32_t id = 8000; id <= 8035; ++id) EXPECT_FALSE(engine::LoadAppString(id).empty()) << id;
  EXPECT_EQ(engine::LoadAppString(8020),
            "Unable to decompose the geometry data for the character '%1' in \"%2\" font.");
  EXPECT_EQ(engine::LoadAppString(8031),
            " \"%1\" font is not installed on your system, and will be substituted with \"Arial\".");
  EXPECT_EQ(engine::LoadAppString(8004),
            "Failure to initialize the DirectDraw component. Possibly because of insufficient system resources "
            "or an error in the DirectDraw driver. (%1,%2)");
  // The offset 82 also fixes the length of the text before the match.
  EXPECT_EQ(engine::LoadAppString(8034).find("last frame.\n\nHint: "), 82u);
  EXPECT_NE(engine::LoadAppString(8035).find("%1.\nNote: "), std::string::npos);
  EXPECT_EQ(engine::LoadAppString(9105), "Processing... (%d %% completed)");
  EXPECT_EQ(engine::LoadAppString(9141), "please wait. Press ESC to abort.");
  EXPECT_EQ(engine::LoadAppString(57345), "For Help, press F1");
  // The ids just outside 8000 to 8035 have no text and load as an empty string.
  EXPECT_EQ(engine::LoadAppString(7999), "");
  EXPECT_EQ(engine::LoadAppString(8036), "");
}

TEST(AppStrings, AnInstalledTableReplacesTheBuiltInTexts) {
  class French : public engine::AppStringTable {
   public:
    std::optional<std::string> Load(std::uint32_t id) const override {
      if (id == 8009) return "Impossible de créer le fichier %1.";
      return std::nullopt;
    }
  } french;
  engine::SetAppStringTable(&french);
  EXPECT_EQ(engine::LoadAppString(8009), "Impossible de créer le fichier %1.");
  // An id the installed table lacks loads as empty and does not fall back to the built-in text.
  EXPECT_EQ(engine::LoadAppString(8010), "");
  // french is local to this test, so it has to be uninstalled before it goes out of scope; the
  // check after it shows the built-in texts are back.
  engine::SetAppStringTable(nullptr);
  EXPECT_EQ(engine::LoadAppString(8009), "Unable to create file %1.");
}

}  // namespace
