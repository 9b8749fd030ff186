// The title editor as a user meets it: a fresh title is clean and shows whole at its own size, accented
// letters render, the bars keep their tools in a narrow frame and follow the document, a bad frame count
// leaves its text selected, and a second titleforge process opens a path, keeps the bars' layout and the
// frame's place across a restart, closes without questions and prints no toolkit errors.
#include "editor/app/tests/gui_harness.h"

#include <wx/dnd.h>
#include <wx/tglbtn.h>

#include <set>

#include "editor/app/frame/frame_placement.h"
#include "editor/app/help/help_request.h"
#include "editor/app/wx/attribute_pages_wx.h"
#include "editor/app/wx/editor_icons_wx.h"
#include "editor/app/wx/tool_bars_wx.h"
#include "platform/win/private_profile.h"

namespace editor::wxui {
namespace {

using namespace gui;

TEST(TitleEditorGui, AFreshTitleHasNoUndoStepAndShowsWholeAtItsExtent) {
  TitleForgeApp& a = app();
  TitleViewAdapter* view = current_view();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(wait_for_picture(view, 0));
  CTitleForgeDoc& doc = current_doc();
  CTitleForgeView& logic = *view->logic();
  const SIZE extent = view->canvas()->HimetricToPixels(SIZE{doc.current->extentX, doc.current->extentY});
  // The toolkit's allocations of many frame sizes: none is an undo step or a change of the title.
  for (wxSize s : {wxSize(1200, 800), wxSize(500, 300), wxSize(300, 200), wxSize(1100, 700)}) {
    a.mainFrame()->SetSize(s);
    pump(300);
  }
  EXPECT_EQ(doc.undoHistory.undo_size(), 0u);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(logic.pictureWidth, extent.cx);
  EXPECT_EQ(logic.pictureHeight, extent.cy);
  EXPECT_EQ(a.mainFrame()->GetStatusBar()->GetStatusText(3), wxString::Format("%d x %d", extent.cx, extent.cy));
  // The tab is larger than the title: the picture is the title's size, centred on the face colour.
  RECT r{};
  bool fill = false;
  ASSERT_TRUE(logic.PictureLayout(r, fill));
  EXPECT_EQ(r.right - r.left, extent.cx);
  EXPECT_EQ(r.bottom - r.top, extent.cy);
  EXPECT_TRUE(fill);
  const wxImage shown = screenshot("fresh.png", view->canvas());
  EXPECT_EQ(shown.GetWidth(), extent.cx);
  // A small tab shrinks the whole picture instead of cutting it.
  a.mainFrame()->SetSize(wxSize(420, 360));
  pump(400);
  const wxSize client = view->canvas()->GetClientSize();
  ASSERT_TRUE(logic.PictureLayout(r, fill));
  EXPECT_LE(r.right - r.left, client.x);
  EXPECT_LE(r.bottom - r.top, client.y);
  EXPECT_NEAR(double(r.right - r.left) / (r.bottom - r.top), double(extent.cx) / extent.cy, 0.05);
  EXPECT_EQ(doc.undoHistory.undo_size(), 0u);
  EXPECT_TRUE(boxes().texts.empty());
}

TEST(TitleEditorGui, AccentedLettersRenderOneCharacterEach) {
  TitleForgeApp& a = app();
  TitleViewAdapter* view = current_view();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(wait_for_picture(view, 0));
  int before = view->canvas()->presents();
  type_and_enter(a.mainFrame()->titleEdit(), "caf");
  ASSERT_TRUE(wait_for_picture(view, before));
  const wxImage caf = screenshot("caf.png", view->canvas());
  before = view->canvas()->presents();
  type_and_enter(a.mainFrame()->titleEdit(), wxString::FromUTF8("caf\xC3\xA9"));
  ASSERT_TRUE(wait_for_picture(view, before));
  CTitleForgeDoc& doc = current_doc();
  ASSERT_EQ(doc.current->charCount, 4);
  EXPECT_EQ(doc.current->chars[3], 0xE9);
  EXPECT_EQ(view->logic()->renderer()->BuiltCharCount(), 4);
  const wxImage cafe = screenshot("cafe.png", view->canvas());
  // The fourth letter adds ink of its own to the right of "caf".
  EXPECT_GT(differing_pixels(caf, cafe), 200);
  EXPECT_EQ(a.mainFrame()->titleEdit()->GetValue(), wxString::FromUTF8("caf\xC3\xA9"));
  // A character the title's code page cannot hold is refused and the title stays.
  type_and_enter(a.mainFrame()->titleEdit(), wxString::FromUTF8("caf\xC3\xA9\xE2\x98\x83"));
  EXPECT_EQ(doc.current->charCount, 4);
  ASSERT_EQ(boxes().texts.size(), 1u);
  EXPECT_NE(boxes().texts[0].find("\xE2\x98\x83"), std::string::npos);
}

TEST(TitleEditorGui, BarsKeepTheirToolsWhenNarrowAndFollowTheDocument) {
  TitleForgeApp& a = app();
  CMainFrame* frame = a.mainFrame();
  ASSERT_NE(current_view(), nullptr);
  frame->SetSize(wxSize(760, 600));
  pump(400);
  // Every tool of the Animation bar lies inside the visible bar.
  CMyAnimateBar* bar = frame->animateBar();
  ASSERT_TRUE(bar->IsShownOnScreen());
  const wxRect barRect(wxPoint(0, 0), bar->GetClientSize());
  for (int id : {kCmdFirstFrame, kCmdLastFrame, kCmdPingMode, kCmdPlay, kCmdStop}) {
    const wxRect r = bar->GetToolRect(ToolkitCommandId(id));
    EXPECT_TRUE(!r.IsEmpty() && barRect.Contains(r)) << id;
  }
  EXPECT_TRUE(frame->frameCountEdit()->IsShownOnScreen());
  EXPECT_TRUE(barRect.Contains(frame->frameCountEdit()->GetRect()));
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(frame->standardBar()->GetToolEnabled(ToolkitCommandId(kCmdBold)));

  // With no title open the title's tools and edits are disabled.
  ASSERT_TRUE(a.docManager()->CloseDocuments(false));
  pump(300);
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  pump(100);
  for (int id : std::initializer_list<int>{kCmdBold, kCmdLargerChars, kCmdOutputPreview, kFrameworkUndo})
    EXPECT_FALSE(frame->standardBar()->GetToolEnabled(ToolkitCommandId(id))) << id;
  EXPECT_FALSE(bar->GetToolEnabled(ToolkitCommandId(kCmdPlay)));
  EXPECT_FALSE(frame->titleEdit()->IsEnabled());
  EXPECT_FALSE(frame->frameCountEdit()->IsEnabled());
  EXPECT_TRUE(frame->standardBar()->GetToolEnabled(wxID_NEW));
}

TEST(TitleEditorGui, ABadFrameCountLeavesItsTextSelected) {
  TitleForgeApp& a = app();
  ASSERT_NE(current_view(), nullptr);
  wxTextCtrl* edit = a.mainFrame()->frameCountEdit();
  type_and_enter(edit, "1");
  pump(500);
  ASSERT_EQ(boxes().texts.size(), 1u);
  EXPECT_EQ(boxes().texts[0], "Please input an integer between 2 and 32767.");
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, edit->GetLastPosition());
  EXPECT_EQ(current_doc().settings.frameCount, 10);
  // The spin button steps from the shown number and the view takes it.
  edit->ChangeValue("20");
  wxSpinButton* spin = a.mainFrame()->animateBar()->spin();
  spin->SetValue(21);
  wxSpinEvent up(wxEVT_SPIN, spin->GetId());
  up.SetEventObject(spin);
  spin->GetEventHandler()->ProcessEvent(up);
  EXPECT_EQ(edit->GetValue(), "21");
  EXPECT_EQ(current_doc().settings.frameCount, 21);
}

// The page buttons choose the light and texture modes, each with its cursor and Location picture; the
// Style page brings the object mode back. The font preview, help and a dropped title file.
TEST(TitleEditorGui, ModesPreviewHelpAndDroppedTitles) {
  TitleForgeApp& a = app();
  CMainFrame* frame = a.mainFrame();
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  send_command(kCmdLocationBar);
  pump(200);
  frame->OnPresetFolder(3);
  frame->OnAdjustCombo(kAdjustLight);
  pump(200);
  ASSERT_EQ(frame->Bars().currentPage, 134);
  wxCommandEvent click(wxEVT_TOGGLEBUTTON, kIdPositionLight);
  wxWindow* button = frame->AttributePanel()->control(kIdPositionLight);
  ASSERT_NE(button, nullptr);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(frame->Bars().mouseMode, kModeLight);
  EXPECT_EQ(frame->positionBar()->pictureId(), 1144);
  frame->OnPresetFolder(2);
  EXPECT_EQ(frame->Bars().mouseMode, kModeRotateObject);
  EXPECT_EQ(frame->positionBar()->pictureId(), 1143);
  frame->OnPresetFolder(3);
  EXPECT_EQ(frame->Bars().mouseMode, kModeLight);
  // Six drawn cursors, one per mode.
  std::set<const void*> cursors;
  for (int mode :
       {kModeMoveObject, kModeRotateObject, kModeLight, kModeTexturePosition, kModeTextureRotation, kModeTextureSize}) {
    ASSERT_TRUE(ModeCursor(mode).IsOk());
    cursors.insert(&ModeCursor(mode));
  }
  EXPECT_EQ(cursors.size(), 6u);

  // The preview shows the face under the pointer in the open list, beside its item; a closed list shows none.
  CMyToolBar* bar = frame->standardBar();
  const int face = bar->fontCombo()->FindString("DejaVu Sans");
  ASSERT_NE(face, wxNOT_FOUND);
  EXPECT_EQ(bar->HighlightedFace(), -1);
  bar->PreviewFace(face);
  EXPECT_FALSE(bar->PreviewShown());
  bar->fontCombo()->Popup();
  pump(300);
  auto* list = dynamic_cast<wxVListBoxComboPopup*>(bar->fontCombo()->GetPopupControl());
  ASSERT_NE(list, nullptr);
  list->SetSelection(face);
  list->ScrollToRow(face);
  pump(100);
  EXPECT_EQ(bar->HighlightedFace(), face);
  bar->PreviewFace(bar->HighlightedFace());
  EXPECT_TRUE(bar->PreviewShown());
  pump(300);
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("font-preview.png").string()});
  wxWindow* preview = nullptr;
  for (wxWindow* child : bar->GetChildren())
    if (dynamic_cast<wxPopupWindow*>(child) != nullptr) preview = child;
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetScreenPosition().x, list->GetScreenRect().GetRight() + 2);
  EXPECT_EQ(preview->GetScreenPosition().y, list->GetScreenRect().y + list->GetItemRect(face).y);
  bar->PreviewFace(-1);
  EXPECT_FALSE(bar->PreviewShown());
  bar->fontCombo()->Dismiss();
  pump(200);

  // F1 without an installed help says so in the status bar.
  wxCommandEvent help(wxEVT_MENU, wxID_HELP);
  frame->GetEventHandler()->ProcessEvent(help);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), NoHelpText());

  // A title file dropped on the frame opens; other files do not.
  const auto path = kx::testing::output_path("dropped.z3d");
  {
    CTitleForgeDoc doc;
    doc.OnNewDocument();
    ASSERT_EQ(doc.OnSaveDocument(path), TitleFileStatus::Ok);
  }
  auto* drop = dynamic_cast<wxFileDropTarget*>(frame->GetDropTarget());
  ASSERT_NE(drop, nullptr);
  const size_t open = a.docManager()->GetDocuments().size();
  wxArrayString files;
  files.Add(kx::testing::output_path("notes.txt").string());
  EXPECT_FALSE(drop->OnDropFiles(0, 0, files));
  files.Add(path.string());
  EXPECT_TRUE(drop->OnDropFiles(0, 0, files));
  pump(300);
  EXPECT_EQ(a.docManager()->GetDocuments().size(), open + 1);
}

// A title saved by this process, opened by a second one from its absolute path.
TEST(TitleEditorProcess, OpensAnAbsolutePathAndClosesWithoutQuestionsOrToolkitErrors) {
  const auto title = std::filesystem::absolute(kx::testing::output_path("named title.z3d"));
  {
    CTitleForgeDoc doc;
    doc.OnNewDocument();
    doc.current->chars[0] = 'Q';
    doc.current->charCount = 1;
    ASSERT_EQ(doc.OnSaveDocument(title), TitleFileStatus::Ok);
  }
  const auto settings = kx::testing::output_path("process-settings");
  std::filesystem::remove_all(settings);
  std::filesystem::create_directories(settings);
  {
    TitleForgeProcess p(settings, {title.string()}, kx::testing::output_path("open-stderr.txt"));
    ASSERT_TRUE(p.WaitForWindow());
    // The first start places the window wholly on the screen.
    const wxRect placed = p.Geometry();
    EXPECT_TRUE(wxRect(wxPoint(0, 0), p.ScreenSize()).Contains(placed))
        << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
    EXPECT_NEAR(placed.x + placed.width / 2, p.ScreenSize().x / 2, 40);
    EXPECT_NEAR(placed.y + placed.height / 2, p.ScreenSize().y / 2, 40);
    kx::testing::run({"import", "-window", "root", kx::testing::output_path("opened.png").string()});
    ASSERT_TRUE(p.Close()) << "the program did not end: a question is waiting";
    EXPECT_EQ(p.exitStatus(), 0);
  }
  const std::string profile = (settings / "titleforge.INI").string();
  EXPECT_EQ(platform::win::profile_string("Recent File List", "File1", "", profile), title.string());
  // An untouched new title closes without asking to be saved.
  {
    TitleForgeProcess p(settings, {}, kx::testing::output_path("new-stderr.txt"));
    ASSERT_TRUE(p.WaitForWindow());
    ASSERT_TRUE(p.Close()) << "the untouched title asked a question";
  }
  for (const char* name : {"open-stderr.txt", "new-stderr.txt"}) {
    const std::string errors = file_text(kx::testing::output_path(name));
    EXPECT_EQ(errors.find("Gtk-CRITICAL"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Gtk-WARNING"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("pixman"), std::string::npos) << errors;
  }
  // Started for embedding, the program says that embedding does not exist here and ends.
  TitleForgeProcess embedded(settings, {"/Embedding"}, kx::testing::output_path("embed-stderr.txt"));
  ASSERT_TRUE(embedded.Exited(10000));
  EXPECT_NE(file_text(kx::testing::output_path("embed-stderr.txt")).find("does not exist"), std::string::npos);
}

// Under a window manager the first frame is shown only once the frame extents are known; that start prints
// no toolkit errors either.
TEST(TitleEditorProcess, StartsUnderAWindowManagerWithoutToolkitErrors) {
  kx::testing::WindowManager wm;
  if (!wm.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  const auto settings = kx::testing::fresh_output_dir("settings");
  const auto errors = kx::testing::output_path("stderr.txt");
  {
    TitleForgeProcess p(settings, {}, errors);
    ASSERT_TRUE(p.WaitForWindow());
    kx::testing::run({"import", "-window", "root", kx::testing::output_path("managed.png").string()});
    ASSERT_TRUE(p.Close());
    EXPECT_EQ(p.exitStatus(), 0);
  }
  const std::string text = file_text(errors);
  EXPECT_EQ(text.find("Gtk-CRITICAL"), std::string::npos) << text;
  EXPECT_EQ(text.find("Gtk-WARNING"), std::string::npos) << text;
}

// The user shows the Location bar, docks the Animation bar at the bottom and moves the frame; the next
// start has them where they were.
TEST(TitleEditorProcess, BarsAndPlaceSurviveARestart) {
  TitleForgeApp& a = app();
  CMainFrame* frame = a.mainFrame();
  ASSERT_NE(current_view(), nullptr);
  send_command(kCmdLocationBar);
  EXPECT_TRUE(frame->Aui().GetPane(kPaneLocation).IsShown());
  frame->Aui().GetPane(kPaneAnimation).Bottom().Row(0);
  frame->Aui().Update();
  frame->SetSize(wxRect(140, 90, 900, 640));
  pump(400);
  const std::string layout = frame->Aui().SavePerspective().utf8_string();
  ASSERT_TRUE(frame->Close());
  pump(300);

  const auto settings = kx::testing::output_path("restart-settings");
  std::filesystem::remove_all(settings);
  std::filesystem::create_directories(settings);
  std::filesystem::copy_file(kx::testing::output_path("settings") / a.state().profile, settings / "titleforge.INI",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string profile = (settings / "titleforge.INI").string();
  TitleForgeProcess p(settings, {}, kx::testing::output_path("restart-stderr.txt"));
  ASSERT_TRUE(p.WaitForWindow());
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("restarted.png").string()});
  Display* d = XOpenDisplay(nullptr);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(d, p.window(), DefaultRootWindow(d), 0, 0, &x, &y, &child);
  XCloseDisplay(d);
  EXPECT_NEAR(x, 140, 12);
  EXPECT_NEAR(y, 90, 40);
  ASSERT_TRUE(p.Close());
  // The restarted frame saved what it had restored.
  const std::string saved = platform::win::profile_string(kSectionMainFrameBars, "Layout", "", profile);
  auto pane_of = [](const std::string& text, const char* name) {
    const std::size_t at = text.find(std::string("name=") + name + ";");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('|', at) - at);
  };
  for (const char* name : {kPaneStandard, kPaneAnimation, kPaneLocation}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(pane_of(layout, name).empty());
    EXPECT_EQ(pane_of(saved, name), pane_of(layout, name));
  }
  EXPECT_NE(pane_of(saved, kPaneAnimation).find("dir=3"), std::string::npos);  // docked at the bottom
}

}  // namespace
}  // namespace editor::wxui
