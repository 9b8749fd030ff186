/*
 * Drives the real wx dialogs on a display: each test builds a dialog, changes controls found by
 * their ids, calls Accept and compares the values it stored. The fixture starts the wx application
 * for the suite, empties the list of toolkit complaints before each test and fails the test if any
 * came in. Dialogs shown without a modal loop are driven directly, while modal ones are answered
 * by a callback queued before they open. Two tests take screenshots with the import command, and
 * the last one reads its picture back to see what was painted.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include "editor/export/tests/export_fixture.h"
#include "editor/export/wx/control_help_wx.h"
#include "editor/export/wx/dimensions_dialog_wx.h"
#include "editor/export/wx/save_dialogs_wx.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"
#include "platform/vfw/compressor_choice.h"

using namespace exporttest;

namespace {

// The toolkit's complaints (criticals and warnings) while the tests' dialogs live: a squeezed control or a
// negative allocation shows here before it shows on screen. The writer is the process's one log writer.
std::string& toolkit_complaints() {
  static std::string text;
  return text;
}

GLogWriterOutput record_complaint(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
    std::string domain, message;
    for (gsize i = 0; i < count; ++i) {
      const std::string key = fields[i].key;
      // GLib marks a null-terminated string with a length of -1. A field with an explicit length
      // need not end in a null, so it is not read as a C string.
      if (fields[i].length >= 0) continue;
      if (key == "GLIB_DOMAIN") domain = static_cast<const char*>(fields[i].value);
      if (key == "MESSAGE") message = static_cast<const char*>(fields[i].value);
    }
    toolkit_complaints() += domain + ": " + message + "\n";
  }
  // The message still goes to GLib's default writer, so it also appears in the test's output.
  return g_log_writer_default(level, fields, count, data);
}

class SaveDialogsGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // GLib allows g_log_set_writer_func only once in a process. The static keeps a second run of
    // the suite's setup from calling it again.
    static const bool writer = (g_log_set_writer_func(record_complaint, nullptr, nullptr), true);
    (void)writer;
    ASSERT_TRUE(kx::testing::start_wx_app({.name = "export_gui_test", .image_handlers = true}));
  }
  void SetUp() override { toolkit_complaints().clear(); }
  void TearDown() override {
    // Destroy only queues a top-level window for deletion. Handling the pending events deletes it
    // here, so complaints raised while it is torn down are still counted against this test.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(toolkit_complaints(), "");
  }
  RecordingBoxes boxes;
};

template <typename T>
T* control(wxWindow* w, int id) {
  return dynamic_cast<T*>(w->FindWindow(id));
}

// Cancels the modal dialog as soon as its loop runs.
void cancel_when_shown() {
  // Queued while no dialog exists yet, the callback first runs when the dialog's own loop handles
  // pending events. It has to be queued before the call that opens the dialog, as that call does
  // not return until the dialog is answered.
  wxTheApp->CallAfter([] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) d->EndModal(wxID_CANCEL);
  });
}

}  // namespace

TEST_F(SaveDialogsGui, GifPanelsCheckRangesAndRestoreDefaults) {
  for (bool animation : {false, true}) {
    // The animation starts with a delay and no sequence choice, the single picture with the
    // reverse. The delay field and the sequence box checked below follow from this pair, and only
    // one of them is present.
    GifDialogValues start{0, 0, 0, 100, animation ? 20 : kNoDelay, animation ? kNoSequence : 1};
    auto* d = new GifSaveDialog(nullptr, animation ? GifAnimationSaveSetup() : GifSaveSetup(), start);
    d->Show();
    EXPECT_EQ(d->GetTitle(), animation ? "Save As GIF Animation File" : "Save As GIF File");
    auto* colours = control<wxSpinCtrl>(d, kIdColours);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetValue(), 100);
    EXPECT_EQ(control<wxSpinCtrl>(d, kIdDelay) != nullptr, animation);
    EXPECT_EQ(control<wxCheckBox>(d, kIdSequence) != nullptr, !animation);
    d->SetPath((kx::testing::output_dir() / (animation ? "anim" : "one")).string());
    // Several rounds of event handling let the dialog be laid out and painted before the
    // screenshot. That picture is for a person to look at; no check reads it.
    for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
    kx::testing::run(
        {"import", "-window", "root", kx::testing::output_path(animation ? "gif_animation.png" : "gif.png").string()});

    // One below the lower limit: the control itself takes 15, so the refusal has to come from
    // Accept.
    colours->SetValue(15);
    EXPECT_FALSE(d->Accept());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Please enter an integer between 16 and 256.");
    colours->SetValue(257);
    EXPECT_FALSE(d->Accept());
    colours->SetValue(16);
    EXPECT_TRUE(d->Accept());
    EXPECT_EQ(d->values().colours, 16);
    EXPECT_EQ(d->path().substr(d->path().size() - 4), ".gif");  // default extension added

    // The fields now hold 16 colours and cleared boxes, and the path is still set, so the button's
    // values can be accepted at once.
    d->PressDefault();
    EXPECT_TRUE(d->Accept());
    EXPECT_EQ(d->values(), animation ? (GifDialogValues{1, 0, 0, 32, 10, kNoSequence})
                                     : (GifDialogValues{1, 1, 1, 236, kNoDelay, 1}));
    // The recorder lives for the whole test. Without this the animation pass would find the texts
    // of the first pass and fail its count of one.
    boxes.texts.clear();
    d->Destroy();
  }
}

TEST_F(SaveDialogsGui, JpegTgaAndBmpPanels) {
  auto* j = new JpegSaveDialog(nullptr, JpegSaveSetup(), JpegDialogValues{0, 0, 50, kNoSequence});
  j->Show();
  EXPECT_FALSE(control<wxCheckBox>(j, kIdSequence)->IsEnabled());  // no animation: not offered
  auto* list = control<wxChoice>(j, kIdSubsampling);
  ASSERT_EQ(list->GetCount(), 3u);
  EXPECT_EQ(list->GetString(0), "None");
  control<wxSpinCtrl>(j, kIdQuality)->SetValue(101);
  j->SetPath(kx::testing::output_path("q").string());
  EXPECT_FALSE(j->Accept());
  // The default quality of 80 replaces the refused 101, so the same dialog is accepted without any
  // other change.
  j->PressDefault();
  EXPECT_TRUE(j->Accept());
  EXPECT_EQ(j->values(), (JpegDialogValues{1, 2, 80, kNoSequence}));
  j->Destroy();

  auto* t = new TgaSaveDialog(nullptr, TgaSaveSetup(), TgaDialogValues{1, 0});
  t->Show();
  // Both boxes are turned from their starting values, {1, 0} to {0, 1}, so a dialog that merely
  // returned what it was given would fail.
  control<wxCheckBox>(t, kIdSequence)->SetValue(true);
  control<wxCheckBox>(t, kIdTransparent)->SetValue(false);
  t->SetPath(kx::testing::output_path("t.tga").string());
  EXPECT_TRUE(t->Accept());
  EXPECT_EQ(t->values(), (TgaDialogValues{0, 1}));
  t->Destroy();

  auto* b = new BmpSaveDialog(nullptr, BmpSaveSetup(), BmpDialogValues{0});
  b->Show();
  EXPECT_EQ(b->GetTitle(), "Save As BMP File");
  b->SetPath("");
  EXPECT_FALSE(b->Accept());  // no file name yet
  b->Destroy();
}

TEST_F(SaveDialogsGui, AviFrameRateAndCompressor) {
  auto* a = new AviSaveDialog(nullptr, 30000, 1001);
  a->Show();
  EXPECT_EQ(a->rateBox()->GetValue(), "29.97");
  EXPECT_EQ(a->rateBox()->GetCount(), 10u);
  a->EditRate("12.5");
  EXPECT_EQ(a->rate(), 12500);
  EXPECT_EQ(a->scale(), 1000);
  a->EditRate("31");
  EXPECT_EQ(a->rateBox()->GetValue(), "30");
  ASSERT_EQ(boxes.ids.size(), 1u);
  EXPECT_EQ(boxes.ids[0], 8033u);
  // The box now reads 30, but the stored pair is still the one of the last valid edit, 12.5 as
  // 12500 / 1000.
  EXPECT_EQ(a->rate(), 12500);
  a->Destroy();

  BITMAPINFOHEADER input;
  input.biWidth = 320;
  input.biHeight = 240;
  input.biPlanes = 1;
  input.biBitCount = 24;
  // 320 x 240 pixels of 3 bytes each. A row of 960 bytes is a multiple of four, so it needs no
  // padding.
  input.biSizeImage = 230400;
  auto* c =
      new CompressorDialog(nullptr, platform::vfw::ICMF_CHOOSE_DATARATE | platform::vfw::ICMF_CHOOSE_KEYFRAME, input);
  c->Show();
  platform::vfw::COMPVARS choice;
  // Needs at least one compressor for this input: the dialog selects the first in its list, and
  // with an empty list Store returns false.
  ASSERT_TRUE(c->Store(choice));
  EXPECT_NE(choice.fccHandler, 0u);
  EXPECT_EQ(choice.lDataRate, 0);  // no data rate chosen
  // Store picked a compressor into the structure, and the caller has to release it.
  platform::vfw::ICCompressorFree(&choice);
  c->Destroy();
}

TEST_F(SaveDialogsGui, ModalDialogsCloseWithCancel) {
  WxExportDialogs dialogs(nullptr);
  std::string path;
  GifDialogValues gif;
  // One call cancels one dialog, so it is repeated before every modal call. Without it the loop
  // would wait for a user and the test would hang.
  cancel_when_shown();
  EXPECT_FALSE(dialogs.SaveGif(GifSaveSetup(), gif, path));
  JpegDialogValues jpeg;
  cancel_when_shown();
  EXPECT_FALSE(dialogs.SaveJpeg(JpegSaveSetup(), jpeg, path));
  TgaDialogValues tga;
  cancel_when_shown();
  EXPECT_FALSE(dialogs.SaveTga(TgaSaveSetup(), tga, path));
  BmpDialogValues bmp;
  cancel_when_shown();
  EXPECT_FALSE(dialogs.SaveBmp(BmpSaveSetup(), bmp, path));
  std::int32_t rate = 15, scale = 1;
  cancel_when_shown();
  EXPECT_FALSE(dialogs.ChooseFile(path, rate, scale));
  // A cancelled dialog leaves the caller's variables as they were; the path is checked in the same
  // way at the end.
  EXPECT_EQ(rate, 15);
  BITMAPINFOHEADER input;
  input.biWidth = 320;
  input.biHeight = 240;
  input.biBitCount = 24;
  platform::vfw::COMPVARS choice;
  cancel_when_shown();
  EXPECT_FALSE(dialogs.ChooseCompressor(0, input, choice));
  EXPECT_TRUE(path.empty());
}

TEST_F(SaveDialogsGui, DimensionsDialog) {
  DimensionsInput in;
  in.screenWidth = 800;
  in.screenHeight = 600;
  // 15240 and 5080 are 6 and 2 inches at 2540 to the inch, and 576 and 192 are the same lengths at
  // 96 pixels to the inch. This gives the "6.000" and the "576" expected below.
  in.extentX = 15240;
  in.extentY = 5080;
  in.pixelWidth = 576;
  in.pixelHeight = 192;
  auto* d = new DimensionsDialog(nullptr, in, DisplayResolutionText(800, 600, 96));
  d->Show();
  auto* width = control<wxTextCtrl>(d, kIdDimWidth);
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->GetValue(), "6.000");
  EXPECT_FALSE(control<wxButton>(d, kIdDimBackground)->IsEnabled());
  d->ChooseUnit(kUnitPixels);
  EXPECT_EQ(width->GetValue(), "576");
  width->SetValue("0");
  EXPECT_FALSE(d->Accept());
  ASSERT_EQ(boxes.ids.size(), 1u);
  EXPECT_EQ(boxes.ids[0], kMsgSizeTooSmall);
  width->SetValue("300");
  EXPECT_TRUE(d->Accept());
  EXPECT_EQ(d->model().pixelWidth(), 300);
  d->Destroy();
}

TEST_F(SaveDialogsGui, HelpIdsOfTheControls) {
  auto* d = new JpegSaveDialog(nullptr, JpegSaveSetup(), JpegDialogValues{});
  EXPECT_EQ(HelpIdOf(d->FindWindow(kIdQuality)), kIdQuality);
  // wxID_OK is one of the toolkit's standard ids, so it maps to 0, which means no topic.
  EXPECT_EQ(HelpIdOf(d->FindWindow(wxID_OK)), 0);
  d->Destroy();
}

// The export holds the thread right after its dialog: what the dialog covered is painted again before that,
// so the screen shows the window under it, not the dialog's last picture.
TEST_F(SaveDialogsGui, TheAreaUnderAnAnsweredDialogIsRepaintedAtOnce) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "under", wxPoint(0, 0), wxSize(900, 700));
  frame->SetBackgroundColour(*wxRED);
  frame->Show();
  // Half a second for the frame to appear and turn red before the dialog covers it; otherwise
  // missing red could not be blamed on the repaint.
  for (int i = 0; i < 50; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
  WxExportDialogs dialogs(frame);
  wxRect covered;
  wxTheApp->CallAfter([&covered] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<GifSaveDialog*>(w); d != nullptr && d->IsModal()) {
        // Taken while the dialog is still on the screen, because it is destroyed before SaveGif
        // returns.
        covered = d->GetScreenRect();
        // Accept refuses an empty file name, so the path is set first.
        d->SetPath(kx::testing::output_path("covered").string());
        d->EndModal(d->Accept() ? wxID_OK : wxID_CANCEL);
      }
  });
  GifDialogValues values{0, 0, 0, 100, kNoDelay, 1};
  std::string path;
  {
    // The command runs inside the program's event loop.
    wxGUIEventLoop loop;
    // Makes this loop the active one, which the repaint after the dialog looks for with
    // wxEventLoopBase::GetActive.
    wxEventLoopActivator active(&loop);
    ASSERT_TRUE(dialogs.SaveGif(GifSaveSetup(), values, path));
  }
  // No event is handled from here on, as in an export.
  const auto png = kx::testing::output_path("covered.png");
  ASSERT_EQ(kx::testing::run({"import", "-window", "root", png.string()}).status, 0);
  wxImage shot(png.string(), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(shot.IsOk());
  ASSERT_FALSE(covered.IsEmpty());
  // Only the part that lies over the frame counts, drawn in by ten pixels on each side to keep
  // clear of borders.
  const wxRect inside = covered.Intersect(frame->GetScreenRect()).Deflate(10);
  ASSERT_FALSE(inside.IsEmpty());
  int red = 0, all = 0;
  // The screenshot is of the root window, so screen coordinates are used directly as pixel
  // positions. Every seventh pixel in both directions is enough for a share.
  for (int y = inside.y; y < inside.GetBottom(); y += 7)
    for (int x = inside.x; x < inside.GetRight(); x += 7, ++all)
      if (shot.GetRed(x, y) > 200 && shot.GetGreen(x, y) < 60 && shot.GetBlue(x, y) < 60) ++red;
  // More than nine tenths must be red: of 1000 samples at least 901.
  EXPECT_GT(red, all * 9 / 10) << red << " of " << all;
  // Destroyed and then handled at once, so the frame is gone before the fixture looks at the
  // complaints.
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
}
