// The logic of the two dialogs against fakes: the save options' slider, edit and help, the file
// information's fields, and the window placement.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/win/k32comm/k32comm.h"
#include "platform/win/k32comm/recording_window_system.h"
#include "platform/win/k32comm/win_help.h"
#include "plugins/jpegfio/jpeg_dialogs.h"
#include "plugins/jpegfio/tests/jpegfio_fixture.h"

namespace jpegfio {
namespace {

// Stands in for the widgets and stores what the logic sets. The numeric fields start at -1,
// outside the valid range, so a value that init forgot to set shows up. It raises no events: a
// test changes a field and then calls the handler itself.
class FakeControls : public SaveOptionControls {
 public:
  int centred = 0, low = -1, high = -1, ticks = -1, slider = -1, spin_low = -1, spin_high = -1, spin = -1;
  std::string edit;
  int edit_writes = 0;
  bool check = false;
  void centre_on_parent() override { ++centred; }
  void set_slider(int l, int h, int t, int p) override { low = l, high = h, ticks = t, slider = p; }
  int slider_position() const override { return slider; }
  void set_slider_position(int p) override { slider = p; }
  void set_spin(int l, int h, int p) override { spin_low = l, spin_high = h, spin = p; }
  void set_edit_text(const std::string& t) override {
    edit = t;
    ++edit_writes;
  }
  std::string edit_text() const override { return edit; }
  void set_progressive(bool on) override { check = on; }
  bool progressive() const override { return check; }
  // A marker value that is only passed along and must not be dereferenced.
  HWND window() const override { return reinterpret_cast<HWND>(0x42); }
};

// Keeps the requests in order, so a test can tell opening from closing and count them. The window
// argument is dropped.
class FakeHelp : public HelpService {
 public:
  struct Call {
    std::string file;
    std::uint32_t command, data;
  };
  std::vector<Call> calls;
  void help(HWND, const std::string& file, std::uint32_t command, std::uint32_t data) override {
    calls.push_back({file, command, data});
  }
};

TEST(JpegfioSaveDialog, InitSliderAndEdit) {
  ::setenv("KX_UI_LANGUAGE", "de", 1);
  FakeControls c;
  FakeHelp help;
  SaveOptionDialog d({1, 42}, c, help);
  d.init();
  EXPECT_EQ(c.centred, 1);
  EXPECT_EQ(c.low, 0);
  EXPECT_EQ(c.high, 100);
  EXPECT_EQ(c.ticks, 10);
  EXPECT_EQ(c.slider, 42);
  EXPECT_EQ(c.spin, 42);
  EXPECT_EQ(c.spin_high, 100);
  EXPECT_EQ(c.edit, "42");
  EXPECT_TRUE(c.check);

  // Plays the user's drag: the control changes first, then the logic is told.
  c.slider = 80;
  d.on_slider_moved();
  EXPECT_EQ(c.edit, "80");
  EXPECT_EQ(d.settings().quality, 80);

  struct Typed {
    const char* text;
    int quality;
    const char* shown;
  };
  // Covers both limits and the texts left alone. "150" and "-4" are rewritten as "100" and "0";
  // the empty text counts as 0 but stays empty, and "7x" counts as 7 without losing its x.
  const Typed typed[] = {{"150", 100, "100"}, {"-4", 0, "0"}, {"55", 55, "55"}, {"", 0, ""}, {"7x", 7, "7x"}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    c.edit = t.text;
    d.on_edit_changed();
    EXPECT_EQ(d.settings().quality, t.quality);
    EXPECT_EQ(c.slider, t.quality);
    EXPECT_EQ(c.edit, t.shown);
  }
}

TEST(JpegfioSaveDialog, OkTakesTheSliderAndHelpIsClosed) {
  FakeControls c;
  FakeHelp help;
  SaveOptionDialog d({0, 75}, c, help);
  d.init();
  d.on_help();
  ASSERT_EQ(help.calls.size(), 1u);
  EXPECT_EQ(help.calls[0].file, "FIO.HLP>d");
  EXPECT_EQ(help.calls[0].command, HELP_CONTEXT);
  EXPECT_EQ(help.calls[0].data, 1203u);
  EXPECT_TRUE(d.help_open());
  // Both fields change without a handler call, which shows that end reads the controls themselves
  // and does not rely on what the handlers stored.
  c.slider = 33;
  c.check = true;
  EXPECT_EQ(d.end(true), 1);
  EXPECT_EQ(d.settings().quality, 33);
  EXPECT_EQ(d.settings().progressive, 1);
  ASSERT_EQ(help.calls.size(), 2u);
  EXPECT_EQ(help.calls[1].command, HELP_QUIT);
  EXPECT_FALSE(d.help_open());

  // The second dialog shares the help recorder, so the count of 2 from the first one must not
  // grow.
  FakeControls c2;
  SaveOptionDialog cancelled({0, 75}, c2, help);
  cancelled.init();
  c2.slider = 5;
  EXPECT_EQ(cancelled.end(false), 0);
  // The slider was moved without its handler being called, and Cancel does not read the controls,
  // so the initial 75 remains.
  EXPECT_EQ(cancelled.settings().quality, 75);
  EXPECT_EQ(help.calls.size(), 2u);  // no help was open
}

TEST(JpegfioSaveDialog, PluginHelpRunsInThePluginFolder) {
  clear_help_requests();
  // Taken before the call and compared afterwards: the help service changes the process's working
  // directory for a moment and must put it back.
  auto cwd = std::filesystem::current_path();
  plugin_help().help(nullptr, "FIO.HLP>d", HELP_CONTEXT, 1203);
  auto r = last_help_request();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->file, "FIO.HLP>d");
  EXPECT_EQ(r->data, 1203u);
  EXPECT_EQ(std::filesystem::current_path(), cwd);
}

// The values sit on edges of the display rules. 101376 is 99 * 1024, the size still shown in
// bytes, and the width of seven digits shows that pixel counts get no thousands separator.
fio::FioFileData sample_data() {
  fio::FioFileData d{};
  std::strcpy(d.file_name, "/Bilder/Urlaub.JPG");
  d.image_type = 2;
  d.width = 1234567;
  d.height = 480;
  d.x_resolution = 720000;
  d.file_size = 101376;
  d.jpeg_color_space = 3;
  d.marker_flags = fio::kMarkerJfif;
  return d;
}

TEST(JpegfioInfoDialog, FieldsInGerman) {
  ::setenv("KX_UI_LANGUAGE", "de", 1);
  IntlSettings intl;
  FileInfoTexts t = file_info_texts(sample_data(), intl);
  EXPECT_EQ(t.name, "/bilder/urlaub.jpg");
  EXPECT_EQ(t.format, "JPEG-Dateiaustauschformat");
  EXPECT_EQ(t.type, "RGB-Echtfarben (24-Bit)");
  EXPECT_EQ(t.width, "1234567 Pixel");
  EXPECT_EQ(t.height, "480 Pixel");
  EXPECT_EQ(t.resolution, "72 Pixel/Zoll");
  EXPECT_EQ(t.size, "101,376 Byte");
  EXPECT_EQ(t.colour_model, "Y/Cb/Cr(YUV)");
  EXPECT_EQ(t.jfif, "Ja");
  EXPECT_EQ(t.adobe, "Nein");
  EXPECT_EQ(t.progressive, "Nein");

  fio::FioFileData d = sample_data();
  // One byte more than the sample, and the size switches to kilobytes: 101377 / 1024 is just above
  // 99 and is shown as 99 KB.
  d.file_size = 101377;
  d.image_type = 1;
  // Colour space 9 has no text of its own and falls to "Unbekannt".
  d.jpeg_color_space = 9;
  d.marker_flags = fio::kMarkerAdobe | fio::kMarkerProgressive;
  // Measure 0 selects centimetres: 72 / 2.54 is about 28.3 and is shown as 28.
  intl.measure = 0;
  intl.thousand = ".";
  t = file_info_texts(d, intl);
  EXPECT_EQ(t.size, "99 KB");
  EXPECT_EQ(t.resolution, "28 Pixel/cm");
  EXPECT_EQ(t.type, "CMYK-Echtfarben (32-Bit)");
  EXPECT_EQ(t.colour_model, "Unbekannt");
  EXPECT_EQ(t.adobe, "Ja");
  EXPECT_EQ(t.progressive, "Ja");
  // Divides evenly, 2000000000 / 1024 = 1953125, so only the grouping with two separators is under
  // test here.
  d.file_size = 2000000000;
  EXPECT_EQ(file_info_texts(d, intl).size, "1.953.125 KB");
}

// Uses the same record in French, which shows that the language can change within one process. The
// variable is set back to German at the end for the tests that follow.
TEST(JpegfioInfoDialog, FieldsInFrench) {
  ::setenv("KX_UI_LANGUAGE", "fr", 1);
  FileInfoTexts t = file_info_texts(sample_data(), IntlSettings{});
  EXPECT_EQ(t.type, "RVB couleurs vraies (24 bits)");
  EXPECT_EQ(t.size, "101,376 octets");
  EXPECT_EQ(t.jfif, "Oui");
  ::setenv("KX_UI_LANGUAGE", "de", 1);
}

TEST(JpegfioInfoDialog, IntlSettings) {
  // Starts with a fresh settings folder, so the first read has to fall back on the defaults, a
  // comma and measure 1.
  auto root = testing::fresh_settings();
  IntlSettings d = read_intl_settings();
  EXPECT_EQ(d.thousand, ",");
  EXPECT_EQ(d.measure, 1);
  std::ofstream(root / "win.ini") << "[intl]\nsThousand=.\niMeasure=0\n";
  // The second read must see the new file, so the settings may not be cached between calls.
  d = read_intl_settings();
  EXPECT_EQ(d.thousand, ".");
  EXPECT_EQ(d.measure, 0);
}

TEST(JpegfioPlaceWindow, Placements) {
  platform::win::RecordingWindowSystem ws;
  platform::win::set_window_system(&ws);
  HWND me = reinterpret_cast<HWND>(1), ref = reinterpret_cast<HWND>(2);
  ws.work_area = {0, 0, 1000, 800};
  struct Case {
    int placement;
    RECT reference;
    LONG x, y;
  };
  // The window is 200 by 100 and the usual reference 400 by 300 at 100, 100. Centred: x = 100 +
  // (400 - 200) / 2 = 200 and y = 100 + (300 - 100) / 2 = 200. The last two cases leave the work
  // area: -50, -20 is raised to 0, 0, and 1000, 800 is pulled back to 800, 700.
  const Case cases[] = {
      {1, {100, 100, 500, 400}, 200, 200},  {2, {100, 100, 500, 400}, 100, 100}, {3, {100, 100, 500, 400}, 100, 300},
      {4, {100, 100, 500, 400}, 300, 100},  {5, {100, 100, 500, 400}, 300, 300}, {2, {-50, -20, 500, 400}, 0, 0},
      {5, {700, 600, 1200, 900}, 800, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    // Put back for each case, because the previous placement moved the window.
    ws.rects[me] = {0, 0, 200, 100};
    ws.rects[ref] = c.reference;
    FioPlaceWindow(me, ref, c.placement);
    EXPECT_EQ(ws.rects[me].left, c.x);
    EXPECT_EQ(ws.rects[me].top, c.y);
  }
  ws.rects[me] = {0, 0, 200, 100};
  // Without a reference the work area counts: (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350.
  FioPlaceWindow(me, nullptr, 1);  // centred on the screen
  EXPECT_EQ(ws.rects[me].left, 400);
  EXPECT_EQ(ws.rects[me].top, 350);
  // Must happen before ws goes out of scope, or the global pointer would refer to a dead object.
  platform::win::set_window_system(nullptr);
}

}  // namespace
}  // namespace jpegfio
