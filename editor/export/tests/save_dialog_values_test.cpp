/*
 * Checks the values behind the save dialogs without opening a window: defaults and ranges per
 * format, integer parsing, the frame rate field, the settings file and the help lookup. Most tests
 * feed a struct or a text to one function and compare the result. The settings test is a chain
 * instead: it reads a file that is not there, then one with bad numbers, then the same file after
 * two edits, so its steps depend on their order.
 */
#include <fstream>

#include "editor/export/context_help.h"
#include "editor/export/save_dialog_values.h"
#include "editor/export/tests/export_fixture.h"
#include "platform/testing/test_support.h"

using namespace exporttest;

TEST(SaveDialogValues, DefaultsPerPanel) {
  GifDialogValues single{0, 0, 0, 100, kNoDelay, 1};
  ApplyDefaults(single);
  EXPECT_EQ(single, (GifDialogValues{1, 1, 1, 236, kNoDelay, 1}));  // the sequence choice stays
  // A real delay together with kNoSequence is the animation case, and its defaults differ: 32
  // colours and a delay of 10, against 236 colours for a single picture.
  GifDialogValues anim{0, 1, 1, 100, 55, kNoSequence};
  ApplyDefaults(anim);
  EXPECT_EQ(anim, (GifDialogValues{1, 0, 0, 32, 10, kNoSequence}));
  JpegDialogValues jpeg{0, 0, 5, 0};
  ApplyDefaults(jpeg);
  EXPECT_EQ(jpeg, (JpegDialogValues{1, 2, 80, 0}));
}

TEST(SaveDialogValues, RangesRefuseTheFileName) {
  struct Case {
    std::int32_t colours, delay;
    int control;  // 0: accepted
  } cases[] = {{15, kNoDelay, kIdColours}, {257, kNoDelay, kIdColours}, {16, kNoDelay, 0}, {256, kNoDelay, 0},
               {236, -2, kIdDelay},        {236, 32768, kIdDelay},      {236, 0, 0},       {236, 32767, 0}};
  for (const Case& c : cases) {
    GifDialogValues v;
    v.colours = c.colours;
    v.delay = c.delay;
    auto e = Validate(v);
    // Zero stands for no error, so accepted and refused cases share one comparison. The limits
    // themselves pass: 16 and 256 colours, delays of 0 and 32767.
    EXPECT_EQ(e ? e->controlId : 0, c.control) << c.colours << " " << c.delay;
  }
  JpegDialogValues j;
  j.quality = 101;
  ASSERT_TRUE(Validate(j));
  EXPECT_EQ(Validate(j)->message, "Please enter an integer between 0 and 100.");
  j.quality = 0;
  EXPECT_FALSE(Validate(j));
}

TEST(SaveDialogValues, IntegerFields) {
  // Blanks around a number are accepted; a trailing letter, an empty text and a number too large
  // for 32 bits are not.
  EXPECT_EQ(ParseIntField(" 42 "), 42);
  EXPECT_EQ(ParseIntField("-3"), -3);
  EXPECT_FALSE(ParseIntField("4x"));
  EXPECT_FALSE(ParseIntField(""));
  EXPECT_FALSE(ParseIntField("99999999999"));
}

TEST(FrameRate, EditsFollowValidTextAndResetInvalidText) {
  RecordingBoxes boxes;
  FrameRateField f(30000, 1001);
  EXPECT_EQ(f.initialText(), "29.97");
  EXPECT_TRUE(f.OnEdit("garbage").valid);  // ignored while initialising
  f.EndInitialising();
  struct Case {
    const char* text;
    bool valid;
    std::int32_t rate, scale;
    // A number out of range is reset to the nearer limit, so 31 gives 30 and 0.5 gives 1; text
    // that is no number gives 1.
    const char* reset;
  } cases[] = {{"29.97", true, 30000, 1001, ""},  {"12.5", true, 12500, 1000, ""}, {"24", true, 24, 1, ""},
               {"23.976", true, 24000, 1001, ""}, {"0.5", false, 0, 0, "1"},       {"31", false, 0, 0, "30"},
               {"abc", false, 0, 0, "1"}};
  // Carried from case to case: after "0.5", "31" and "abc" the field must still hold the 24000 /
  // 1001 of "23.976".
  std::int32_t rate = 0, scale = 0;
  for (const Case& c : cases) {
    boxes.ids.clear();
    const auto e = f.OnEdit(c.text);
    EXPECT_EQ(e.valid, c.valid) << c.text;
    if (c.valid) {
      rate = c.rate;
      scale = c.scale;
      EXPECT_TRUE(boxes.ids.empty());
    } else {
      EXPECT_EQ(e.resetText, c.reset) << c.text;
      ASSERT_EQ(boxes.ids.size(), 1u);
      EXPECT_EQ(boxes.ids[0], 8033u);
      EXPECT_EQ(boxes.texts[0], "Please input a number between 1 and 30.");
    }
    // An invalid edit keeps the last valid values.
    EXPECT_EQ(f.rate(), rate) << c.text;
    EXPECT_EQ(f.scale(), scale) << c.text;
  }
  EXPECT_EQ(FrameRateField(15, 1).initialText(), "15");
  EXPECT_EQ(FrameRateField(24000, 1001).initialText(), "23.976");
  // 25000 / 2000 is 12.5 and is shown with three decimals, while a scale of 1 gives a bare whole
  // number.
  EXPECT_EQ(FrameRateField(25000, 2000).initialText(), "12.500");
}

TEST(OutputSettingsProfile, DefaultsClampsAndWrites) {
  const auto file = kx::testing::output_path("titleforge.ini");
  // A file left by an earlier run would hide whether a missing one gives the defaults.
  std::filesystem::remove(file);
  EXPECT_EQ(ReadOutputSettings(file.string()), OutputSettings{});
  {
    std::ofstream out(file);
    out << "[RenderSetting]\nGifColors=9\nGifDelay=-4\nJpgQality=300\nJpgQuality=5\nUnit=9\nJpgSubsampling="
           "7\nGifDither=5\n"
           "AviRate=30000\nAviScale=1001\n";
  }
  const OutputSettings s = ReadOutputSettings(file.string());
  EXPECT_EQ(s.gifColours, 16);
  EXPECT_EQ(s.gifDelay, 0);
  EXPECT_EQ(s.jpgQuality, 100);  // "JpgQality" is the key; the misspelt one is another key
  EXPECT_EQ(s.unit, 2);
  EXPECT_EQ(s.jpgSubsampling, 2);
  EXPECT_EQ(s.gifDither, 1);
  EXPECT_EQ(s.aviRate, 30000);
  EXPECT_EQ(s.aviScale, 1001);

  OutputSettings kept = s;
  ProfileOutputSettings store(file.string(), kept);
  // This is a copy, so the settings passed as the old state below do not contain the two edits.
  OutputSettings after = store.Settings();
  after.jpgQuality = 55;
  after.imageSequence = 1;
  WriteChangedSettings(store, store.Settings(), after);
  const OutputSettings back = ReadOutputSettings(file.string());
  EXPECT_EQ(back.jpgQuality, 55);
  EXPECT_EQ(back.imageSequence, 1);
  EXPECT_EQ(back.gifColours, 16);  // unchanged keys stay as the file had them
}

TEST(ControlHelp, ContextOfTheControlId) {
  std::vector<std::uint32_t> shown;
  SetContextHelpHandler([&](std::uint32_t c) { shown.push_back(c); });
  EXPECT_TRUE(ShowControlHelp(kIdColours));
  EXPECT_FALSE(ShowControlHelp(-201));  // a control without an id of its own
  EXPECT_FALSE(ShowControlHelp(0));
  // The handler refers to a local vector, so it is taken away before the test ends. With no
  // handler even a good id is refused.
  SetContextHelpHandler(nullptr);
  EXPECT_FALSE(ShowControlHelp(kIdQuality));
  EXPECT_EQ(shown, std::vector<std::uint32_t>{0x10000u + 1133u});
}
