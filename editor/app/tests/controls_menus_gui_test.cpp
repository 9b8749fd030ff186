// Every item of the menus chosen as a user does under a window manager: the menu opened with Alt and its
// letter, the item reached with the arrow keys and taken with Enter, the dialogs it opens answered with
// the pointer and the keys. The documents' own controls are here too: the Standard bar's New, Open and
// Save, the file chooser, a document's tab, and the saved title read back.
#include <wx/clipbrd.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/prntbase.h>

#include <filesystem>

#include "editor/app/clipboard/clipboard_commands.h"
#include "editor/app/clipboard/clipboard_title_data.h"
#include "editor/app/help/help_request.h"
#include "editor/app/clipboard/tessaro_object.h"
#include "editor/app/tests/control_table.h"
#include "editor/app/tests/text_clipboard.h"
#include "editor/app/wx/clipboard_wx.h"
#include "editor/app/wx/output_commands_wx.h"
#include "editor/export/export_commands.h"
#include "editor/export/image_loading.h"
#include "editor/export/wx/dimensions_dialog_wx.h"
#include "editor/export/wx/save_dialogs_wx.h"
#include "editor/presets/preset_kinds.h"
#include "editor/view/quality_levels.h"

namespace editor::wxui {
namespace {

namespace fs = std::filesystem;
using namespace gui;
using namespace exporting;

// Place of the tool and tab section. The menu sections use their position in the menu bar, 0 to 5,
// so 100 can't be confused with a menu. Rows that belong to no command, such as a click on a tab,
// also carry it as their id.
constexpr int kPlaceDocuments = 100;

// Dereferences the main window unchecked, so it is for rows that run while the window exists. The
// Exit row's check asks app().mainFrame() itself instead.
CMainFrame& frame() { return *app().mainFrame(); }
std::size_t documents() { return app().docManager()->GetDocumentsVector().size(); }

// The folder is emptied and made once per process, on the first call. Later calls only join the
// name, so a file saved by one row is still there when a later row opens it.
fs::path file(const std::string& name) {
  static const fs::path dir = [] {
    const fs::path d = kx::testing::output_path("menus");
    // Files left by an earlier run would let a check such as fs::exists pass without anything
    // having been saved.
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir / name;
}

// The title file read back by the document's own reader.
void expect_saved_as_shown(const fs::path& path) {
  // A second document, apart from the open ones, reads the file, so the comparison is between what
  // is on disk and what is shown. A failed ASSERT leaves this helper only; the calling row goes
  // on.
  CTitleForgeDoc back;
  ASSERT_EQ(back.OnOpenDocument(path), TitleFileStatus::Ok) << path;
  EXPECT_EQ(record_bytes(back.firstFrame), record_bytes(doc().firstFrame));
  EXPECT_EQ(back.settings.frameCount, doc().settings.frameCount);
  EXPECT_FALSE(doc().IsModified());
}

// Builds the common row: its name is the path joined with " > ", as in "File > Save As Picture >
// BMP File...", and its act walks that path. Callers that need more steps replace act or expect on
// the returned row.
Row menu_row(std::initializer_list<const char*> path, int id, std::function<void(const Before&)> expect,
             bool picture = false) {
  std::string name;
  for (const char* p : path) name += (name.empty() ? "" : " > ") + std::string(p);
  // The array behind an initializer_list ends with the call, while the act runs much later, so the
  // pointers are copied into a vector that the lambda owns. The texts themselves are not copied
  // and must outlive the row, as string literals do.
  const std::vector<const char*> steps(path);
  return {name, id,
          [steps] {
            // The braced list given to choose_menu has its length fixed here, so each depth needs
            // its own case. Paths of two and three steps are handled; another length fails the
            // row.
            switch (steps.size()) {
              case 2: choose_menu({steps[0], steps[1]}); break;
              case 3: choose_menu({steps[0], steps[1], steps[2]}); break;
              default: FAIL() << "menu path of " << steps.size();
            }
          },
          std::move(expect), picture};
}
// A menu item whose command opens a modal window, answered while it is up.
Row menu_dialog_row(std::initializer_list<const char*> path, int id, std::vector<Answer> answers,
                    std::function<void(const Before&)> expect, bool picture = false) {
  Row row = menu_row(path, id, std::move(expect), picture);
  // The plain menu action becomes the opener handed to answer_modal, with the answers given in the
  // order the dialogs appear. The init capture copies row.act before the assignment replaces it.
  // Setting act again on the finished row would drop the answers.
  row.act = [open = row.act, answers] { EXPECT_TRUE(answer_modal(open, answers)) << "the dialog was not answered"; };
  return row;
}

// An answer: the save dialog of an export up, the file's name typed into its file edit, OK clicked.
Answer export_to(const fs::path& path) {
  // The path is captured by value because the answer runs after export_to has returned. Returning
  // false means that the dialog was not up and nothing was touched; true means that OK was
  // clicked.
  return [path] {
    SaveOptionsDialog* d = shown_dialog<SaveOptionsDialog>();
    if (d == nullptr) return false;
    kx::testing::pump(300);
    type_into(d->fileEdit(), path.string(), false);
    click(d->FindWindow(wxID_OK));
    return true;
  };
}
// An answer: a modal dialog of a class closed with its OK button.
template <class T>
Answer ok_of() {
  // Follows the same rule as export_to: false while no dialog of class T is shown, true once OK
  // was clicked. The video export uses it for the second dialog, after the save dialog has been
  // answered.
  return [] {
    T* d = shown_dialog<T>();
    if (d == nullptr) return false;
    kx::testing::pump(300);
    click(d->FindWindow(wxID_OK));
    return true;
  };
}

// The format prints type, width and height with a space after each, so a 240 by 80 bitmap gives
// "BMP3 240 80 ". That last space is part of the text to compare. A failed run gives a text
// starting with "failed: ", which matches no expected value and shows the tool's output in the
// test's message.
std::string identify(const fs::path& f) {
  const auto r = kx::testing::run({"identify", "-format", "%m %w %h ", f.string()});
  return r.status == 0 ? r.output : "failed: " + r.output;
}
// Width and height of the current view in the order and spacing identify() uses, so the two can be
// compared as text.
std::string picture_size() {
  return std::to_string(current_view()->logic()->pictureWidth) + " " +
         std::to_string(current_view()->logic()->pictureHeight);
}

// Asks for a format by its registered name. A clipboard that can't be opened counts as not
// offering it. Each successful open is paired with a Close before returning, so that the clipboard
// is free for the next user.
bool clipboard_offers(const char* format) {
  kx::testing::pump(700);  // past the program's half-second memory of the clipboard
  if (!open_clipboard()) return false;
  const bool offered = wxTheClipboard->IsSupported(wxDataFormat(format));
  wxTheClipboard->Close();
  return offered;
}

// A picture file for the image items.
std::string picture_file() {
  // Written on the first call and then shared by the texture and background rows.
  static const std::string path = [] {
    // Later rows rely on this size: the loaded background must be 96 wide, and the window resized
    // to it must read "96 48". Change the numbers there too if this changes.
    wxImage image(96, 48);
    image.SetRGB(wxRect(0, 0, 96, 48), 40, 160, 220);
    const std::string p = file("picture.bmp").string();
    EXPECT_TRUE(image.SaveFile(p, wxBITMAP_TYPE_BMP));
    return p;
  }();
  return path;
}

// These rows form one story and can't be reordered: the first title is saved, then changed, a
// second title is made, the tabs switch between them, and the first is closed and read back from
// its file.
std::vector<Section> document_sections() {
  Section s{"the Standard bar's file tools, the document tabs", kPlaceDocuments, [] { show_folder_page(2); }};
  s.rows.push_back({"\"Save\" tool: a new title saved under a typed name", kFrameworkSave,
                    [] {
                      // A title without a file makes Save open the file chooser, so the click on
                      // the tool has to be made inside answer_modal.
                      answer_modal([] { click_tool(frame().standardBar(), kFrameworkSave); },
                                   {choose_file(file("first.z3d").string())});
                    },
                    [](const Before&) {
                      EXPECT_TRUE(fs::exists(file("first.z3d")));
                      expect_saved_as_shown(file("first.z3d"));
                      EXPECT_EQ(current_view()->GetDocument()->GetUserReadableName(), "first.z3d");
                    }});
  // The edge changes after the save on purpose. From here the first title differs from the new one
  // and also from its own file, which the tab rows and the "Open" row both depend on.
  s.rows.push_back({"\"Edge:\" Flat chosen, so that the two titles differ", kIdEdgeCombo,
                    [] { choose_entry(dynamic_cast<wxChoice*>(frame().AttributePanel()->control(kIdEdgeCombo)), 1); },
                    [](const Before&) { EXPECT_EQ(rec().edgeStyle, title::kEdgeFlat); }, true});
  // The count of 2 means that this part starts with a single title. b.record was taken before the
  // click and holds the Flat edge, so a different edge style shows that the page has moved to the
  // new title.
  s.rows.push_back({"\"New\" tool", kFrameworkNew, [] { click_tool(frame().standardBar(), kFrameworkNew); },
                    [](const Before& b) {
                      EXPECT_EQ(documents(), 2u);
                      EXPECT_NE(rec().edgeStyle, b.record.edgeStyle);
                      EXPECT_EQ(frame().AttributePanel()->control(kIdEdgeCombo)->IsShownOnScreen(), true);
                      // An empty result means that the controls of the page and the bars agree
                      // with the record of the title now current.
                      EXPECT_TRUE(page_mismatches(*frame().AttributePanel(), frame().Bars(), rec()).empty());
                    }});
  s.rows.push_back({"the first title's tab clicked: the page shows that title", kPlaceDocuments,
                    [] { click_at(document_tab_point(0)); },
                    [](const Before&) {
                      EXPECT_EQ(current_view()->GetDocument()->GetUserReadableName(), "first.z3d");
                      EXPECT_EQ(rec().edgeStyle, title::kEdgeFlat);
                      EXPECT_TRUE(page_mismatches(*frame().AttributePanel(), frame().Bars(), rec()).empty());
                    }});
  // Starts with the first title current, as the row before left it. Its colours are changed just
  // before the switch, so sliders that failed to follow the tab would still stand at the first
  // title's values. Tabs count from 0, so point 1 is the second title.
  s.rows.push_back(
      {"the Light & Color folder, then the second title's tab: the sliders show that title", kPlaceDocuments,
       [] {
         click_folder(static_cast<int>(presets::FolderKind::Colour));
         double_click_at(thumbnail_point(1));  // the first title gets other colours
         click_at(document_tab_point(1));
       },
       [](const Before&) {
         EXPECT_EQ(current_view()->GetDocument()->GetUserReadableName(), "Untitled-2");
         EXPECT_TRUE(page_mismatches(*frame().AttributePanel(), frame().Bars(), rec()).empty());
         for (int id : {kIdSurfaceBrightness, kIdSurfaceSaturation, kIdSurfaceHue})
           EXPECT_TRUE(slider_shows_its_value(dynamic_cast<wxSlider*>(frame().AttributePanel()->control(id)))) << id;
       }});
  s.rows.push_back(
      {"\"Open\" tool: the saved title chosen after closing it", kFrameworkOpen,
       [] {
         // Close acts on the current title, so the first title's tab is clicked before it.
         // Otherwise the second title would be closed and the count and name below would be about
         // the wrong one.
         click_at(document_tab_point(0));
         // The changed title asks whether to keep its change: "No".
         answer_modal([] { choose_menu({"File", "Close"}); }, {button_in_gtk_window("GtkMessageDialog", "No")});
         // One title is left after the close, and opening the file makes two again. The Flat edge
         // and the new colours were thrown away with "No", so the edge must read Round, the value
         // saved in the first row.
         answer_modal([] { click_tool(frame().standardBar(), kFrameworkOpen); },
                      {choose_file(file("first.z3d").string())});
       },
       [](const Before&) {
         EXPECT_EQ(documents(), 2u);
         EXPECT_EQ(current_view()->GetDocument()->GetUserReadableName(), "first.z3d");
         EXPECT_EQ(rec().edgeStyle, title::kEdgeRound);  // as saved, before the edge changed
         EXPECT_FALSE(doc().IsModified());
       }});
  return {s};
}

// Each section's number is its menu's position in the bar and must agree with the position
// menu_items() gives it. Within a section the rows build on each other, so moving one can break
// those after it.
std::vector<Section> menu_sections() {
  std::vector<Section> out;
  Section file_menu{"the File menu (Alt+F)", 0, {}};
  // Only the first nine characters, "Untitled-", are compared, because the number behind them
  // depends on how many titles were made before.
  file_menu.rows.push_back(menu_row({"File", "New"}, kFrameworkNew, [](const Before& b) {
    EXPECT_EQ(documents(), b.documents + 1);
    EXPECT_EQ(current_view()->GetDocument()->GetUserReadableName().substr(0, 9), "Untitled-");
  }));
  file_menu.rows.push_back(menu_dialog_row(
      {"File", "Save As..."}, kFrameworkSaveAs, {choose_file(file("third.z3d").string())}, [](const Before&) {
        EXPECT_EQ(current_view()->GetDocument()->GetUserReadableName(), "third.z3d");
        expect_saved_as_shown(file("third.z3d"));
      }));
  file_menu.rows.push_back(menu_row({"File", "Save"}, kFrameworkSave, [](const Before&) {
    // Saved again in place, without a question, once the title changed.
  }));
  // Replaces the plain act. One step of spacing makes the title differ from third.z3d, so a Save
  // that wrote nothing would leave the old spacing in the file and the title still marked as
  // changed, and both checks would fail.
  file_menu.rows.back().act = [] {
    click_tool(frame().standardBar(), kCmdMoreSpacing);
    choose_menu({"File", "Save"});
  };
  file_menu.rows.back().expect = [](const Before&) { expect_saved_as_shown(file("third.z3d")); };
  // Comes straight after the save, with nothing left to keep, so no question is expected and a
  // plain menu_row is enough.
  file_menu.rows.push_back(menu_row({"File", "Close"}, kFrameworkClose, [](const Before& b) {
    EXPECT_EQ(documents(), b.documents - 1);
    EXPECT_NE(current_view()->GetDocument()->GetUserReadableName(), "third.z3d");
  }));
  file_menu.rows.push_back(menu_dialog_row(
      {"File", "Open..."}, kFrameworkOpen, {choose_file(file("third.z3d").string())}, [](const Before& b) {
        EXPECT_EQ(documents(), b.documents + 1);
        EXPECT_EQ(current_view()->GetDocument()->GetUserReadableName(), "third.z3d");
      }));
  // Makes the row of one still picture: the file must have the given type and the view's present
  // size. After the Dimensions row the BMP item therefore expects "BMP3 240 80 ". The lambda keeps
  // the two name pointers, so they have to be literals.
  auto exported = [](const char* item, int command, const char* name, const char* kind) {
    return menu_dialog_row({"File", "Save As Picture", item}, command, {export_to(file(name))},
                           [name, kind](const Before&) {
                             EXPECT_EQ(identify(file(name)), std::string(kind) + " " + picture_size() + " ");
                           });
  };
  // Sets the size used by the export rows below; the video row looks for a width of 240 directly,
  // so the numbers typed here and that check go together.
  file_menu.rows.push_back(menu_dialog_row(
      {"File", "Dimensions..."}, kCmdDimensions, {[] {
        DimensionsDialog* d = shown_dialog<DimensionsDialog>();
        if (d == nullptr) return false;
        kx::testing::pump(300);
        // The unit is chosen before the numbers are typed, so that 240 and 80 are entered as
        // pixels.
        choose_entry(dynamic_cast<wxChoice*>(d->FindWindow(exporting::kIdDimUnit)), exporting::kUnitPixels);
        type_into(dynamic_cast<wxTextCtrl*>(d->FindWindow(exporting::kIdDimWidth)), "240", false);
        type_into(dynamic_cast<wxTextCtrl*>(d->FindWindow(exporting::kIdDimHeight)), "80", false);
        click(d->FindWindow(wxID_OK));
        return true;
      }},
      [](const Before&) { EXPECT_EQ(picture_size(), "240 80"); }, true));
  file_menu.rows.push_back(exported("BMP File...", kCmdSaveBmp, "title.bmp", "BMP3"));
  file_menu.rows.push_back(exported("JPEG File...", kCmdSaveJpeg, "title.jpg", "JPEG"));
  file_menu.rows.push_back(exported("GIF File...", kCmdSaveGif, "title.gif", "GIF"));
  file_menu.rows.push_back(exported("TGA File...", kCmdSaveTga, "title.tga", "TGA"));
  // The animation exports are offered once the last key frame differs from the first.
  file_menu.rows.push_back({"the last key frame moved (Animation bar, a drag in the view)", kPlaceDocuments,
                            [] {
                              // The order matters: the drag must happen on the last key frame and
                              // in move mode, or the two key frames would stay alike. Going back
                              // to the first frame at the end lets the following rows work on that
                              // one again.
                              click_tool(frame().animateBar(), kCmdLastFrame);
                              click_tool(frame().standardBar(), kModeMoveObject);
                              const wxPoint from = centre_of(current_view()->canvas());
                              kx::testing::drag(from, from + wxPoint(40, 0), {.steps = 4});
                              click_tool(frame().animateBar(), kCmdFirstFrame);
                            },
                            [](const Before&) { EXPECT_NE(doc().lastFrame.position, doc().firstFrame.position); }});
  // identify prints the image count once for each image, so an animation of 4 frames gives "4 4 4
  // 4 ". The check looks for the document's frame count in that text.
  file_menu.rows.push_back(menu_dialog_row(
      {"File", "Save As Picture", "GIF Animation File..."}, kCmdSaveGifAnimation, {export_to(file("anim.gif"))},
      [](const Before&) {
        const auto frames = kx::testing::run({"identify", "-format", "%n ", file("anim.gif").string()});
        EXPECT_EQ(frames.status, 0);
        EXPECT_NE(frames.output.find(std::to_string(doc().settings.frameCount)), std::string::npos) << frames.output;
      }));
  // Two dialogs follow one another here, the save dialog and then the compressor's, and the
  // answers are listed in that order.
  file_menu.rows.push_back(menu_dialog_row(
      {"File", "Save As Picture", "Video File..."}, kCmdSaveVideo,
      {export_to(file("title.avi")), ok_of<CompressorDialog>()}, [](const Before&) {
        const auto probe = kx::testing::run({"ffprobe", "-v", "error", "-show_entries", "stream=width,height", "-of",
                                             "default=noprint_wrappers=1", file("title.avi").string()});
        EXPECT_NE(probe.output.find("width=240"), std::string::npos) << probe.output;
      }));
  // The undo check accepts one step or more, so it asks that the load can be undone without fixing
  // how many steps it takes.
  file_menu.rows.push_back(menu_dialog_row(
      {"File", "Load Texture Image File..."}, exporting::kIdLoadTexture, {choose_file(picture_file())},
      [](const Before& b) {
        EXPECT_TRUE(rec().texture_applied());
        EXPECT_TRUE(rec().texture.filled());
        EXPECT_GE(undo_steps(b), 1);
      },
      true));
  file_menu.rows.push_back(menu_dialog_row(
      {"File", "Load Background Image File..."}, exporting::kIdLoadBackground, {choose_file(picture_file())},
      [](const Before& b) {
        EXPECT_EQ(rec().backgroundImageOn, 1);
        EXPECT_EQ(rec().backgroundImage.width, 96);
        EXPECT_GE(undo_steps(b), 1);
      },
      true));
  // The print dialog is looked up by its GTK class name rather than as a wxWidgets dialog. Escape
  // leaves it without printing, and no undo step may come of it.
  file_menu.rows.push_back(menu_dialog_row({"File", "Print..."}, kFrameworkPrint,
                                           {key_in_gtk_window("GtkPrintUnixDialog", WXK_ESCAPE)},
                                           [](const Before& b) { EXPECT_EQ(undo_steps(b), 0); }));
  // The preview is a frame of its own and not a modal dialog, so the row opens it like a plain
  // item and looks for it afterwards.
  file_menu.rows.push_back(menu_row({"File", "Print Preview"}, kFrameworkPrintPreview, [](const Before&) {
    wxPreviewFrame* preview = nullptr;
    pump_until([&] {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxPreviewFrame*>(w); p != nullptr && p->IsShown()) preview = p;
      return preview != nullptr;
    });
    // pump_until can end without a preview having come up, and Close below needs a real frame.
    ASSERT_NE(preview, nullptr);
    preview->Close();
    // A closed frame is destroyed later, from the event loop, so events have to run before the
    // next row starts.
    kx::testing::pump(300);
  }));
  file_menu.rows.push_back(menu_dialog_row({"File", "Print Setup..."}, wxID_PRINT_SETUP,
                                           {key_in_gtk_window("GtkPageSetupUnixDialog", WXK_ESCAPE)},
                                           [](const Before& b) { EXPECT_EQ(undo_steps(b), 0); }));
  file_menu.rows.push_back(menu_row({"File", "1 third.z3d"}, wxID_FILE1, [](const Before&) {}));
  // The title has to be closed first, so that the recent file item really opens it from disk.
  // Earlier rows may have left it changed or not, and only a changed title asks, so the question
  // is answered in that case alone.
  file_menu.rows.back().act = [] {
    // A title changed since it was opened asks first: "No" to keeping the change.
    if (doc().IsModified())
      answer_modal([] { choose_menu({"File", "Close"}); }, {button_in_gtk_window("GtkMessageDialog", "No")});
    else choose_menu({"File", "Close"});
    choose_menu({"File", "1 third.z3d"});
  };
  // Being unmodified shows that this is a fresh reading of the file, without the changes dropped
  // at the close.
  file_menu.rows.back().expect = [](const Before&) {
    EXPECT_EQ(current_view()->GetDocument()->GetUserReadableName(), "third.z3d");
    EXPECT_FALSE(doc().IsModified());
  };
  out.push_back(file_menu);

  Section edit{"the Edit menu (Alt+E)", 1, {}};
  edit.rows.push_back(menu_row({"Edit", "Undo"}, kFrameworkUndo, [](const Before& b) {
    EXPECT_EQ(rec().style, b.record.style);
    EXPECT_EQ(doc().undoHistory.redo_size(), 1u);
  }));
  // Bold is switched first to give Undo something to take back. b.record dates from before both
  // steps, so the style must be what it was, and one redo step must wait. The Redo row that
  // follows uses that step and expects the bold bit flipped.
  edit.rows.back().act = [] {
    click_tool(frame().standardBar(), kCmdBold);
    choose_menu({"Edit", "Undo"});
  };
  edit.rows.push_back(menu_row(
      {"Edit", "Redo"}, kFrameworkRedo, [](const Before& b) { EXPECT_EQ(rec().style, b.record.style ^ 1); }, true));
  edit.rows.push_back(menu_row({"Edit", "Copy"}, kFrameworkCopy,
                               [](const Before&) { EXPECT_TRUE(clipboard_offers(kTitleDataFormatName)); }));
  // A copy replaces the clipboard's whole content, so the title data left by the Copy row must be
  // gone as well as the bitmap being there.
  edit.rows.push_back(menu_row({"Edit", "Copy As", "Bitmap"}, kCmdCopyAsBitmap, [](const Before&) {
    EXPECT_TRUE(clipboard_offers(kBmpFormatName));
    EXPECT_FALSE(clipboard_offers(kTitleDataFormatName));
  }));
  edit.rows.push_back(menu_row({"Edit", "Copy As", "OLE Object"}, kCmdCopyAsOleObject,
                               [](const Before&) { EXPECT_TRUE(clipboard_offers(kBmpFormatName)); }));
  edit.rows.push_back(menu_row({"Edit", "Copy As", "Kestrix Object"}, kCmdCopyAsKestrixObject,
                               [](const Before&) { EXPECT_TRUE(clipboard_offers(kTessaroFormatName)); }));
  // A paste after the title was copied and then changed: the pasted part comes back, the rest stays.
  auto paste_row = [](const char* item, int command, std::function<void()> change,
                      std::function<void(const title::TitleRecord& copied)> expect) {
    // act and expect are separate closures and are copied with the row. The shared record lets act
    // fill it when the row runs and expect read the same one afterwards.
    auto copied = std::make_shared<title::TitleRecord>();
    Row row = menu_row({"Edit", "Paste", item}, command, {});
    row.act = [item, copied, change] {
      // Copy, remember, change, paste: the record is taken at the moment of the copy, before the
      // change. For "Location" the object is dragged 60 pixels away, and the paste must bring back
      // the position held in the remembered record.
      choose_menu({"Edit", "Copy"});
      *copied = rec();
      change();
      choose_menu({"Edit", "Paste", item});
    };
    row.expect = [copied, expect](const Before&) { expect(*copied); };
    return row;
  };
  // The one paste row that compares the whole record byte by byte; the others look only at fields
  // of the part they paste.
  edit.rows.push_back(paste_row(
      "All", kCmdPasteAll, [] { click_tool(frame().standardBar(), kCmdItalic); },
      [](const title::TitleRecord& c) { EXPECT_EQ(record_bytes(rec()), record_bytes(c)); }));
  edit.rows.push_back(paste_row(
      "Location", kCmdPasteLocation,
      [] {
        click_tool(frame().standardBar(), kModeMoveObject);
        const wxPoint from = centre_of(current_view()->canvas());
        kx::testing::drag(from, from + wxPoint(60, 0), {.steps = 4});
      },
      [](const title::TitleRecord& c) { EXPECT_EQ(rec().position, c.position); }));
  // This row and the three after it make their change through the preset folders: the page of the
  // matching kind is shown, then a thumbnail is double-clicked. The thumbnail should be a preset
  // that differs from the title, or the paste has nothing to restore.
  edit.rows.push_back(paste_row(
      "Style", kCmdPasteStyle,
      [] {
        show_folder_page(static_cast<int>(presets::FolderKind::Style));
        double_click_at(thumbnail_point(2));
      },
      [](const title::TitleRecord& c) {
        EXPECT_EQ(rec().bevelBorder, c.bevelBorder);
        EXPECT_EQ(rec().edgeStyle, c.edgeStyle);
      }));
  edit.rows.push_back(paste_row(
      "Light & Color", kCmdPasteLightColour,
      [] {
        show_folder_page(static_cast<int>(presets::FolderKind::Colour));
        double_click_at(thumbnail_point(2));
      },
      [](const title::TitleRecord& c) {
        EXPECT_EQ(rec().surfaceColor, c.surfaceColor);
        EXPECT_EQ(rec().lights, c.lights);
      }));
  edit.rows.push_back(paste_row(
      "Background", kCmdPasteBackground,
      [] {
        show_folder_page(static_cast<int>(presets::FolderKind::Background));
        double_click_at(thumbnail_point(1));
      },
      [](const title::TitleRecord& c) { EXPECT_EQ(rec().backgroundColor, c.backgroundColor); }));
  edit.rows.push_back(paste_row(
      "Texture", kCmdPasteTexture,
      [] {
        show_folder_page(static_cast<int>(presets::FolderKind::Texture));
        double_click_at(thumbnail_point(1));
      },
      [](const title::TitleRecord& c) {
        EXPECT_EQ(rec().texture_applied(), c.texture_applied());
        EXPECT_EQ(rec().textureScale, c.textureScale);
      }));
  out.push_back(edit);

  Section text{"the Text menu (Alt+T)", 2, {}};
  // The expected style is the old one with the bit flipped, so the check holds whether the style
  // was on or off. From 0, Bold gives 1 and Italic then gives 3. Each switch must cost exactly one
  // undo step.
  auto toggled_style = [](int bit) {
    return [bit](const Before& b) {
      EXPECT_EQ(rec().style, b.record.style ^ bit);
      EXPECT_EQ(undo_steps(b), 1);
    };
  };
  text.rows.push_back(menu_row({"Text", "Bold"}, kCmdBold, toggled_style(1), true));
  text.rows.push_back(menu_row({"Text", "Italic"}, kCmdItalic, toggled_style(2), true));
  // Works out the step on a grid of 0.05. A scale of 1.0 gives k = trunc(20.5) = 20, so larger is
  // 21 * 0.05 = 1.05. A scale of 1.02 also gives 20, since 20.4 + 0.5 is cut to 20, and lands on
  // 1.05 too rather than on 1.07.
  auto scaled = [](int step) {
    return [step](const Before& b) {
      const int k = static_cast<int>(std::trunc(b.record.scale[0] * 20.0 + 0.5));
      EXPECT_FLOAT_EQ(rec().scale[0], static_cast<float>((k + step) * 0.05));
    };
  };
  text.rows.push_back(menu_row({"Text", "Larger Characters"}, kCmdLargerChars, scaled(1), true));
  text.rows.push_back(menu_row({"Text", "Smaller Characters"}, kCmdSmallerChars, scaled(-1), true));
  // The same grid for spacing: 0.10 gives k = trunc(2.5) = 2, so more spacing is 0.15, and less
  // spacing from there leads back to 0.10.
  auto spaced = [](int step) {
    return [step](const Before& b) {
      const int k = static_cast<int>(std::trunc(b.record.spacing * 20.0 + 0.5));
      EXPECT_DOUBLE_EQ(rec().spacing, (k + step) * 0.05);
    };
  };
  text.rows.push_back(menu_row({"Text", "More Spacing"}, kCmdMoreSpacing, spaced(1), true));
  text.rows.push_back(menu_row({"Text", "Less Spacing"}, kCmdLessSpacing, spaced(-1), true));
  // Flips one bit of renderFlags and, unlike the other Text items, must leave no undo step.
  text.rows.push_back(menu_row({"Text", "Texture Filter"}, kCmdTextureFilter, [](const Before& b) {
    EXPECT_EQ(rec().renderFlags, b.record.renderFlags ^ title::kRenderLinearFilter);
    EXPECT_EQ(undo_steps(b), 0);
  }));
  out.push_back(text);

  Section view{"the View menu (Alt+V)", 3, {}};
  // Each of the View menu's switches chosen twice: off and on again, or on and off again.
  auto switch_rows = [&view](const char* item, int command, std::function<bool()> shown) {
    // One flag serves both rows. That works because each act writes it just before its own expect
    // reads it. Choosing the item twice also puts the window back as it was for the rows that
    // follow.
    auto before = std::make_shared<bool>(false);
    for (int i = 0; i < 2; ++i) {
      Row row = menu_row({"View", item}, command, {});
      row.act = [item, before, shown] {
        *before = shown();
        choose_menu({"View", item});
      };
      row.expect = [before, shown](const Before&) { EXPECT_NE(shown(), *before); };
      view.rows.push_back(row);
    }
  };
  // Gives back a question, not an answer: the pane is looked up each time it is called, so the
  // state before and after the menu choice can be compared.
  auto pane = [](const char* name) { return [name] { return frame().Aui().GetPane(name).IsShown(); }; };
  switch_rows("Toolbar", 59392, pane(kPaneStandard));
  switch_rows("Animation Toolbar", kCmdAnimationBar, pane(kPaneAnimation));
  switch_rows("Location Toolbar", kCmdLocationBar, pane(kPaneLocation));
  switch_rows("PresetShelf", kCmdPresetShelf, pane(kPanePresetShelf));
  switch_rows("Attribute Page", kCmdAttributePage, [] { return preset_bar().AttribPageShown(); });
  switch_rows("Status Bar", 59393, [] { return frame().GetStatusBar()->IsShown(); });
  // Indexed by quality level. Level 4 has no menu item, hence the null entry, and the loops below
  // leave 4 out so that the null never reaches a menu path.
  static const char* const kLevels[] = {"Draft", "Fair", "Better", "Best", nullptr, "Optimal"};
  // Choosing a display level must also leave the output level at least as high: with Best, level
  // 3, on the display, an output level of 3 or 5 fits and 2 does not.
  for (int level : {5, 0, 1, 2, 3})
    view.rows.push_back(
        menu_row({"View", "Display Quality", kLevels[level]}, kCmdDisplayQualityFirst + level, [level](const Before&) {
          EXPECT_EQ(app().state().quality.displayLevel(), level);
          EXPECT_GE(app().state().quality.outputLevel(), level);
        }));
  for (int level : {5, 3, 2, 1, 0})
    view.rows.push_back(menu_row({"View", "Output Quality", kLevels[level]}, kCmdOutputQuality[level],
                                 [level](const Before&) { EXPECT_EQ(app().state().quality.outputLevel(), level); }));
  // Goes back over the five output rows just added. The 5 must stay equal to the number of levels
  // in the loop above, or display rows would be wrapped or output rows missed.
  for (std::size_t i = view.rows.size() - 5; i < view.rows.size(); ++i) {
    // From Draft on the display every output level is offered.
    auto choose = view.rows[i].act;
    // The old act is copied out first; a lambda calling view.rows[i].act would call itself. The
    // display loop ends at level 3, so the display is set to Draft before an output level is
    // chosen, and left alone if it is there already.
    view.rows[i].act = [choose] {
      if (app().state().quality.displayLevel() != 0) choose_menu({"View", "Display Quality", "Draft"});
      choose();
    };
  }
  // Tells that the canvas was drawn again by its count of presents, which must have grown since
  // before the row.
  view.rows.push_back(menu_row({"View", "Output Preview"}, kCmdOutputPreview,
                               [](const Before& b) { EXPECT_GT(current_view()->canvas()->presents(), b.presents); }));
  view.rows.back().act = [] {
    choose_menu({"View", "Output Quality", "Optimal"});  // differs from the display level: the item is offered
    choose_menu({"View", "Output Preview"});
  };
  // The command and the mode are passed separately because they aren't the same number for every
  // item: Position Light is chosen by kIdPositionLight but sets kModeLight.
  auto mode_row = [](const char* item, int command, int mode) {
    return menu_row({"View", item}, command, [mode](const Before&) { EXPECT_EQ(frame().Bars().mouseMode, mode); });
  };
  view.rows.push_back(mode_row("Move Object", kModeMoveObject, kModeMoveObject));
  view.rows.push_back(mode_row("Rotate Object", kModeRotateObject, kModeRotateObject));
  view.rows.push_back(mode_row("Position Light", kIdPositionLight, kModeLight));
  view.rows.push_back(mode_row("Position Texture", kIdPositionTexture, kModeTexturePosition));
  view.rows.push_back(mode_row("Rotate Texture", kIdRotateTexture, kModeTextureRotation));
  view.rows.push_back(mode_row("Resize Texture", kIdResizeTexture, kModeTextureSize));
  view.rows.push_back(menu_row({"View", "Resize Window to Background Image"}, kCmdResizeToBackground,
                               [](const Before&) { EXPECT_EQ(picture_size(), "96 48"); }));
  // Loads the 96 by 48 picture itself instead of counting on another part's rows to have given the
  // title a background.
  view.rows.back().act = [] {
    answer_modal([] { choose_menu({"File", "Load Background Image File..."}); }, {choose_file(picture_file())});
    choose_menu({"View", "Resize Window to Background Image"});
  };
  out.push_back(view);

  // The rows are in playing order: the last key frame is changed, the first is shown again, Play
  // starts and Stop ends it. Stop needs the playing left on by the row before.
  Section animation{"the Animation menu (Alt+A)", 4, {}};
  // The check compares addresses: current points at the key frame being edited, so it must be
  // lastFrame itself and not merely one with equal values. This is also why the drag in the act
  // moves the last key frame and leaves the first alone.
  animation.rows.push_back(menu_row({"Animation", "Last Frame"}, kCmdLastFrame,
                                    [](const Before&) { EXPECT_EQ(doc().current, &doc().lastFrame); }));
  animation.rows.back().act = [] {
    choose_menu({"Animation", "Last Frame"});
    // The last key frame moved, so that there is something to play.
    click_tool(frame().standardBar(), kModeMoveObject);
    const wxPoint from = centre_of(current_view()->canvas());
    kx::testing::drag(from, from + wxPoint(50, 0), {.steps = 4});
  };
  animation.rows.push_back(menu_row({"Animation", "First Frame"}, kCmdFirstFrame,
                                    [](const Before&) { EXPECT_EQ(doc().current, &doc().firstFrame); }));
  // Written out as 1 to 0 and anything else to 1, so the row holds from either setting.
  animation.rows.push_back(menu_row({"Animation", "Ping Mode"}, kCmdPingMode, [](const Before& b) {
    EXPECT_EQ(doc().settings.bounce, b.settings.bounce == 1 ? 0 : 1);
  }));
  animation.rows.push_back(menu_row({"Animation", "Play"}, kCmdPlay, [](const Before&) {
    EXPECT_EQ(app().state().playingView, current_view()->logic());
  }));
  animation.rows.push_back(
      menu_row({"Animation", "Stop"}, kCmdStop, [](const Before&) { EXPECT_EQ(app().state().playingView, nullptr); }));
  out.push_back(animation);

  Section help{"the Help menu (Alt+H)", 5, {}};
  help.rows.push_back(menu_row({"Help", "Help Topics"}, kFrameworkHelp, [](const Before&) {
    EXPECT_EQ(frame().GetStatusBar()->GetStatusText(0), NoHelpText());
  }));
  // shown_dialog<wxDialog> accepts a dialog of whatever class, so the same call also serves as the
  // check that none is left after Escape.
  help.rows.push_back(menu_dialog_row({"Help", "About ZINNIA 3D..."}, kFrameworkAbout, {[] {
                                        wxDialog* d = shown_dialog<wxDialog>();
                                        if (d == nullptr) return false;
                                        kx::testing::pump(300);
                                        press_key(WXK_ESCAPE);
                                        return true;
                                      }},
                                      [](const Before&) { EXPECT_EQ(shown_dialog<wxDialog>(), nullptr); }));
  out.push_back(help);
  return out;
}

// The last row: the program ends, the changed titles closed without being kept.
Section exit_section() {
  // Kept out of menu_sections() because its row ends the program. It has place 0 like the File
  // menu, so that Exit is counted among that menu's items.
  Section s{"the File menu (Alt+F), last", 0, {}};
  s.rows.push_back({"File > Exit, \"No\" to keeping each changed title", kFrameworkExit,
                    [] {
                      // Built when the row runs, since only then is it known which titles are
                      // changed. Each of them asks its own question, so the list holds one "No"
                      // for each, and is empty if none was changed.
                      std::vector<Answer> answers;
                      for (wxDocument* d : app().docManager()->GetDocumentsVector())
                        if (d->IsModified()) answers.push_back(button_in_gtk_window("GtkMessageDialog", "No"));
                      answer_modal([] { choose_menu({"File", "Exit"}); }, answers);
                    },
                    [](const Before&) {
                      kx::testing::pump(500);
                      // The list is asked first, and IsBeingDeleted is called only on a window
                      // that is still in it; a window already gone must not be touched.
                      EXPECT_TRUE(wxTopLevelWindows.Find(app().mainFrame()) == nullptr ||
                                  app().mainFrame()->IsBeingDeleted());
                    }});
  return s;
}

// Every item of the menu bar, by its menu's place; the recent files are the ones the history holds now.
std::set<std::pair<int, int>> menu_items() {
  // Pairs of menu position and command id. The same command in two menus counts twice, while
  // repeats within one menu, such as several recent files, fall together in the set.
  std::set<std::pair<int, int>> out;
  wxMenuBar* bar = frame().GetMenuBar();
  // A std::function, since the lambda calls itself for submenus. Items found there keep the
  // position of the menu in the bar, so "Copy As > Bitmap" counts under Edit. The entry that opens
  // a submenu is not counted itself.
  std::function<void(int, wxMenu*)> walk = [&](int place, wxMenu* menu) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      if (item->IsSubMenu()) walk(place, item->GetSubMenu());
      else if (item->GetId() >= wxID_FILE1 && item->GetId() <= wxID_FILE9)
        out.insert({place, wxID_FILE1});  // a recent file
      else out.insert({place, FrameworkCommandId(item->GetId())});
    }
  };
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) walk(static_cast<int>(i), bar->GetMenu(i));
  return out;
}

// The entries are the beginnings of section titles, in running order, so a renamed section needs
// its entry changed too. The Text and Help menus have none of their own: the tests below take them
// together with the Edit and Animation menus.
const std::vector<std::string> kParts = {"the Standard bar's file tools", "the File menu (Alt+F)", "the Edit menu",
                                         "the View menu", "the Animation menu"};

// The program ends with the last part's last row, after the rows of every part were counted.
void run_part(std::size_t part) {
  ASSERT_TRUE(start_under_window_manager());
  std::vector<Section> sections = document_sections();
  for (Section& s : menu_sections()) sections.push_back(std::move(s));
  ASSERT_TRUE(gui::run_part(sections, kParts, part));
  // The message is streamed only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.front();
  // Added after gui::run_part has finished, so the row that ends the program is not run there but
  // is still present for the count.
  const Section exit = exit_section();
  sections.push_back(exit);
  // Counts the rows of all sections, not just of the part that ran, so each part checks the whole
  // menu bar. A new menu item without a row fails here, and the text names what lacks one.
  EXPECT_EQ(controls_without_rows(sections, menu_items(), {}), "");
  if (part + 1 == kParts.size()) run_section(exit);
}

// The number is an index into kParts, so the tests and that list must keep the same order.
TEST(ControlsMenusGui, TheStandardBarsFileToolsAndTheDocumentTabsDoWhatTheySay) { run_part(0); }
TEST(ControlsMenusGui, EveryFileMenuItemDoesWhatItSays) { run_part(1); }
TEST(ControlsMenusGui, EveryEditAndTextMenuItemDoesWhatItSays) { run_part(2); }
TEST(ControlsMenusGui, EveryViewMenuItemDoesWhatItSays) { run_part(3); }
TEST(ControlsMenusGui, EveryAnimationAndHelpMenuItemDoesWhatItSaysAndExitEndsTheProgram) { run_part(4); }

}  // namespace
}  // namespace editor::wxui
