// Every control of the editor's own dialogs driven as a user does under a window manager: the Dimensions
// dialog and the export dialogs (file name, Browse, each option, Default, OK, Cancel) and the video
// compressor, each opened from its menu item. What a row changes is read back from the written file
// (identify, giftext, gifsicle, exiftool, ffprobe) or from the settings the program keeps.
#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>

#include <filesystem>

#include "editor/app/tests/control_table.h"
#include "editor/app/wx/output_commands_wx.h"
#include "editor/export/dimensions_values.h"
#include "editor/export/export_commands.h"
#include "editor/export/save_dialog_values.h"
#include "editor/export/wx/dimensions_dialog_wx.h"
#include "editor/export/wx/save_dialogs_wx.h"

namespace editor::wxui {
namespace {

namespace fs = std::filesystem;
using namespace gui;
using namespace exporting;

// The dialogs, as places of the table.
constexpr int kDimensions = 401, kGif = 402, kJpeg = 403, kTga = 404, kBmp = 405, kAvi = 407, kCompressor = 408;
// The file row, the sequence check, OK and Cancel that every export dialog has from the one frame it is built on.
constexpr int kSaveFrame = 409;
// The controls without an id of their own, named by their label.
constexpr int kFileName = -1001, kBrowse = -1002, kCodecList = -1003, kCodecQuality = -1004, kKeyFrameCheck = -1005,
              kKeyFrameEvery = -1006, kDataRateCheck = -1007, kDataRate = -1008;
const std::map<std::string, int> kUnnamed = {{"File name:|wxTextCtrl", kFileName},
                                             {"Browse...|wxButton", kBrowse},
                                             {"Compressor:|wxChoice", kCodecList},
                                             {"Compression Quality:|wxSpinCtrl", kCodecQuality},
                                             {"Key Frame Every|wxCheckBox", kKeyFrameCheck},
                                             {"Key Frame Every|wxSpinCtrl", kKeyFrameEvery},
                                             {"Data Rate (KB/sec)|wxCheckBox", kDataRateCheck},
                                             {"Data Rate (KB/sec)|wxSpinCtrl", kDataRate}};

CMainFrame& frame() { return *app().mainFrame(); }
OutputSettings& output() { return app().state().output; }

fs::path file(const std::string& name) {
  static const fs::path dir = [] {
    const fs::path d = kx::testing::output_path("dialogs");
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir / name;
}
std::string run(const std::vector<std::string>& argv) { return kx::testing::run(argv).output; }

// The controls every dialog shown had, by its place: gathered while the rows run.
std::set<std::pair<int, int>>& seen_controls() {
  static std::set<std::pair<int, int>> seen;
  return seen;
}
void record_controls(wxWindow& dialog, int place) {
  std::string label;
  for (wxWindow* c : dialog.GetChildren()) {
    if (dynamic_cast<wxStaticText*>(c) != nullptr) {
      label = wxStripMenuCodes(c->GetLabel()).utf8_string();
      continue;
    }
    if (dynamic_cast<wxStaticBox*>(c) != nullptr || dynamic_cast<wxStaticLine*>(c) != nullptr) continue;
    const int id = c->GetId();
    const bool frame = dynamic_cast<SaveOptionsDialog*>(&dialog) != nullptr &&
                       (id == kIdSequence || id == wxID_OK || id == wxID_CANCEL || id < 0);
    if (id >= 0) {
      seen_controls().insert({frame ? kSaveFrame : place, id});
      continue;
    }
    if (auto* box = dynamic_cast<wxCheckBox*>(c)) label = box->GetLabelText().utf8_string();
    else if (auto* button = dynamic_cast<wxButton*>(c)) label = button->GetLabelText().utf8_string();
    const std::string key = label + "|" + wxString(c->GetClassInfo()->GetClassName()).utf8_string();
    const auto named = kUnnamed.find(key);
    if (named == kUnnamed.end()) ADD_FAILURE() << "a control without a name in the table: " << key;
    else seen_controls().insert({frame ? kSaveFrame : place, named->second});
  }
}
template <class T>
T& child(wxWindow& dialog, int id) {
  T* c = nullptr;
  if (id >= 0) {
    c = dynamic_cast<T*>(dialog.FindWindow(id));
  } else {
    std::string label;
    for (wxWindow* w : dialog.GetChildren()) {
      if (dynamic_cast<wxStaticText*>(w) != nullptr) label = wxStripMenuCodes(w->GetLabel()).utf8_string();
      if (auto* box = dynamic_cast<wxCheckBox*>(w)) label = box->GetLabelText().utf8_string();
      if (auto* button = dynamic_cast<wxButton*>(w)) label = button->GetLabelText().utf8_string();
      const auto named = kUnnamed.find(label + "|" + wxString(w->GetClassInfo()->GetClassName()).utf8_string());
      if (named != kUnnamed.end() && named->second == id) c = dynamic_cast<T*>(w);
    }
  }
  if (c == nullptr) throw std::runtime_error("no control " + std::to_string(id));
  return *c;
}

// An answer: a dialog of a class up, its controls noted, the user's steps done in it.
template <class T>
Answer in_dialog(int place, std::function<void(T&)> steps) {
  return [place, steps] {
    T* d = shown_dialog<T>();
    if (d == nullptr) return false;
    kx::testing::pump(300);
    record_controls(*d, place);
    try {
      steps(*d);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      click(d->FindWindow(wxID_CANCEL));
    }
    return true;
  };
}
void ok(wxWindow& d) { click(d.FindWindow(wxID_OK)); }
void name_and_ok(SaveOptionsDialog& d, const fs::path& path) {
  type_into(d.fileEdit(), path.string(), false);
  ok(d);
}
// A row that opens a dialog from its menu and answers it.
template <class T>
Row dialog_row(const std::string& control, int place, int id, std::initializer_list<const char*> menu,
               std::function<void(T&)> steps, std::function<void(const Before&)> expect) {
  const std::vector<const char*> path(menu);
  return {control, id,
          [path, place, steps] {
            auto open = [path] {
              if (path.size() == 2) choose_menu({path[0], path[1]});
              else choose_menu({path[0], path[1], path[2]});
            };
            EXPECT_TRUE(answer_modal(open, {in_dialog<T>(place, steps)})) << "the dialog did not show";
          },
          std::move(expect)};
}

std::string picture_size() {
  return std::to_string(current_view()->logic()->pictureWidth) + " " +
         std::to_string(current_view()->logic()->pictureHeight);
}

// Clicks a spin control's text, types the number over it and leaves the control with Tab.
void enter_number(wxSpinCtrl& spin, int value) {
  click(&spin);
  press_key('a', wxMOD_CONTROL);
  type_text(std::to_string(value));
  press_key(WXK_TAB);
}
void toggle(wxWindow& d, int id) { click(&child<wxCheckBox>(d, id)); }

std::vector<Section> dimension_sections() {
  Section s{"File > Dimensions... (Alt+F, arrows, Enter)", kDimensions, {}};
  static std::string shown;
  auto row = [](const std::string& control, int id, std::function<void(DimensionsDialog&)> steps,
                std::function<void(const Before&)> expect) {
    return dialog_row<DimensionsDialog>(control, kDimensions, id, {"File", "Dimensions..."}, std::move(steps),
                                        std::move(expect));
  };
  s.rows.push_back(row(
      "\"Unit:\" pixels chosen, then Cancel", kIdDimUnit,
      [](DimensionsDialog& d) {
        choose_entry(&child<wxChoice>(d, kIdDimUnit), kUnitPixels);
        shown = child<wxTextCtrl>(d, kIdDimWidth).GetValue().utf8_string();
        click(d.FindWindow(wxID_CANCEL));
      },
      [](const Before& b) {
        EXPECT_EQ(shown, std::to_string(current_view()->logic()->pictureWidth));  // the width in pixels
        EXPECT_EQ(undo_steps(b), 0);
      }));
  s.rows.push_back(row(
      "\"Width:\" 320 typed in pixels, OK", kIdDimWidth,
      [](DimensionsDialog& d) {
        choose_entry(&child<wxChoice>(d, kIdDimUnit), kUnitPixels);
        type_into(&child<wxTextCtrl>(d, kIdDimWidth), "320", false);
        ok(d);
      },
      [](const Before& b) {
        EXPECT_EQ(current_view()->logic()->pictureWidth, 320);
        EXPECT_EQ(output().unit, kUnitPixels);
        EXPECT_EQ(undo_steps(b), 1);
      }));
  s.rows.push_back(row(
      "\"Height:\" 100 typed, OK", kIdDimHeight,
      [](DimensionsDialog& d) {
        type_into(&child<wxTextCtrl>(d, kIdDimHeight), "100", false);
        ok(d);
      },
      [](const Before&) { EXPECT_EQ(picture_size(), "320 100"); }));
  s.rows.push_back(row(
      "\"Width:\" 500 typed, then Cancel", wxID_CANCEL,
      [](DimensionsDialog& d) {
        type_into(&child<wxTextCtrl>(d, kIdDimWidth), "500", false);
        click(d.FindWindow(wxID_CANCEL));
      },
      [](const Before& b) {
        EXPECT_EQ(picture_size(), "320 100");
        EXPECT_EQ(undo_steps(b), 0);
      }));
  Row background = row(
      "\"Use Background Image Size\" with a background image, OK", kIdDimBackground,
      [](DimensionsDialog& d) {
        click(&child<wxButton>(d, kIdDimBackground));
        ok(d);
      },
      [](const Before&) { EXPECT_EQ(picture_size(), "96 48"); });
  background.act = [open = background.act] {
    wxImage picture(96, 48);
    picture.SetRGB(wxRect(0, 0, 96, 48), 200, 120, 30);
    ASSERT_TRUE(picture.SaveFile(file("background.bmp").string(), wxBITMAP_TYPE_BMP));
    answer_modal(
        [] {
          choose_menu({"File", "Load Background Image File..."});
        },
        {choose_file(file("background.bmp").string())});
    open();
  };
  s.rows.push_back(background);
  return {s};
}

// The rows of an export dialog's common controls: the name typed, the name browsed, Cancel.
template <class T>
Section common_rows(int place, std::initializer_list<const char*> menu, const std::string& ext,
                    const std::string& kind) {
  const std::vector<const char*> path(menu);
  Section section{std::string(path[0]) + " > " + path[1] + " > " + path[2] + ": the file row", kSaveFrame, {}};
  std::vector<Row>& rows = section.rows;
  auto row = [&](const std::string& control, int id, std::function<void(T&)> steps,
                 std::function<void(const Before&)> expect) {
    rows.push_back(dialog_row<T>(control, place, id, {path[0], path[1], path[2]}, std::move(steps), std::move(expect)));
  };
  const fs::path typed = file("typed-" + std::to_string(place) + ext);
  row(
      "file name typed, OK", kFileName, [typed](T& d) { name_and_ok(d, typed); },
      [typed, kind](const Before&) {
        EXPECT_EQ(run({"identify", "-format", "%m ", typed.string() + "[0]"}), kind + " ");
      });
  const fs::path browsed = file("browsed-" + std::to_string(place) + ext);
  row(
      "\"Browse...\": the name chosen in the file chooser, OK", kBrowse,
      [browsed](T& d) {
        answer_modal([&d] { click(&child<wxButton>(d, kBrowse)); }, {choose_file(browsed.string())});
        EXPECT_EQ(d.fileEdit()->GetValue().utf8_string(), browsed.string());
        ok(d);
      },
      [browsed](const Before&) { EXPECT_TRUE(fs::exists(browsed)); });
  const fs::path cancelled = file("cancelled-" + std::to_string(place) + ext);
  row(
      "file name typed, Cancel", wxID_CANCEL,
      [cancelled](T& d) {
        type_into(d.fileEdit(), cancelled.string(), false);
        click(d.FindWindow(wxID_CANCEL));
      },
      [cancelled](const Before&) { EXPECT_FALSE(fs::exists(cancelled)); });
  return section;
}

std::vector<Section> export_sections() {
  std::vector<Section> out;
  static int count = 0;
  auto next = [](const std::string& ext) { return file("option-" + std::to_string(++count) + ext); };

  Section gif{"File > Save As Picture > GIF File...", kGif, {}};
  out.push_back(common_rows<GifSaveDialog>(kGif, {"File", "Save As Picture", "GIF File..."}, ".gif", "GIF"));
  auto gif_row = [&gif](const std::string& control, int id, std::function<void(GifSaveDialog&)> steps,
                        std::function<void(const Before&)> expect) {
    gif.rows.push_back(dialog_row<GifSaveDialog>(control, kGif, id, {"File", "Save As Picture", "GIF File..."},
                                                 std::move(steps), std::move(expect)));
  };
  static fs::path last;
  static bool checked = false;
  auto toggled_then_saved = [next](int id) {
    return [next, id](GifSaveDialog& d) {
      toggle(d, id);
      checked = child<wxCheckBox>(d, id).GetValue();
      last = next(".gif");
      name_and_ok(d, last);
    };
  };
  gif_row("\"Transparent\" clicked", kIdTransparent, toggled_then_saved(kIdTransparent), [](const Before&) {
    EXPECT_EQ(run({"gifsicle", "--info", last.string()}).find("transparent") != std::string::npos, checked);
    EXPECT_EQ(output().imageTransparent, checked ? 1 : 0);
  });
  gif_row("\"Interlace\" clicked", kIdInterlace, toggled_then_saved(kIdInterlace), [](const Before&) {
    EXPECT_EQ(run({"giftext", last.string()}).find("Image is Interlaced") != std::string::npos, checked);
    EXPECT_EQ(output().gifInterlace, checked ? 1 : 0);
  });
  gif_row("\"Dither\" clicked", kIdDither, toggled_then_saved(kIdDither),
          [](const Before&) { EXPECT_EQ(output().gifDither, checked ? 1 : 0); });
  gif_row(
      "colours: 32 typed", kIdColours,
      [next](GifSaveDialog& d) {
        enter_number(child<wxSpinCtrl>(d, kIdColours), 32);
        last = next(".gif");
        name_and_ok(d, last);
      },
      [](const Before&) {
        EXPECT_EQ(output().gifColours, 32);
        EXPECT_LE(std::stoi("0" + run({"identify", "-format", "%k", last.string()})), 32);
      });
  gif_row(
      "colours: Up key", kIdColours,
      [next](GifSaveDialog& d) {
        click(&child<wxSpinCtrl>(d, kIdColours));
        press_key(WXK_UP);
        press_key(WXK_TAB);
        name_and_ok(d, next(".gif"));
      },
      [](const Before&) { EXPECT_EQ(output().gifColours, 33); });
  gif_row(
      "\"Default\" clicked", kIdDefault,
      [next](GifSaveDialog& d) {
        click(&child<wxButton>(d, kIdDefault));
        name_and_ok(d, next(".gif"));
      },
      [](const Before&) {
        EXPECT_EQ(output().gifColours, 236);
        EXPECT_EQ(output().gifInterlace, 1);
        EXPECT_EQ(output().gifDither, 1);
      });
  out.push_back(gif);

  Section jpeg{"File > Save As Picture > JPEG File...", kJpeg, {}};
  out.push_back(common_rows<JpegSaveDialog>(kJpeg, {"File", "Save As Picture", "JPEG File..."}, ".jpg", "JPEG"));
  auto jpeg_row = [&jpeg](const std::string& control, int id, std::function<void(JpegSaveDialog&)> steps,
                          std::function<void(const Before&)> expect) {
    jpeg.rows.push_back(dialog_row<JpegSaveDialog>(control, kJpeg, id, {"File", "Save As Picture", "JPEG File..."},
                                                   std::move(steps), std::move(expect)));
  };
  auto exif = [](const char* tag) {
    return run({"exiftool", "-s", "-s", "-s", std::string("-") + tag, last.string()});
  };
  jpeg_row(
      "\"Progressive\" clicked", kIdProgressive,
      [next](JpegSaveDialog& d) {
        toggle(d, kIdProgressive);
        checked = child<wxCheckBox>(d, kIdProgressive).GetValue();
        last = next(".jpg");
        name_and_ok(d, last);
      },
      [exif](const Before&) {
        EXPECT_EQ(exif("EncodingProcess").find("Progressive") != std::string::npos, checked) << exif("EncodingProcess");
        EXPECT_EQ(output().jpgProgressive, checked ? 1 : 0);
      });
  jpeg_row(
      "\"Subsampling:\" the first entry (none) chosen", kIdSubsampling,
      [next](JpegSaveDialog& d) {
        choose_entry(&child<wxChoice>(d, kIdSubsampling), 0);
        last = next(".jpg");
        name_and_ok(d, last);
      },
      [exif](const Before&) {
        EXPECT_EQ(output().jpgSubsampling, 0);
        EXPECT_NE(exif("YCbCrSubSampling").find("1 1"), std::string::npos) << exif("YCbCrSubSampling");
      });
  jpeg_row(
      "quality: 40 typed", kIdQuality,
      [next](JpegSaveDialog& d) {
        enter_number(child<wxSpinCtrl>(d, kIdQuality), 40);
        last = next(".jpg");
        name_and_ok(d, last);
      },
      [](const Before&) {
        EXPECT_EQ(output().jpgQuality, 40);
        EXPECT_EQ(run({"identify", "-format", "%Q", last.string()}), "40");
      });
  jpeg_row(
      "\"Default\" clicked", kIdDefault,
      [next](JpegSaveDialog& d) {
        click(&child<wxButton>(d, kIdDefault));
        name_and_ok(d, next(".jpg"));
      },
      [](const Before&) {
        EXPECT_EQ(output().jpgQuality, 80);
        EXPECT_EQ(output().jpgSubsampling, 2);
      });
  out.push_back(jpeg);

  Section tga{"File > Save As Picture > TGA File...", kTga, {}};
  out.push_back(common_rows<TgaSaveDialog>(kTga, {"File", "Save As Picture", "TGA File..."}, ".tga", "TGA"));
  tga.rows.push_back(dialog_row<TgaSaveDialog>(
      "\"Transparent\" clicked", kTga, kIdTransparent, {"File", "Save As Picture", "TGA File..."},
      [next](TgaSaveDialog& d) {
        toggle(d, kIdTransparent);
        checked = child<wxCheckBox>(d, kIdTransparent).GetValue();
        last = next(".tga");
        name_and_ok(d, last);
      },
      [](const Before&) {
        EXPECT_EQ(run({"identify", "-format", "%[channels]", last.string()}), checked ? "srgba" : "srgb");
      }));
  out.push_back(tga);

  Section bmp{"File > Save As Picture > BMP File...", kBmp, {}};
  out.push_back(common_rows<BmpSaveDialog>(kBmp, {"File", "Save As Picture", "BMP File..."}, ".bmp", "BMP3"));
  Row sequence = dialog_row<BmpSaveDialog>(
      "\"Save image sequence\" checked, the title animated", kBmp, kIdSequence,
      {"File", "Save As Picture", "BMP File..."},
      [](BmpSaveDialog& d) {
        if (!child<wxCheckBox>(d, kIdSequence).GetValue()) toggle(d, kIdSequence);
        name_and_ok(d, file("seq.bmp"));
      },
      [](const Before&) {
        for (int i = 0; i < doc().settings.frameCount; ++i) {
          char name[32];
          std::snprintf(name, sizeof name, "seq%05d.bmp", i);
          EXPECT_TRUE(fs::exists(file(name))) << name;
        }
      });
  sequence.act = [open = sequence.act] {
    // The last key frame moved: the title is an animation now.
    click_tool(frame().animateBar(), kCmdLastFrame);
    click_tool(frame().standardBar(), kModeMoveObject);
    const wxPoint from = centre_of(current_view()->canvas());
    kx::testing::drag(from, from + wxPoint(40, 0), {.steps = 4});
    click_tool(frame().animateBar(), kCmdFirstFrame);
    open();
  };
  Section frame_sequence{"File > Save As Picture > BMP File...: the sequence check", kSaveFrame, {}};
  frame_sequence.rows.push_back(sequence);
  out.push_back(bmp);
  out.push_back(frame_sequence);

  // The animation's dialog is the GIF dialog with the delay: the rows above drive its other controls.
  Section animation{"File > Save As Picture > GIF Animation File...", kGif, {}};
  animation.rows.push_back(dialog_row<GifSaveDialog>(
      "delay: 7 typed", kGif, kIdDelay, {"File", "Save As Picture", "GIF Animation File..."},
      [](GifSaveDialog& d) {
        enter_number(child<wxSpinCtrl>(d, kIdDelay), 7);
        last = file("anim.gif");
        name_and_ok(d, last);
      },
      [](const Before&) {
        const std::string info = run({"gifsicle", "--info", last.string()});
        EXPECT_NE(info.find("delay 0.07s"), std::string::npos) << info;
        EXPECT_EQ(output().gifDelay, 7);
      }));
  out.push_back(animation);

  Section video{"File > Save As Picture > Video File...", kAvi, {}};
  Section compressor{"File > Save As Picture > Video File..., OK: the compressor", kCompressor, {}};
  auto video_row = [&video, &compressor](
                       const std::string& control, int place, int id, std::function<void(AviSaveDialog&)> avi,
                       std::function<void(CompressorDialog&)> codec, std::function<void(const Before&)> expect) {
    Row row{control, id,
            [avi, codec] {
              EXPECT_TRUE(answer_modal(
                  [] {
                    choose_menu({"File", "Save As Picture", "Video File..."});
                  },
                  {in_dialog<AviSaveDialog>(kAvi, avi), in_dialog<CompressorDialog>(kCompressor, codec)}));
            },
            std::move(expect)};
    (place == kAvi ? video : compressor).rows.push_back(row);
  };
  auto probe = [](const std::string& entries) {
    return run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", entries, "-of",
                "default=noprint_wrappers=1", last.string()});
  };
  video_row(
      "frame rate: 12.5 typed", kAvi, kIdFrameRate,
      [](AviSaveDialog& d) {
        click(d.rateBox());
        press_key('a', wxMOD_CONTROL);
        type_text("12.5");
        last = file("rate.avi");
        name_and_ok(d, last);
      },
      [](CompressorDialog& d) { ok(d); },
      [probe](const Before&) { EXPECT_NE(probe("stream=r_frame_rate").find("25/2"), std::string::npos); });
  video_row(
      "compressor: Motion JPEG chosen, quality 100 typed", kCompressor, kCodecList,
      [](AviSaveDialog& d) { name_and_ok(d, last = file("mjpeg-100.avi")); },
      [](CompressorDialog& d) {
        wxChoice& list = child<wxChoice>(d, kCodecList);
        choose_entry(&list, list.FindString("Motion JPEG"));
        enter_number(child<wxSpinCtrl>(d, kCodecQuality), 100);
        ok(d);
      },
      [probe](const Before&) { EXPECT_NE(probe("stream=codec_name").find("mjpeg"), std::string::npos); });
  video_row(
      "compressor: quality 5 typed", kCompressor, kCodecQuality,
      [](AviSaveDialog& d) { name_and_ok(d, last = file("mjpeg-5.avi")); },
      [](CompressorDialog& d) {
        wxChoice& list = child<wxChoice>(d, kCodecList);
        choose_entry(&list, list.FindString("Motion JPEG"));
        enter_number(child<wxSpinCtrl>(d, kCodecQuality), 5);
        ok(d);
      },
      [](const Before&) { EXPECT_LT(fs::file_size(file("mjpeg-5.avi")), fs::file_size(file("mjpeg-100.avi")) / 2); });
  video_row(
      "compressor: \"Key Frame Every\" checked, 2 typed", kCompressor, kKeyFrameCheck,
      [](AviSaveDialog& d) { name_and_ok(d, last = file("keys.avi")); },
      [](CompressorDialog& d) {
        wxChoice& list = child<wxChoice>(d, kCodecList);
        choose_entry(&list, list.FindString("MPEG-4 Visual"));
        if (!child<wxCheckBox>(d, kKeyFrameCheck).GetValue()) click(&child<wxCheckBox>(d, kKeyFrameCheck));
        enter_number(child<wxSpinCtrl>(d, kKeyFrameEvery), 2);
        ok(d);
      },
      [](const Before&) {
        const std::string frames = run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                        "frame=key_frame", "-of", "csv=p=0", last.string()});
        const auto keys = std::count(frames.begin(), frames.end(), '1');
        EXPECT_EQ(keys, (doc().settings.frameCount + 1) / 2) << frames;
      });
  compressor.rows.back().alsoDrives = {kKeyFrameEvery};
  // The same animation at the best quality, then held to 1 KB a second.
  auto mpeg4 = [](const fs::path& to, bool limited) {
    EXPECT_TRUE(answer_modal(
        [] {
          choose_menu({"File", "Save As Picture", "Video File..."});
        },
        {in_dialog<AviSaveDialog>(kAvi, [to](AviSaveDialog& d) { name_and_ok(d, to); }),
         in_dialog<CompressorDialog>(kCompressor, [limited](CompressorDialog& d) {
           wxChoice& list = child<wxChoice>(d, kCodecList);
           choose_entry(&list, list.FindString("MPEG-4 Visual"));
           enter_number(child<wxSpinCtrl>(d, kCodecQuality), 100);
           wxCheckBox& rate = child<wxCheckBox>(d, kDataRateCheck);
           if (rate.GetValue() != limited) click(&rate);
           if (limited) enter_number(child<wxSpinCtrl>(d, kDataRate), 1);
           ok(d);
         })}));
  };
  compressor.rows.push_back({"compressor: \"Data Rate\" checked, 1 KB/sec typed",
                             kDataRateCheck,
                             [mpeg4] {
                               mpeg4(file("unlimited.avi"), false);
                               mpeg4(file("limited.avi"), true);
                             },
                             [](const Before&) {
                               // The coder's coarsest steps bound how far the rate can push: smaller, not 1 KB.
                               EXPECT_LT(fs::file_size(file("limited.avi")), fs::file_size(file("unlimited.avi")));
                             },
                             false,
                             {kDataRate}});
  compressor.rows.push_back(
      {"compressor: Cancel", wxID_CANCEL,
       [] {
         answer_modal(
             [] {
               choose_menu({"File", "Save As Picture", "Video File..."});
             },
             {in_dialog<AviSaveDialog>(kAvi, [](AviSaveDialog& d) { name_and_ok(d, file("cancelled.avi")); }),
              in_dialog<CompressorDialog>(kCompressor, [](CompressorDialog& d) { click(d.FindWindow(wxID_CANCEL)); })});
       },
       [](const Before&) { EXPECT_FALSE(fs::exists(file("cancelled.avi"))); }});
  out.push_back(video);
  out.push_back(compressor);
  return out;
}

// The dialogs' OK buttons are clicked by almost every row; the places that hold the same control twice.
const std::map<std::pair<int, int>, std::string> kEveryRow = {
    {{kDimensions, wxID_OK}, "clicked by the rows that change the size"},
    {{kSaveFrame, wxID_OK}, "clicked by every row that saves"},
    {{kCompressor, wxID_OK}, "clicked by every video row"},
};

// The parts of the table: the sequence check leaves the title animated for the animation and video exports
// after it; the Dimensions rows end on a small picture.
const std::vector<std::string> kParts = {
    "File > Save As Picture > GIF File...", "File > Save As Picture > JPEG File...",
    "File > Save As Picture > TGA File...", "File > Save As Picture > BMP File...: the sequence check",
    "File > Dimensions..."};

// A control counts as driven when a row of any part drives it.
void run_part(std::size_t part) {
  ASSERT_TRUE(start_under_window_manager());
  std::vector<Section> all = export_sections();
  for (Section& s : dimension_sections()) all.push_back(std::move(s));
  ASSERT_TRUE(gui::run_part(all, kParts, part));
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.front();
  EXPECT_EQ(controls_without_rows(all, seen_controls(), kEveryRow), "");
}

TEST(ControlsDialogsGui, EveryGifDialogControlDoesWhatItShows) { run_part(0); }
TEST(ControlsDialogsGui, EveryJpegDialogControlDoesWhatItShows) { run_part(1); }
TEST(ControlsDialogsGui, EveryTgaAndBmpDialogControlDoesWhatItShows) { run_part(2); }
TEST(ControlsDialogsGui, EveryAnimationAndVideoDialogControlDoesWhatItShows) { run_part(3); }
TEST(ControlsDialogsGui, EveryDimensionsControlDoesWhatItShows) { run_part(4); }

}  // namespace
}  // namespace editor::wxui
