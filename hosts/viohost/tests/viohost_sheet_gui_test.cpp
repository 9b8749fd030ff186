// viohost's sheet command in this program, driven as a user drives it: the AVI plug-in's pages refuse a
// value out of range when they are left and keep the user there, and the file saved after OK is what the
// pages chose (ffprobe reads its compressor, key frames and data rate); Cancel saves nothing.
#include <gtest/gtest.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "hosts/viohost/tests/viohost_window_fixture.h"
#include "hosts/viohost/viohost_commands.h"
#include "platform/testing/scoped_env.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/advanced_page.h"
#include "plugins/aviplug/compression_page.h"
#include "plugins/aviplug/compression_preview.h"
#include "plugins/aviplug/audio_format_chooser.h"
#include "plugins/aviplug/audio_page.h"
#include "palette/palette_dialog_wx.h"
#include "plugins/flicplug/flic_palette_page.h"

using namespace viohost_window_test;

namespace {

// Each test starts with its own folder, settings root, 25 numbered pictures of 160 x 120 and a
// short tone. The sheet runs inside this process, so the steps can reach its controls directly.
// The results are then judged from outside, by ffprobe on the saved file and by reading the
// settings file back.
class ViohostSheetGui : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The interface language set here is German, which is why the
  // tests compare box texts, titles and list entries in German; the test of the French pages
  // overrides it for its own duration.
  static void SetUpTestSuite() {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);  // the file browser keeps its settings for the run only
    ASSERT_TRUE(kx::testing::start_wx_app({.name = "viohost_sheet_gui_test", .ui_language = "de"}));
  }
  void SetUp() override {
    // The folder comes first because the settings, the frames and the sound all lie inside it; a
    // fresh one keeps the output and settings of an earlier test out of this one.
    dir_ = kx::testing::fresh_output_dir("dir");
    settings_.emplace(dir_ / "settings");
    // 25 frames last one second at rate=25, so a limit per second is also a limit for the whole
    // file there; at rate=10 they last two and a half seconds, longer than the sound.
    frames_ = write_frames(dir_ / "in", 160, 120, 25);
    sound_ = dir_ / "sound.wav";
    ASSERT_TRUE(write_tone(sound_, 44100, 2, 1));  // a second at 44.1 kHz, stereo, 16 bits
  }
  // The sheet keeps its options in the settings folder's KESTRIX32.INI, named here: a plug-in given a settings
  // file keeps it for the rest of its process, which runs every test of this program when they run together.
  CommandRun sheet(const char* plugin_path, const fs::path& out, int format, std::vector<std::string> keys,
                   std::vector<Step> steps) {
    // The list is taken by value, so the settings entry can be appended without touching the
    // caller's. The path lies under this test's own settings root, the same file that setting()
    // reads afterwards.
    keys.push_back("settings=" + (settings_->path() / "KESTRIX32.INI").string());
    return run_with_steps(
        [&](std::ostream& o, std::ostream& e) {
          // The command's own streams and return value end up in the CommandRun, so a test can
          // check the exit status and the error text as if viohost had been run as a program.
          return viohost::run_sheet(plugin(plugin_path), out.string(), format, frames_.string(), keys, o, e);
        },
        std::move(steps));
  }
  // Reads one entry of the file the sheet wrote. An entry that was not written comes back as
  // "(none)", so a test can tell "no setting kept" from a stored value.
  std::string setting(const char* section, const char* key) {
    return platform::win::profile_string(section, key, "(none)", (settings_->path() / "KESTRIX32.INI").string());
  }

  fs::path dir_, frames_, sound_;
  // Optional because its root depends on dir_, which is known only in SetUp; it is filled there
  // and lasts until the fixture is destroyed.
  std::optional<kx::testing::ScopedSettingsRoot> settings_;
};

// The audio stream of a file as ffprobe reads it.
std::string audio_of(const fs::path& file) {
  // The wrappers and keys are chosen so that each property is a line of its own, such as
  // "channels=1", which has_line can match whole.
  return kx::testing::run({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                           "stream=codec_name,sample_rate,channels", "-of", "default=noprint_wrappers=1",
                           file.string()})
      .output;
}
// Counts the packets of the first audio stream. The format options make ffprobe print one line per
// packet, so the number of line ends is the number of packets.
long audio_packets(const fs::path& file) {
  const std::string p = kx::testing::run({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                          "packet=size", "-of", "csv=p=0", file.string()})
                            .output;
  return long(std::count(p.begin(), p.end(), '\n'));
}

// Packet sizes and key flags of the video stream, in order.
struct Packets {
  // Both vectors are filled together, so index i in each is the same packet, and with one packet a
  // frame also the same frame.
  std::vector<long> sizes;
  std::vector<bool> keys;
};
// Gives the video packets in the order ffprobe lists them. Callers check the count before they
// index, since a file that could not be read gives empty vectors.
Packets packets(const fs::path& file) {
  auto r = kx::testing::run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=size,flags",
                             "-of", "csv=p=0", file.string()});
  Packets p;
  std::istringstream in(r.output);
  for (std::string l; std::getline(in, l);) {
    long size = 0;
    char flags[8] = {};
    // A line such as "1234,K__" gives size 1234 and a key frame, since the first flag character is
    // K. A line of another shape is skipped. The 7 in the format leaves room for the terminating
    // zero in the 8-byte buffer.
    if (std::sscanf(l.c_str(), "%ld,%7s", &size, flags) == 2) {
      p.sizes.push_back(size);
      p.keys.push_back(flags[0] == 'K');
    }
  }
  return p;
}

TEST_F(ViohostSheetGui, PagesRefuseWhatIsOutOfRangeAndTheSaveTakesWhatTheyChose) {
  using namespace aviplug;
  const fs::path out = dir_ / "chosen.avi";
  BoxAnswerer boxes;
  // No page has index -1, so the later check for page 0 fails if the step that reads the selection
  // did not get that far.
  int shown_after_refusal = -1;
  const CommandRun r = sheet(KX_AVIPLUG_LIBRARY, out, 0, {"rate=25"},
                             {[&] { ASSERT_TRUE(pump_until([] { return sheet_book() != nullptr; })); },
                              [&] {
                                // The data rate check is switched on before a rate is typed. 20
                                // lies under the lower bound of 50 named in the message, and
                                // trying to change to the other tab is what makes the page check
                                // it.
                                click(page_control(0, kIdCheckDataRate));
                                type_into(page_control(0, kIdDataRate), "20");
                                click_tab(1);
                                // The refusal arrives as a message box whose text BoxAnswerer
                                // collects. Waiting for the count to reach 1 makes sure that the
                                // selection read next is the one after the refusal.
                                pump_until([&] { return boxes.texts.size() == 1; }, 5000);
                                shown_after_refusal = sheet_book()->GetSelection();
                              },
                              [&] {
                                // 50 is the lowest rate allowed, so the rate now passes and the
                                // second refusal can only concern the tolerance, -5, which is
                                // below 0%.
                                type_into(page_control(0, kIdDataRate), "50");
                                type_into(page_control(0, kIdTolerance), "-5");
                                click_tab(1);
                                pump_until([&] { return boxes.texts.size() == 2; }, 5000);
                              },
                              [&] {
                                // With a rate of 50 and a tolerance of 0, both at the lower end of
                                // their ranges, the tab change goes through. This shows that the
                                // bounds themselves are accepted.
                                type_into(page_control(0, kIdTolerance), "0");
                                click_tab(1);
                                EXPECT_EQ(sheet_book()->GetSelection(), 1);
                                // The compressor is chosen last because its list is on the second
                                // page, which can be reached only once the first page accepts its
                                // values.
                                wheel_to(page_control<wxChoice>(1, kIdCompressor), "Motion JPEG");
                              },
                              [&] { click(shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_OK)); }});
  ASSERT_EQ(r.status, 0) << r.err;
  // Has to be an ASSERT: the checks below index both texts, and reading past the end of the vector
  // would be undefined.
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_NE(boxes.texts[0].find("Ungültige Datenübertragungsrate."), std::string::npos) << boxes.texts[0];
  EXPECT_NE(boxes.texts[0].find("zwischen 50 und 32767 liegen"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(shown_after_refusal, 0);  // the page stayed
  EXPECT_NE(boxes.texts[1].find("Ungültige Datenratentoleranz."), std::string::npos) << boxes.texts[1];
  EXPECT_NE(boxes.texts[1].find("zwischen 0% und 99% liegen"), std::string::npos) << boxes.texts[1];
  // The file: Motion JPEG, each frame within its share of 50 KB a second, where the same frames saved
  // without the check take more.
  EXPECT_TRUE(has_line(probe(out, "stream=codec_name"), "codec_name=mjpeg")) << probe(out, "stream=codec_name");
  // The comparison file: the same frames at the same rate with Motion JPEG, saved by the program
  // directly, without the sheet and without a data rate check.
  const fs::path free_rate = dir_ / "free.avi";
  ASSERT_EQ(kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "save", free_rate.string(), "0", frames_.string(),
                              "rate=25", "Codec=MJPG", "Quality=75"})
                .status,
            0);
  const Packets checked = packets(out), free = packets(free_rate);
  ASSERT_EQ(checked.sizes.size(), 25u);
  ASSERT_EQ(free.sizes.size(), 25u);
  long total = 0, total_free = 0;
  for (std::size_t i = 0; i < 25; ++i) {
    // 50 KB a second over 25 frames a second is 51200 / 25 = 2048 bytes for a frame. With a
    // tolerance of 0 no single frame may exceed that.
    EXPECT_LE(checked.sizes[i], 50 * 1024 / 25) << i;
    total += checked.sizes[i];
    total_free += free.sizes[i];
  }
  // Without this the limits above would prove little: if the unchecked frames came to less than
  // 51200 bytes, the check would have had nothing to do.
  EXPECT_GT(total_free, 50 * 1024) << "the frames would fit without the check";
  EXPECT_LE(total, 50 * 1024);
  // Kept for the next sheet, in the plug-in's settings file.
  EXPECT_EQ(setting("Active_viohost_AVI", "Codec"), "MJPG");
  EXPECT_EQ(setting("Active_viohost_AVI", "DataRate"), "50");
  EXPECT_EQ(setting("Active_viohost_AVI", "CheckDataRate"), "1");
  EXPECT_EQ(setting("Active_viohost_AVI", "Tolerance"), "0");
}

// The compressor's own dialogs from the page: its information, its settings (quality), and the preview of
// one frame compressed with the quality tried there (dialog 107), whose last quality the page then shows;
// OK with a key-frame interval of 0 is refused; the file saved has that quality's size and a key frame every
// 5 frames.
TEST_F(ViohostSheetGui, TheCompressorsDialogsAndThePreviewSetWhatIsSaved) {
  using namespace aviplug;
  const fs::path out = dir_ / "mpeg4.avi";
  BoxAnswerer boxes;
  // The three values are read from the page's quality slider at different moments: after the
  // compressor's own dialog, after the preview was closed, and after the preview was cancelled.
  int configured_quality = -1, previewed_quality = -1, escaped_quality = -1;
  // The event loop of the sheet itself. A dialog opened from a page runs a loop of its own, so a
  // current loop equal to this one means that the dialog has ended.
  wxEventLoopBase* sheet_loop = nullptr;
  std::string ratio_at_full, ratio_at_20, time_at_10;
  bool popup_shown = false;
  const CommandRun r =
      sheet(KX_AVIPLUG_LIBRARY, out, 0, {"rate=25"},
            {[&] {
               ASSERT_TRUE(pump_until([] { return sheet_book() != nullptr; }));
               // Has to be noted while nothing else is open over the sheet, otherwise the later
               // comparisons would wait for the wrong loop.
               sheet_loop = loop_now();
             },
             [&] {
               // The list of compressors is on page 1. The information box is answered by
               // BoxAnswerer and becomes boxes.texts[0], so the refusal of the key-frame interval
               // later is text number 1.
               click_tab(1);
               wheel_to(page_control<wxChoice>(1, kIdCompressor), "MPEG-4 Visual");
               click(page_control(1, kIdAbout));
               pump_until([&] { return !boxes.texts.empty(); }, 5000);
               // The button opens a dialog that this step does not handle; the step ends here and
               // the next one looks for the dialog and works in it.
               click_opening(page_control(1, kIdConfigure));
             },
             [&] {
               wxDialog* configure = nullptr;
               ASSERT_TRUE(pump_until([&] { return (configure = shown_dialog_named("CodecConfigure")) != nullptr; }));
               type_into(configure->FindWindow(1), "40");
               kx::testing::press_key(WXK_TAB);
               click(configure->FindWindow(wxID_OK));
             },
             [&] {
               // Giving false means that the step is not done yet. While the configuration
               // dialog's loop still runs, the page's slider could still show the old quality.
               if (loop_now() != sheet_loop) return false;
               configured_quality = page_control<wxSlider>(1, kIdQuality)->GetValue();
               click_opening(page_control(1, kIdPreview));
               return true;
             },
             [&] {
               wxDialog* preview = nullptr;
               ASSERT_TRUE(pump_until([&] { return (preview = shown_dialog(int(kPreviewDialogId))) != nullptr; }));
               pump(300);
               // The ratio is read at two qualities, so the test needs no exact value for either.
               // 20 is set last on purpose: that is the quality the page has to show once the
               // dialog is closed.
               slide_to(dynamic_cast<wxSlider*>(preview->FindWindow(kIdPreviewQuality)), 100);
               ratio_at_full = preview->FindWindow(kIdPreviewRatio)->GetLabel().utf8_string();
               slide_to(dynamic_cast<wxSlider*>(preview->FindWindow(kIdPreviewQuality)), 20);
               ratio_at_20 = preview->FindWindow(kIdPreviewRatio)->GetLabel().utf8_string();
               // The frame slider is moved after the quality and leaves it alone, so closing the
               // preview still hands over 20.
               slide_to(dynamic_cast<wxSlider*>(preview->FindWindow(kIdPreviewFrame)), 10);
               time_at_10 = preview->FindWindow(kIdPreviewTime)->GetLabel().utf8_string();
               click(preview->FindWindow(kIdPreviewPopup));
               popup_shown = shown_window<wxFrame>("Vorschau") != nullptr;
               click(preview->FindWindow(kIdPreviewClose));
             },
             [&] {
               // The same wait as before: the page takes the preview's quality only when that
               // dialog has ended. The preview is then opened a second time to test cancelling it.
               if (loop_now() != sheet_loop) return false;
               previewed_quality = page_control<wxSlider>(1, kIdQuality)->GetValue();
               click_opening(page_control(1, kIdPreview));
               return true;
             },
             [&] {
               // Escape, the dialog's cancel, closes it with the quality it started with.
               wxDialog* preview = nullptr;
               ASSERT_TRUE(pump_until([&] { return (preview = shown_dialog(int(kPreviewDialogId))) != nullptr; }));
               pump(300);
               // 90 differs from the 20 the dialog starts with, so a cancelled value that reached
               // the page would show up as escaped_quality 90.
               slide_to(dynamic_cast<wxSlider*>(preview->FindWindow(kIdPreviewQuality)), 90);
               kx::testing::press_key(WXK_ESCAPE);
             },
             [&] {
               if (loop_now() != sheet_loop) return false;
               escaped_quality = page_control<wxSlider>(1, kIdQuality)->GetValue();
               // 0 lies just under the range of 1 to 999. The sheet has to stay open after this
               // OK, because the same field is then given 5 and OK is clicked a second time.
               type_into(page_control(1, kIdKeyFrame), "0");
               click(shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_OK));
               pump_until([&] { return boxes.texts.size() == 2; }, 5000);
               type_into(page_control(1, kIdKeyFrame), "5");
               click(shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_OK));
               return true;
             }});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_NE(boxes.texts[0].find("(mpeg4)"), std::string::npos) << boxes.texts[0];
  EXPECT_NE(boxes.texts[1].find("Ungültige Schlüsselbildrate."), std::string::npos) << boxes.texts[1];
  EXPECT_NE(boxes.texts[1].find("zwischen 1 und 999 liegen"), std::string::npos) << boxes.texts[1];
  EXPECT_EQ(configured_quality, 40);
  int full = 0, low = 0;
  // The labels carry text around the figure, so only the leading number is compared; a label that
  // does not begin with one fails here.
  ASSERT_EQ(std::sscanf(ratio_at_full.c_str(), "%d", &full), 1) << ratio_at_full;
  ASSERT_EQ(std::sscanf(ratio_at_20.c_str(), "%d", &low), 1) << ratio_at_20;
  // Less quality has to give a smaller share, which shows that the preview really compresses the
  // frame again when the slider moves.
  EXPECT_LT(low, full);  // the compressed frame's share of the frame's size
  EXPECT_EQ(time_at_10, "00:00:00:10");
  EXPECT_TRUE(popup_shown);
  EXPECT_EQ(previewed_quality, 20);
  EXPECT_EQ(escaped_quality, 20);
  // The file: MPEG-4 with a key frame every 5 frames, smaller than at full quality.
  EXPECT_TRUE(has_line(probe(out, "stream=codec_name"), "codec_name=mpeg4")) << probe(out, "stream=codec_name");
  const fs::path full_quality = dir_ / "full.avi";
  // Same frames, compressor and key-frame interval, so that the quality, 100 against 20, is what
  // sets the two files apart.
  ASSERT_EQ(kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "save", full_quality.string(), "0", frames_.string(),
                              "rate=25", "Codec=FMP4", "Quality=100", "KeyFrame=5"})
                .status,
            0);
  const Packets chosen = packets(out), best = packets(full_quality);
  ASSERT_EQ(chosen.sizes.size(), 25u);
  long total = 0, total_best = 0;
  for (std::size_t i = 0; i < 25; ++i) {
    // Key frames are expected at 0, 5, 10, 15 and 20 and nowhere else: the interval typed after
    // the refusal counts, not the refused 0.
    EXPECT_EQ(chosen.keys[i], i % 5 == 0) << i;
    total += chosen.sizes[i];
    total_best += best.sizes[i];
  }
  // Asks for less than two thirds of the full-quality size in whole numbers: with 30000 bytes at
  // quality 100, the file at 20 has to stay under 20000.
  EXPECT_LT(total * 3, total_best * 2) << total << " bytes at quality 20, " << total_best << " at 100";
  EXPECT_EQ(setting("Active_viohost_AVI", "Codec"), "FMP4");
  // 20 is the value from the first preview; neither the 40 of the compressor's dialog nor the
  // cancelled 90 may be what is kept.
  EXPECT_EQ(setting("Active_viohost_AVI", "Quality"), "20");
  EXPECT_EQ(setting("Active_viohost_AVI", "KeyFrame"), "5");
}

// An 8-bit save with the palette of a file: "Laden..." opens the palette library's dialog ("Palette laden",
// "Alle Formate"), which refuses a file that holds no palette and takes one chosen with "Blättern..."; every
// pixel saved is a colour of that palette.
TEST_F(ViohostSheetGui, APaletteLoadedFromAFileColoursTheSave) {
  using namespace aviplug;
  // Both palette paths end in .pal, so the text file has to be refused for its content and not for
  // its extension.
  const fs::path out = dir_ / "loaded.avi", palette = dir_ / "eight.pal", text = dir_ / "notes.pal";
  const std::vector<std::array<std::uint8_t, 3>> colours = {{0, 0, 0},   {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                                            {0, 0, 255}, {255, 255, 0},   {0, 255, 255}, {128, 64, 32}};
  write_palette(palette, colours);
  std::ofstream(text) << "no palette here\n";
  // Has to exist before the sheet runs: the refusal of the text file opens a box in the middle of
  // a step, and that step waits for its text.
  BoxAnswerer boxes;
  std::string title, first_filter, field_after_browse, combo_entry;
  bool browser_shown = false;
  wxEventLoopBase* dialog_loop = nullptr;
  const CommandRun r =
      sheet(KX_AVIPLUG_LIBRARY, out, 0, {"rate=25"},
            {[&] { ASSERT_TRUE(pump_until([] { return sheet_book() != nullptr; })); },
             [&] {
               click_tab(1);
               // The common palette is already ticked when the page opens, so the test goes
               // straight to loading a file without clicking the box.
               EXPECT_TRUE(page_control<wxCheckBox>(1, kIdUseCommPal)->GetValue());
               click_opening(page_control(1, kIdLoadPal));
             },
             [&] {
               wxDialog* d = nullptr;
               ASSERT_TRUE(pump_until([&] { return (d = shown_window<wxDialog>("Palette laden")) != nullptr; }));
               pump(300);
               // The palette dialog's own loop, one level above the sheet's. It plays the part
               // here that sheet_loop plays in other tests: it tells when the file browser opened
               // from this dialog has ended.
               dialog_loop = loop_now();
               title = d->GetTitle().utf8_string();
               first_filter = child_of<wxChoice>(d)->GetString(0).utf8_string();
               // The refused file is typed in and not browsed for. The dialog has to survive the
               // refusal, since its browse button is clicked right after the box.
               type_into(child_of<wxTextCtrl>(d), text.string());
               click(d->FindWindow(wxID_OK));
               pump_until([&] { return !boxes.texts.empty(); }, 5000);
               click_opening(d->FindWindow(pal::kIdBrowseButton));
             },
             [&] {
               // The file browser: the path typed into its location field, then Return.
               GtkWidget* chooser = nullptr;
               // The browser is a GTK dialog, so it is looked up as a widget and driven by
               // keyboard and pointer instead of through wx controls.
               ASSERT_TRUE(pump_until([&] { return (chooser = shown_file_chooser()) != nullptr; }));
               browser_shown = true;
               pump(500);
               kx::testing::move_to(gtk_widget_centre(chooser));
               kx::testing::type_text(palette.string());
               pump(300);
               kx::testing::press_key(WXK_RETURN);
             },
             [&] {
               if (loop_now() != dialog_loop) return false;  // the browser's loop has not ended yet
               pump(300);
               wxDialog* d = shown_window<wxDialog>("Palette laden");
               // A step that gives a bool cannot use an ASSERT, which returns without a value. The
               // null pointer is therefore recorded with EXPECT and tested by hand, and true ends
               // the step instead of waiting again.
               EXPECT_NE(d, nullptr);
               if (d == nullptr) return true;
               field_after_browse = child_of<wxTextCtrl>(d)->GetValue().utf8_string();
               click(d->FindWindow(wxID_OK));
               return true;
             },
             [&] {
               // The page's palette list is read only after the dialog has gone, so that the entry
               // seen is the one its OK left behind.
               ASSERT_TRUE(pump_until([] { return shown_window<wxDialog>("Palette laden") == nullptr; }));
               auto* choice = page_control<wxChoice>(1, kIdCommPal);
               combo_entry = choice->GetStringSelection().utf8_string();
               click(shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_OK));
             }});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(title, "Palette laden");
  EXPECT_EQ(first_filter, "Alle Formate");
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Die Datei hat für diesen Arbeitsschritt kein gültiges Format.");
  EXPECT_TRUE(browser_shown);
  EXPECT_EQ(field_after_browse, palette.string());
  // The list shows just the file's name, while the setting checked at the end holds the whole
  // path.
  EXPECT_EQ(combo_entry, "eight.pal");
  EXPECT_TRUE(has_line(probe(out, "stream=pix_fmt"), "pix_fmt=pal8")) << probe(out, "stream=pix_fmt");
  const auto pixels = decoded_colours(out);
  // 160 * 120 * 25 = 480000 pixels. The count is asserted first because an empty result would have
  // no pixel outside the palette and would pass the next check without proving anything.
  ASSERT_EQ(pixels.size(), std::size_t(160 * 120 * 25));
  std::size_t outside = 0;
  // The comparison is added as 0 or 1, so outside ends as the number of pixels whose colour is not
  // among the eight. An exact match is possible because the palette file's colours are stored
  // unchanged in the pal8 video.
  for (const auto& p : pixels) outside += std::find(colours.begin(), colours.end(), p) == colours.end();
  EXPECT_EQ(outside, 0u);
  EXPECT_EQ(setting("Active_viohost_AVI", "CommPal"), "4");
  EXPECT_EQ(setting("Active_viohost_AVI", "CustomPalFile"), palette.string());
}

// The FLIC plug-in's page: the palette chosen there reduces the frames of an FLC file to it.
TEST_F(ViohostSheetGui, TheFlicPalettePageSetsThePaletteSaved) {
  const fs::path out = dir_ / "levels.flc";
  std::string caption;
  const CommandRun r = sheet(KX_FLICPLUG_LIBRARY, out, 1, {"rate=25"},
                             {[&] { ASSERT_TRUE(pump_until([] { return sheet_book() != nullptr; })); },
                              [&] {
                                caption = sheet_book()->GetPageText(0).utf8_string();
                                // As on the AVI page, the common palette is ticked from the start,
                                // so choosing an entry is enough for it to take effect.
                                EXPECT_TRUE(page_control<wxCheckBox>(0, flicplug::kIdUseCommonPalette)->GetValue());
                                wheel_to(page_control<wxChoice>(0, flicplug::kIdPaletteChoice), "6-6-6 (Ebenen)");
                                click(shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_OK));
                              }});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(caption, "Palette");
  EXPECT_TRUE(has_line(probe(out, "stream=codec_name,pix_fmt"), "codec_name=flic"));
  const auto pixels = decoded_colours(out);
  ASSERT_EQ(pixels.size(), std::size_t(160 * 120 * 25));
  std::size_t off_levels = 0;
  // Six even levels from 0 to 255 are 51 apart: 0, 51, 102, 153, 204 and 255. A channel of 128
  // leaves 26 when divided by 51 and is counted, so one pixel can add up to three.
  for (const auto& p : pixels)
    for (std::uint8_t c : p) off_levels += c % 51 != 0;
  EXPECT_EQ(off_levels, 0u);
  EXPECT_EQ(setting("Active_viohost_FLC", "CommPal"), "1");
}

// Cancel saves nothing and keeps no setting; what the pages were given is dropped. Help is offered only where
// the video framework's help beside the plug-in shows something.
TEST_F(ViohostSheetGui, CancelSavesNothing) {
  using namespace aviplug;
  const fs::path out = dir_ / "never.avi";
  // Starts as true so that the test fails if the step never reads the button's state.
  bool help_offered = true;
  const CommandRun r = sheet(KX_AVIPLUG_LIBRARY, out, 0, {},
                             {[&] { ASSERT_TRUE(pump_until([] { return sheet_book() != nullptr; })); },
                              [&] {
                                // Something is changed on both pages before Cancel, so that there
                                // are choices to drop; an untouched sheet would show nothing about
                                // that.
                                click(page_control(0, kIdPadFrame));
                                click_tab(1);
                                wheel_to(page_control<wxChoice>(1, kIdCompressor), "Motion JPEG");
                                help_offered = shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_HELP)->IsEnabled();
                                click(shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_CANCEL));
                              }});
  // Cancelling gives exit status 1, like a failed save, and the line on the error stream is what
  // tells the two apart.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "cancelled: nothing saved\n");
  EXPECT_FALSE(fs::exists(out));
  // Motion JPEG had been chosen on the page, so a value of MJPG here would mean that Cancel had
  // stored the pages' state.
  EXPECT_EQ(setting("Active_viohost_AVI", "Codec"), "(none)");
  EXPECT_FALSE(help_offered);  // no help beside the plug-in here: greyed rather than doing nothing
}

// A save with sound: "Komplex" refuses an audio packing out of range when interleaving, and the format
// chosen in the audio format dialog ("Audioformat", from "A&udio...") is the sound saved, interleaved.
TEST_F(ViohostSheetGui, TheAudioFormatDialogAndTheInterleaveSetTheSoundSaved) {
  using namespace aviplug;
  const fs::path out = dir_ / "sound.avi";
  BoxAnswerer boxes;
  std::string tag_shown, attributes_shown, dialog_title;
  // Noted in the first step and compared after the audio format dialog, so that the page's labels
  // are read only when that dialog has closed.
  wxEventLoopBase* sheet_loop = nullptr;
  const CommandRun r =
      sheet(KX_AVIPLUG_LIBRARY, out, 0, {"rate=10", "audio=" + sound_.string()},
            {[&] {
               ASSERT_TRUE(pump_until([] { return sheet_book() != nullptr; }));
               sheet_loop = loop_now();
             },
             [&] {
               // The audio file among the keys is what gives this job sound; without the control
               // being enabled the click below would change nothing.
               ASSERT_TRUE(page_control(0, kIdInterleave)->IsEnabled());  // the job writes sound and pictures
               click(page_control(0, kIdInterleave));
               // 40 is over the upper bound of 30. Interleaving is ticked before this, since the
               // packing is checked when the job interleaves.
               type_into(page_control(0, kIdPackAudio), "40");
               click_tab(1);
               pump_until([&] { return boxes.texts.size() == 1; }, 5000);
               EXPECT_EQ(sheet_book()->GetSelection(), 0);
               // 2 is inside the range of 1 to 30, so the tab change now succeeds and the audio
               // button on the second page can be used.
               type_into(page_control(0, kIdPackAudio), "2");
               click_tab(1);
               ASSERT_TRUE(page_control(1, kIdAudioButton)->IsEnabled());
               click_opening(page_control(1, kIdAudioButton));
             },
             [&] {
               wxDialog* d = nullptr;
               ASSERT_TRUE(pump_until([&] { return (d = shown_dialog_named("FORMAT_CHOOSE")) != nullptr; }));
               pump(300);
               dialog_title = d->GetTitle().utf8_string();
               auto* format = dynamic_cast<wxChoice*>(d->FindWindow(kIdAcmFormat));
               // The entry is looked up by a part of its text, here and for the attributes, so the
               // test does not depend on the full wording of the list.
               wheel_to(format, item_with(format, {"IMA"}));
               auto* attributes = dynamic_cast<wxChoice*>(d->FindWindow(kIdAcmAttributes));
               wheel_to(attributes, item_with(attributes, {"22.050 kHz", "Mono"}));
               click(d->FindWindow(wxID_OK));
             },
             [&] {
               if (loop_now() != sheet_loop) return false;
               tag_shown = page_control(1, kIdAudioTag)->GetLabel().utf8_string();
               attributes_shown = page_control(1, kIdAudioAttr)->GetLabel().utf8_string();
               click(shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_OK));
               return true;
             }});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("Ungültiges Intervall für Audioverpackung."), std::string::npos) << boxes.texts[0];
  EXPECT_NE(boxes.texts[0].find("zwischen 1 und 30 liegen"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(dialog_title, "Audioformat");
  EXPECT_NE(tag_shown.find("IMA"), std::string::npos) << tag_shown;
  EXPECT_NE(attributes_shown.find("22.050 kHz"), std::string::npos) << attributes_shown;
  // The tone from SetUp is 44.1 kHz stereo with 16 bits. The 22050 Hz, the single channel and the
  // ADPCM codec found here therefore come from the dialog and not from the source.
  const std::string audio = audio_of(out);
  EXPECT_TRUE(has_line(audio, "codec_name=adpcm_ima_wav")) << audio;
  EXPECT_TRUE(has_line(audio, "sample_rate=22050")) << audio;
  EXPECT_TRUE(has_line(audio, "channels=1")) << audio;
  // One second of sound at 10 frames a second spans 10 frames; with a packing of 2 frames that
  // makes 5 packets. Sound written in one piece would give fewer.
  EXPECT_GE(audio_packets(out), 5) << "the sound is not interleaved with the pictures";
  EXPECT_EQ(setting("Active_viohost_AVI", "Interleave"), "1");
  EXPECT_EQ(setting("Active_viohost_AVI", "PackAudio"), "2");
}

// The French build's second set of pages for a save with sound: "Avancé", "Compression" without preview or
// palette file, and "Audio", whose rate, channels and sample size are those of the sound saved.
TEST_F(ViohostSheetGui, TheFrenchBuildsAudioPageSetsTheSoundSaved) {
  using namespace aviplug;
  // Set before the sheet is made, so that its pages come up in French, and put back when the test
  // ends, so that the German tests are not affected.
  kx::testing::ScopedEnv french("KX_UI_LANGUAGE", "fr");
  const fs::path out = dir_ / "son.avi";
  std::vector<std::string> tabs;
  std::vector<int> checked_first;
  bool lite = false;
  std::string rate_label;
  // "pages=second" asks for the other set of pages. The ids of its controls are partly those of
  // the first set, but the audio choices are on a page of their own, index 2.
  const CommandRun r = sheet(KX_AVIPLUG_LIBRARY, out, 0, {"rate=10", "pages=second", "audio=" + sound_.string()},
                             {[&] { ASSERT_TRUE(pump_until([] { return sheet_book() != nullptr; })); },
                              [&] {
                                for (std::size_t i = 0; i < sheet_book()->GetPageCount(); ++i)
                                  tabs.push_back(sheet_book()->GetPageText(i).utf8_string());
                                ASSERT_EQ(tabs.size(), 3u);
                                // page_control gives null for a control the page does not have,
                                // which is how the lack of a preview and a palette file button is
                                // seen.
                                lite = page_control(1, kIdPreview) == nullptr && page_control(1, kIdLoadPal) == nullptr;
                                click_tab(2);
                                // Relies on the ids from kIdRate8000 to kIdBits16 being
                                // consecutive and all radio buttons of this page. Going upwards,
                                // it collects one choice per group: the rate, then the channels,
                                // then the sample size.
                                for (int id = kIdRate8000; id <= kIdBits16; ++id)
                                  if (page_control<wxRadioButton>(2, id)->GetValue()) checked_first.push_back(id);
                                rate_label = page_control(2, kIdRate11025)->GetLabel().utf8_string();
                                // Each click changes one group away from what was ticked first, so
                                // all three properties of the saved sound can be told from those
                                // of the source.
                                click(page_control(2, kIdRate22050));
                                click(page_control(2, kIdMono));
                                click(page_control(2, kIdBits8));
                                click(shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_OK));
                              }});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(tabs, (std::vector<std::string>{"Avancé", "Compression", "Audio"}));
  EXPECT_TRUE(lite);
  EXPECT_EQ(checked_first, (std::vector<int>{kIdRate44100, kIdStereo, kIdBits16}));  // the sound's own
  // The ampersand marks the access key and is part of the label as wxWidgets gives it back.
  EXPECT_EQ(rate_label, "&11.025 kHz");
  const std::string audio = audio_of(out);
  // An 8-bit sample size shows as pcm_u8, since 8-bit PCM in such a file is unsigned; 16 bits
  // would show as a signed format.
  EXPECT_TRUE(has_line(audio, "codec_name=pcm_u8")) << audio;
  EXPECT_TRUE(has_line(audio, "sample_rate=22050")) << audio;
  EXPECT_TRUE(has_line(audio, "channels=1")) << audio;
}

// Without a compressor the data type is the depth of the frames saved; the common palette is for 8 bits only.
TEST_F(ViohostSheetGui, TheDataTypeIsTheDepthSaved) {
  using namespace aviplug;
  const fs::path out = dir_ / "sixteen.avi";
  // Starts as true, the opposite of what is expected, so a step that stops early cannot pass the
  // check.
  bool palette_at_16 = true;
  const CommandRun r = sheet(KX_AVIPLUG_LIBRARY, out, 0, {},
                             {[&] { ASSERT_TRUE(pump_until([] { return sheet_book() != nullptr; })); },
                              [&] {
                                click_tab(1);
                                wheel_to(page_control<wxChoice>(1, kIdDataType), "16-Bit RGB");
                                // Read after the data type was changed, because it is that choice
                                // which disables the box; at the page's first state the other
                                // tests find it ticked.
                                palette_at_16 = page_control(1, kIdUseCommPal)->IsEnabled();
                                click(shown_window<wxDialog>(kSheetTitle)->FindWindow(wxID_OK));
                              }});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(palette_at_16);
  const std::string video = probe(out, "stream=codec_name,pix_fmt");
  EXPECT_TRUE(has_line(video, "codec_name=rawvideo")) << video;
  // The 16-bit type stores five bits for each colour and leaves one bit unused, which ffprobe
  // names rgb555le; a 5-6-5 layout would be reported as rgb565le.
  EXPECT_TRUE(has_line(video, "pix_fmt=rgb555le")) << video;
  EXPECT_EQ(setting("Active_viohost_AVI", "OutBits"), "1");
}

}  // namespace
