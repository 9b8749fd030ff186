// The title editor's output commands from its File menu, in one process under the test's display: every
// picture format, a ten-frame sequence, a GIF animation and AVI video in two codecs written through the
// menus and their dialogs and read back by outside programs; Esc during a sequence; the option values in
// the profile; texture and background images read through the open dialog; Dimensions; printing to PDF.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/print.h>
#include <wx/spinctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <thread>

#include "editor/app/tests/gui_harness.h"
#include "editor/app/tests/page_readback.h"
#include "editor/app/wx/attribute_pages_wx.h"
#include "editor/app/wx/main_frame_wx.h"
#include "editor/app/wx/output_commands_wx.h"
#include "editor/app/wx/title_document_wx.h"
#include "editor/app/wx/title_forge_app_wx.h"
#include "editor/app/wx/title_printout_wx.h"
#include "editor/app/wx/title_view_adapter_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/document/undo_commands.h"
#include "editor/export/dimensions_values.h"
#include "editor/export/export_commands.h"
#include "editor/export/image_loading.h"
#include "editor/export/wx/dimensions_dialog_wx.h"
#include "editor/export/wx/save_dialogs_wx.h"
#include "engine/support/message_box.h"
#include "platform/testing/crafted_files.h"
#include "platform/testing/test_support.h"

namespace editor::wxui {
namespace {

namespace fs = std::filesystem;
using namespace editor::exporting;

using gui::app;
using gui::current_view;
using gui::pump;
using gui::wait_for_picture;

// Boxes are recorded, never shown; a question is answered "Yes".
gui::RecordingBoxes& boxes() {
  static gui::RecordingBoxes b(engine::kIdYes);
  return b;
}

// The application of the test, its boxes answered here.
TitleForgeApp& start() {
  TitleForgeApp& a = app();
  engine::SetMessageBoxSink(&boxes());
  return a;
}

CTitleForgeDoc& document() { return static_cast<TitleDocument*>(current_view()->GetDocument())->core(); }

// The answers to the modal dialogs a command shows, in order. An answer gets the dialog on top once it is
// shown; it gives false while it waits for the dialog (it is asked again), true when it has answered.
class DialogScript : public wxTimer {
 public:
  using Answer = std::function<bool(wxDialog&)>;
  explicit DialogScript(std::vector<Answer> answers) : answers_(answers.begin(), answers.end()) { Start(20); }
  bool done() const { return answers_.empty(); }

  // Each tick looks at the dialog on top; the timer leaves the modal loops free to end between ticks.
  void Notify() override {
    if (answers_.empty()) return Stop();
    wxDialog* top = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsModal() && d->IsShown()) top = d;
    if (top != nullptr && answers_.front()(*top)) answers_.pop_front();
    if (answers_.empty()) Stop();
  }

 private:
  std::deque<Answer> answers_;
};

template <typename T>
T* control(wxWindow& dialog, int id) {
  return dynamic_cast<T*>(dialog.FindWindow(id));
}

// Presses a button of a dialog as the control would report it.
void press(wxWindow& dialog, int id) {
  wxWindow* button = dialog.FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

void check(wxWindow& dialog, int id, bool on) {
  auto* box = control<wxCheckBox>(dialog, id);
  ASSERT_NE(box, nullptr) << id;
  box->SetValue(on);
}

void spin(wxWindow& dialog, int id, int value) {
  auto* s = control<wxSpinCtrl>(dialog, id);
  ASSERT_NE(s, nullptr) << id;
  s->SetValue(value);
}

// The answer of a save dialog: its panel set by `panel`, the file name typed, OK.
DialogScript::Answer save_as(const fs::path& file, std::function<void(wxDialog&)> panel = {}) {
  return [file, panel](wxDialog& d) {
    auto* save = dynamic_cast<SaveOptionsDialog*>(&d);
    if (save == nullptr) return false;
    if (panel) panel(d);
    save->fileEdit()->SetValue(wxString::FromUTF8(file.string()));
    press(d, wxID_OK);
    return true;
  };
}

// Chooses a menu command, as the menu does from the event loop, and answers its dialogs; true when every
// answer was used.
bool run_command(int command, std::vector<DialogScript::Answer> answers) {
  DialogScript script(std::move(answers));
  bool finished = false;
  wxTheApp->CallAfter([command, &finished] {
    wxCommandEvent e(wxEVT_MENU, ToolkitCommandId(command));
    app().mainFrame()->GetEventHandler()->ProcessEvent(e);
    finished = true;
  });
  for (int waited = 0; !finished && waited < 120000; waited += 50) pump(50);
  EXPECT_TRUE(finished) << command;
  pump(100);
  return script.done();
}

kx::testing::RunResult run(const std::vector<std::string>& argv) { return kx::testing::run(argv); }

std::string identify(const fs::path& file) {
  const auto r = run({"identify", "-format", "%m %w %h\n", file.string()});
  return r.status == 0 ? r.output : "failed: " + r.output;
}

std::string ffprobe(const fs::path& file, const std::string& entries) {
  return run({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries", entries, "-of",
              "default=noprint_wrappers=1", file.string()})
      .output;
}

fs::path files_dir() {
  static const fs::path dir = [] {
    fs::path d = kx::testing::output_path("files");
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The picture size through the Dimensions dialog, in pixels.
void set_picture_size_in_pixels(int width, int height) {
  const bool answered = run_command(kCmdDimensions, {[&](wxDialog& d) {
                                      if (dynamic_cast<DimensionsDialog*>(&d) == nullptr) return false;
                                      auto* unit = control<wxChoice>(d, kIdDimUnit);
                                      unit->SetSelection(kUnitPixels);
                                      wxCommandEvent chosen(wxEVT_CHOICE, kIdDimUnit);
                                      chosen.SetInt(kUnitPixels);
                                      chosen.SetEventObject(unit);
                                      unit->GetEventHandler()->ProcessEvent(chosen);
                                      control<wxTextCtrl>(d, kIdDimWidth)->SetValue(std::to_string(width));
                                      control<wxTextCtrl>(d, kIdDimHeight)->SetValue(std::to_string(height));
                                      press(d, wxID_OK);
                                      return true;
                                    }});
  EXPECT_TRUE(answered);
  pump(200);
}

// A title whose last key frame is moved, ten frames long.
void make_animation() {
  CTitleForgeDoc& doc = document();
  gui::send_command(kCmdLastFrame);
  ASSERT_EQ(doc.current, &doc.lastFrame);
  doc.current->position[0] = 2.0f;
  gui::send_command(kCmdFirstFrame);
  doc.settings.frameCount = 10;
}

void StartsAndTakesASmallPictureSize() {
  TitleForgeApp& a = start();
  ASSERT_NE(a.mainFrame(), nullptr);
  TitleViewAdapter* view = current_view();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(wait_for_picture(view, 0));
  // The File menu carries the entries.
  wxMenuBar* bar = a.mainFrame()->GetMenuBar();
  for (int command :
       {kCmdSaveBmp, kCmdSaveGif, kCmdSaveJpeg, kCmdSaveTga, kCmdSaveGifAnimation, kCmdSaveVideo, kCmdDimensions})
    EXPECT_NE(bar->FindItem(ToolkitCommandId(command)), nullptr) << command;
  EXPECT_EQ(bar->FindItem(ToolkitCommandId(kCmdSaveBmp))->GetItemLabel(), "&BMP File...");
  EXPECT_NE(bar->FindItem(wxID_PRINT), nullptr);
  EXPECT_NE(bar->FindItem(kIdLoadTexture), nullptr);

  set_picture_size_in_pixels(160, 60);
  EXPECT_EQ(view->logic()->pictureWidth, 160);
  EXPECT_EQ(view->logic()->pictureHeight, 60);
  ASSERT_NE(view->logic()->renderer(), nullptr);
  EXPECT_EQ(view->logic()->renderer()->Width(), 160);
  EXPECT_EQ(a.state().output.unit, kUnitPixels);
}

void WritesEachPictureFormat() {
  const fs::path dir = files_dir();
  // BMP, with a file already there that the export replaces after the question.
  { std::ofstream(dir / "title.bmp") << "old"; }
  ASSERT_TRUE(run_command(kCmdSaveBmp, {save_as(dir / "title.bmp")}));
  EXPECT_EQ(identify(dir / "title.bmp"), "BMP3 160 60\n");
  ASSERT_FALSE(boxes().texts.empty());
  EXPECT_NE(boxes().texts.back().find("already exists"), std::string::npos);

  // JPEG: baseline, quality 65; the name is typed without its extension.
  ASSERT_TRUE(run_command(kCmdSaveJpeg, {save_as(dir / "title", [](wxDialog& d) {
                            check(d, kIdProgressive, false);
                            spin(d, kIdQuality, 65);
                            control<wxChoice>(d, kIdSubsampling)->SetSelection(1);
                          })}));
  ASSERT_TRUE(fs::exists(dir / "title.jpg"));
  EXPECT_EQ(run({"djpeg", "-outfile", (dir / "title.ppm").string(), (dir / "title.jpg").string()}).status, 0);
  EXPECT_EQ(identify(dir / "title.ppm"), "PPM 160 60\n");
  const std::string exif =
      run({"exiftool", "-s", "-EncodingProcess", "-ImageSize", (dir / "title.jpg").string()}).output;
  EXPECT_NE(exif.find("Baseline DCT"), std::string::npos) << exif;
  EXPECT_NE(exif.find("160x60"), std::string::npos) << exif;

  // GIF: 64 colours, transparent, interlaced.
  ASSERT_TRUE(run_command(kCmdSaveGif, {save_as(dir / "title.gif", [](wxDialog& d) {
                            check(d, kIdTransparent, true);
                            check(d, kIdInterlace, true);
                            spin(d, kIdColours, 64);
                          })}));
  const std::string gif = run({"giftext", (dir / "title.gif").string()}).output;
  EXPECT_NE(gif.find("Screen Size - Width = 160, Height = 60"), std::string::npos) << gif;
  EXPECT_NE(gif.find("Image is Interlaced"), std::string::npos) << gif;
  EXPECT_NE(run({"gifsicle", "--info", (dir / "title.gif").string()}).output.find("transparent"), std::string::npos);

  // Targa with alpha.
  ASSERT_TRUE(
      run_command(kCmdSaveTga, {save_as(dir / "title.tga", [](wxDialog& d) { check(d, kIdTransparent, true); })}));
  EXPECT_EQ(identify(dir / "title.tga"), "TGA 160 60\n");
  EXPECT_EQ(run({"identify", "-format", "%[channels]", (dir / "title.tga").string()}).output, "srgba");
}

void WritesSequencesAnimationsAndVideo() {
  const fs::path dir = files_dir();
  make_animation();
  // Ten BMP files, one per frame.
  ASSERT_TRUE(run_command(kCmdSaveBmp, {save_as(dir / "seq.bmp", [](wxDialog& d) { check(d, kIdSequence, true); })}));
  for (int i = 0; i < 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "seq%05d.bmp", i);
    EXPECT_EQ(identify(dir / name), "BMP3 160 60\n") << name;
  }
  EXPECT_FALSE(fs::exists(dir / "seq00010.bmp"));
  // The frames differ: the title moves.
  EXPECT_NE(run({"compare", "-metric", "AE", (dir / "seq00000.bmp").string(), (dir / "seq00009.bmp").string(), "null:"})
                .output,
            "0");

  // A GIF animation of every frame (the last key frame differs from the first), delay 7.
  ASSERT_TRUE(run_command(kCmdSaveGifAnimation, {save_as(dir / "anim.gif", [](wxDialog& d) {
                            check(d, kIdInterlace, false);
                            spin(d, kIdDelay, 7);
                            spin(d, kIdColours, 32);
                          })}));
  const std::string info = run({"gifsicle", "--info", (dir / "anim.gif").string()}).output;
  EXPECT_NE(info.find("10 images"), std::string::npos) << info;
  EXPECT_NE(info.find("delay 0.07s"), std::string::npos) << info;

  // AVI video in two codecs at 12.5 frames per second.
  for (const auto& [codec, description] :
       {std::pair<std::string, std::string>{"mjpeg", "Motion JPEG"}, {"msvideo1", "Microsoft Video 1"}}) {
    const fs::path file = dir / (codec + ".avi");
    auto avi = [file](wxDialog& d) {
      auto* dlg = dynamic_cast<AviSaveDialog*>(&d);
      if (dlg == nullptr) return false;
      dlg->rateBox()->SetValue("12.5");
      dlg->fileEdit()->SetValue(wxString::FromUTF8(file.string()));
      press(d, wxID_OK);
      return true;
    };
    auto compressor = [description](wxDialog& d) {
      if (dynamic_cast<CompressorDialog*>(&d) == nullptr) return false;
      wxChoice* list = nullptr;
      for (wxWindow* w : d.GetChildren())
        if (auto* c = dynamic_cast<wxChoice*>(w)) list = c;
      if (list == nullptr) return false;
      list->SetSelection(list->FindString(description));
      press(d, wxID_OK);
      return true;
    };
    ASSERT_TRUE(run_command(kCmdSaveVideo, {avi, compressor})) << codec;
    const std::string probe = ffprobe(file, "stream=codec_name,width,height,r_frame_rate,nb_read_frames");
    EXPECT_NE(probe.find("codec_name=" + codec), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=160"), std::string::npos) << probe;
    EXPECT_NE(probe.find("r_frame_rate=25/2"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_frames=10"), std::string::npos) << probe;
    const auto decode = run({"ffmpeg", "-v", "error", "-i", file.string(), "-f", "null", "-"});
    EXPECT_EQ(decode.status, 0) << decode.output;
    EXPECT_EQ(decode.output, "") << codec;
  }
}

// Presses Esc over the main window once `file` is whole, so the key comes while a sequence is being
// written however fast its pictures are drawn.
void press_escape_once_written(const fs::path& file) {
  const wxRect r = app().mainFrame()->GetScreenRect();
  const std::string x = std::to_string(r.x + r.width / 2), y = std::to_string(r.y + r.height / 2);
  const std::string name = file.string();
  const char* argv[] = {"sh",
                        "-c",
                        "xdotool mousemove \"$1\" \"$2\"; i=0;"
                        " while [ ! -e \"$3\" ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done;"
                        " xdotool search --name '^ZINNIA 3D' windowfocus --sync key Escape",
                        "sh",
                        x.c_str(),
                        y.c_str(),
                        name.c_str(),
                        nullptr};
  wxExecute(argv, wxEXEC_ASYNC);
}

// Esc pressed on the keyboard while a sequence is written: the export stops after the picture in hand,
// the files written are whole, a file of a later frame that was there before is untouched, and no
// partial file is left.
void EscStopsASequenceLeavingWholeFiles() {
  const fs::path dir = files_dir() / "esc";
  fs::create_directories(dir);
  { std::ofstream(dir / "esc00999.tga") << "kept"; }
  TitleForgeApp& a = app();
  CTitleForgeDoc& doc = document();
  doc.settings.frameCount = 1000;
  a.state().quality.SetOutputQuality(5);
  set_picture_size_in_pixels(400, 150);
  // The window has the keyboard focus; Esc comes from the keyboard once the export runs.
  a.mainFrame()->Raise();
  a.mainFrame()->SetFocus();
  current_view()->canvas()->SetFocus();
  pump(200);
  const fs::path third = dir / "esc00002.tga";
  ASSERT_TRUE(run_command(kCmdSaveTga, {save_as(dir / "esc.tga", [&third](wxDialog& d) {
                            check(d, kIdSequence, true);
                            check(d, kIdTransparent, false);
                            press_escape_once_written(third);
                          })}));
  std::vector<fs::path> written;
  for (const auto& entry : fs::directory_iterator(dir)) written.push_back(entry.path());
  int pictures = 0;
  for (const fs::path& p : written) {
    const std::string name = p.filename().string();
    EXPECT_FALSE(name.starts_with(".")) << "partial file left: " << name;
    if (name == "esc00999.tga") continue;
    ++pictures;
    EXPECT_EQ(identify(p), "TGA 400 150\n") << name;
  }
  EXPECT_GE(pictures, 1);
  EXPECT_LT(pictures, 999) << "the export was not stopped";
  std::ifstream kept(dir / "esc00999.tga");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "kept");
  doc.settings.frameCount = 10;
  a.state().quality.SetOutputQuality(a.state().quality.displayLevel());
  set_picture_size_in_pixels(160, 60);
}

// What the dialogs chose is in the profile under the program's keys, as another program reads it.
void OptionsReachTheProfile() {
  const fs::path profile = kx::testing::output_path("settings") / app().state().profile;
  ASSERT_TRUE(fs::exists(profile)) << profile;
  const char* script =
      "import configparser, sys\n"
      "c = configparser.ConfigParser(strict=False, interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "s = c['RenderSetting']\n"
      "print(' '.join(k + '=' + s[k] for k in sorted(s)))\n";
  const auto r = run({"python3", "-c", script, profile.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* pair :
       {"JpgQality=65", "JpgProgressive=0", "JpgSubsampling=1", "GifColors=32", "GifInterlace=0", "GifDelay=7",
        "ImageTransparent=0", "ImageSequence=1", "AviRate=12500", "AviScale=1000", "Unit=2"})
    EXPECT_NE((" " + r.output).find(std::string(" ") + pair), std::string::npos) << pair << " in " << r.output;
  EXPECT_EQ(r.output.find("JpgQuality"), std::string::npos) << r.output;
}

wxImage screenshot(const std::string& name) {
  current_view()->canvas()->Refresh();
  return gui::screenshot(name, current_view()->canvas());
}

// Sends a command event from a window (a menu command of the frame, or a click of a page's button) from
// the event loop, while the open dialog is answered with `file`; true when it was.
bool open_with(wxWindow* source, wxEventType type, int id, const fs::path& file) {
  gui::OpenDialogScript script(file);
  bool finished = false;
  wxTheApp->CallAfter([source, type, id, &finished] {
    wxCommandEvent e(type, id);
    e.SetEventObject(source);
    source->GetEventHandler()->ProcessEvent(e);
    finished = true;
  });
  for (int waited = 0; !finished && waited < 20000; waited += 50) pump(50);
  EXPECT_TRUE(finished);
  pump(100);
  return script.chosen();
}

void TextureAndBackgroundImagesChangeThePicture() {
  const fs::path dir = files_dir();
  set_picture_size_in_pixels(320, 120);
  // Red and yellow squares, 24 bits per pixel.
  ASSERT_EQ(run({"convert", "-size", "64x64", "xc:red", "-fill", "yellow", "-draw", "rectangle 0,0 31,31", "-draw",
                 "rectangle 32,32 63,63", "-type", "TrueColor", "BMP3:" + (dir / "texture.bmp").string()})
                .status,
            0);
  ASSERT_EQ(run({"convert", "-size", "320x120", "gradient:orange-navy", (dir / "background.jpg").string()}).status, 0);
  CTitleForgeDoc& doc = document();
  const wxImage before = screenshot("before.png");

  ASSERT_TRUE(open_with(app().mainFrame(), wxEVT_MENU, kIdLoadTexture, dir / "texture.bmp"));
  EXPECT_EQ(doc.current->texture.width, 64);
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.back();
  const wxImage textured = screenshot("textured.png");
  EXPECT_GT(gui::differing_pixels(before, textured), 320 * 120 / 20);

  // The background page's button, on the page shown in the PresetShelf bar.
  gui::show_attribute_page(*app().mainFrame());
  ASSERT_TRUE(app().mainFrame()->SelectAttribPage(136));
  pump(200);
  wxWindow* button = app().mainFrame()->AttributePanel()->control(kIdLoadBackground);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsShownOnScreen());
  ASSERT_TRUE(open_with(button, wxEVT_BUTTON, kIdLoadBackground, dir / "background.jpg"));
  EXPECT_EQ(doc.current->backgroundImage.width, 320);
  EXPECT_EQ(doc.current->backgroundImageOn, 1);
  const wxImage background = screenshot("background.png");
  // The background fills the picture around the letters.
  EXPECT_GT(gui::differing_pixels(textured, background), 320 * 120 / 3);
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.back();

  // An undo takes the background image back.
  wxCommandEvent undo(wxEVT_MENU, kIdUndo);
  app().mainFrame()->GetEventHandler()->ProcessEvent(undo);
  EXPECT_EQ(doc.current->backgroundImageOn, 0);
}

// The peak of the resident memory since the last reset_peak_memory(), in KB.
void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }
long peak_memory_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A JPEG of some 700 bytes whose header claims 16383 x 16383 pixels, picked with the texture page's button:
// it is refused with the reader's message before 768 MB of pixels are made for it, and the title keeps the
// texture it had.
void ATextureWhoseBytesCannotHoldItsPictureIsRefusedCheaply() {
  const fs::path dir = files_dir();
  ASSERT_EQ(run({"convert", "-size", "64x64", "gradient:red-blue", (dir / "small.jpg").string()}).status, 0);
  auto bytes = kx::testing::read_bytes(dir / "small.jpg");
  ASSERT_TRUE(kx::testing::jpeg_claiming(bytes, 16383, 16383));
  const fs::path claims = dir / "claims.jpg";
  kx::testing::write_bytes(claims, bytes);

  CTitleForgeDoc& doc = document();
  const title::ImageBuffer texture_before = doc.current->texture;
  const bool could_undo = CanUndo(doc);
  gui::show_attribute_page(*app().mainFrame());
  ASSERT_TRUE(app().mainFrame()->SelectAttribPage(137));
  pump(200);
  wxWindow* button = app().mainFrame()->AttributePanel()->control(kIdLoadTexture);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsShownOnScreen());
  boxes().texts.clear();
  reset_peak_memory();
  const long before_kb = peak_memory_kb();
  gui::OpenDialogScript script(claims);
  wxUIActionSimulator input;
  input.MouseMove(button->GetScreenRect().GetPosition() + button->GetScreenRect().GetSize() / 2);
  pump(100);
  input.MouseClick();
  for (int waited = 0; boxes().texts.empty() && waited < 20000; waited += 50) pump(50);
  EXPECT_TRUE(script.chosen());
  ASSERT_EQ(boxes().texts.size(), 1u);
  EXPECT_EQ(boxes().texts[0], "ZINNIA 3D does not support the compression feature in " + claims.string() + ".");
  EXPECT_LT(peak_memory_kb() - before_kb, 100 * 1024) << "KB at the peak of the read";
  EXPECT_TRUE(doc.current->texture.shares_pixels_with(texture_before));
  EXPECT_EQ(CanUndo(doc), could_undo);
  boxes().texts.clear();
}

// "-pt title printer" with a PDF file as the printer: one page, the title at its extent (6 by 2 inches)
// centred across the page, its top 20 mm below the page's top edge.
void PrintsToAPdfFileFromTheCommandLine() {
  const fs::path dir = files_dir();
  const bool answered = run_command(kCmdDimensions, {[&](wxDialog& d) {
                                      if (dynamic_cast<DimensionsDialog*>(&d) == nullptr) return false;
                                      auto* unit = control<wxChoice>(d, kIdDimUnit);
                                      unit->SetSelection(kUnitInches);
                                      wxCommandEvent chosen(wxEVT_CHOICE, kIdDimUnit);
                                      chosen.SetInt(kUnitInches);
                                      chosen.SetEventObject(unit);
                                      unit->GetEventHandler()->ProcessEvent(chosen);
                                      control<wxTextCtrl>(d, kIdDimWidth)->SetValue("6");
                                      control<wxTextCtrl>(d, kIdDimHeight)->SetValue("2");
                                      press(d, wxID_OK);
                                      return true;
                                    }});
  ASSERT_TRUE(answered);
  pump(300);
  CTitleForgeDoc& doc = document();
  EXPECT_EQ(doc.current->extentX, 15240);
  EXPECT_EQ(doc.current->extentY, 5080);
  const fs::path title = dir / "print.z3d";
  ASSERT_TRUE(current_view()->GetDocument()->OnSaveDocument(wxString::FromUTF8(title.string())));

  const fs::path pdf = dir / "print.pdf";
  const auto printed = run({KX_BINARY_DIR "/editor/titleforge", "-pt", title.string(), pdf.string()});
  EXPECT_EQ(printed.status, 0) << printed.output;
  const std::string info = run({"pdfinfo", pdf.string()}).output;
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  std::smatch size;
  ASSERT_TRUE(std::regex_search(info, size, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"))) << info;
  const double pageW = std::stod(size[1]), pageH = std::stod(size[2]);

  // At 72 dpi a pixel is a point: the picture's box among the white page.
  ASSERT_EQ(run({"pdftoppm", "-r", "72", "-png", "-singlefile", pdf.string(), (dir / "print").string()}).status, 0);
  wxImage page((dir / "print.png").string(), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(page.IsOk());
  int left = page.GetWidth(), right = -1, top = page.GetHeight(), bottom = -1;
  for (int y = 0; y < page.GetHeight(); ++y)
    for (int x = 0; x < page.GetWidth(); ++x)
      if (page.GetRed(x, y) + page.GetGreen(x, y) + page.GetBlue(x, y) < 600) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "blank page";
  const double mm = 72 / 25.4;
  EXPECT_NEAR(right - left + 1, 6 * 72, 2);
  EXPECT_NEAR(bottom - top + 1, 2 * 72, 2);
  EXPECT_NEAR((left + right + 1) / 2.0, pageW / 2, 1.5);
  EXPECT_NEAR(top, 20 * mm, 1.5);
  EXPECT_LT(bottom, pageH);
}

// File > Print Preview shows the page in the toolkit's preview frame.
void PreviewShowsThePage() {
  bool finished = false;
  wxTheApp->CallAfter([&finished] {
    wxCommandEvent e(wxEVT_MENU, wxID_PREVIEW);
    app().mainFrame()->GetEventHandler()->ProcessEvent(e);
    finished = true;
  });
  for (int waited = 0; !finished && waited < 10000; waited += 50) pump(50);
  pump(500);
  wxPreviewFrame* preview = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* f = dynamic_cast<wxPreviewFrame*>(w)) preview = f;
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->IsShown());
  const auto png = kx::testing::output_path("preview.png");
  EXPECT_EQ(run({"import", "-window", "root", png.string()}).status, 0);
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.back();
  preview->Close(true);
  pump(300);
}

TEST(OutputCommandsGui, ImagesAndPrinting) {
  TitleViewAdapter* view = (start(), current_view());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(wait_for_picture(view, 0));
  TextureAndBackgroundImagesChangeThePicture();
  if (HasFatalFailure()) return;
  ATextureWhoseBytesCannotHoldItsPictureIsRefusedCheaply();
  if (HasFatalFailure()) return;
  PrintsToAPdfFileFromTheCommandLine();
  if (HasFatalFailure()) return;
  PreviewShowsThePage();
}

TEST(OutputCommandsGui, ExportsEveryFormatFromTheFileMenu) {
  ASSERT_TRUE(kx::testing::have_program("xdotool")) << "xdotool missing: run scripts/install-deps.sh";
  StartsAndTakesASmallPictureSize();
  if (HasFatalFailure()) return;
  WritesEachPictureFormat();
  if (HasFatalFailure()) return;
  WritesSequencesAnimationsAndVideo();
  if (HasFatalFailure()) return;
  EscStopsASequenceLeavingWholeFiles();
  if (HasFatalFailure()) return;
  OptionsReachTheProfile();
}

}  // namespace
}  // namespace editor::wxui
