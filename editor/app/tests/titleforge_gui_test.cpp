// The title editor in one process under the test's display: start-up with a new title, the rendered
// default title on the screen, typing a new text, and a saved title that opens again.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/app/wx/main_frame_wx.h"
#include "editor/app/wx/title_document_wx.h"
#include "editor/app/wx/title_forge_app_wx.h"
#include "editor/app/wx/title_view_adapter_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "engine/support/message_box.h"
#include "editor/app/tests/gui_harness.h"
#include "platform/testing/test_support.h"

namespace editor::wxui {
namespace {

using namespace gui;

// Set by the first step and compared with the typed title in the second, so it has to outlive both
// functions.
wxImage g_startPicture;

// The steps are plain void functions rather than tests of their own, since they share one running
// program and must run in order. They return void because the ASSERT macros leave with a bare
// return.
void StartsWithANewUntitledTitleShowingTheDefaultText() {
  TitleForgeApp& a = app();
  ASSERT_NE(a.mainFrame(), nullptr);
  ASSERT_EQ(a.docManager()->GetDocuments().size(), 1u);
  TitleViewAdapter* view = current_view();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument()->GetUserReadableName(), "Untitled-1");
  ASSERT_TRUE(wait_for_picture(view, 0));
  EXPECT_EQ(a.state().activeView, view->logic());
  EXPECT_EQ(a.mainFrame()->titleEdit()->GetValue(), "ZINNIA 3D");
  EXPECT_EQ(a.mainFrame()->SelectedFace(), "Arial");

  g_startPicture = screenshot("start.png", view->canvas());
  // The bounds are shares of the canvas, 2% and 50%, so they hold at whatever size the frame gives
  // it. A canvas of 900x300, for example, needs more than 5400 and fewer than 135000 lit pixels.
  const int lit = lit_pixels(g_startPicture);
  const int area = g_startPicture.GetWidth() * g_startPicture.GetHeight();
  // Bright letters on the black background: far from blank and far from filled.
  EXPECT_GT(lit, area / 50);
  EXPECT_LT(lit, area / 2);
}

void TypingANewTextChangesThePicture() {
  TitleForgeApp& a = app();
  TitleViewAdapter* view = current_view();
  ASSERT_NE(view, nullptr);
  // Read before the edit, so that the wait below cannot be satisfied by the picture that is
  // already on the screen.
  const int before = view->canvas()->presents();
  wxTextCtrl* edit = a.mainFrame()->titleEdit();
  edit->SetValue("HI");
  // SetValue changes the control but presses no key, so the Enter that commits the text is sent by
  // hand. ProcessEvent runs the handlers before it returns and needs no keyboard focus.
  wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
  enter.SetEventObject(edit);
  edit->GetEventHandler()->ProcessEvent(enter);
  ASSERT_TRUE(wait_for_picture(view, before));

  CTitleForgeDoc& doc = static_cast<TitleDocument*>(view->GetDocument())->core();
  EXPECT_EQ(doc.current->charCount, 2);
  EXPECT_TRUE(doc.IsModified());
  const wxImage typed = screenshot("typed.png", view->canvas());
  EXPECT_GT(differing_pixels(g_startPicture, typed), typed.GetWidth() * typed.GetHeight() / 50);
  EXPECT_GT(lit_pixels(typed), 0);

  // Undo brings the old text back.
  wxCommandEvent undo(wxEVT_MENU, kIdUndo);
  a.mainFrame()->GetEventHandler()->ProcessEvent(undo);
  // The space counts as a character: six letters, the space and "3D" make 9.
  EXPECT_EQ(doc.current->charCount, 9);
  EXPECT_EQ(edit->GetValue(), "ZINNIA 3D");
  // Redo is more than a check: it leaves "HI" in the document, which the next step saves and
  // expects to read back.
  wxCommandEvent redo(wxEVT_MENU, kIdRedo);
  a.mainFrame()->GetEventHandler()->ProcessEvent(redo);
  EXPECT_EQ(doc.current->charCount, 2);
}

void SavedTitleOpensAgain() {
  TitleForgeApp& a = app();
  TitleViewAdapter* view = current_view();
  ASSERT_NE(view, nullptr);
  const auto path = kx::testing::output_path("saved.z3d");
  // A file left by an earlier run must not pass for the one saved here.
  std::filesystem::remove(path);
  ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path.string()));
  EXPECT_FALSE(view->GetDocument()->IsModified());
  {
    std::ifstream in(path, std::ios::binary);
    // Zeroed so that a file that is absent or too short fails the comparisons instead of leaving
    // them to chance bytes.
    unsigned char magic[4] = {};
    in.read(reinterpret_cast<char*>(magic), 4);
    EXPECT_EQ(magic[0], 0xD0);  // a compound file
    EXPECT_EQ(magic[1], 0xCF);
  }

  // Close the saved title, then open the file as a user would.
  ASSERT_TRUE(a.docManager()->CloseDocument(view->GetDocument(), true));
  pump(200);
  EXPECT_TRUE(a.docManager()->GetDocuments().empty());
  EXPECT_EQ(a.state().activeView, nullptr);
  // wxDOC_SILENT makes the manager take the path as given; otherwise it would put up a file dialog
  // and the test would wait for an answer.
  wxDocument* reopened = a.docManager()->CreateDocument(path.string(), wxDOC_SILENT);
  ASSERT_NE(reopened, nullptr) << (boxes().texts.empty() ? std::string() : boxes().texts.front());
  CTitleForgeDoc& doc = static_cast<TitleDocument*>(reopened)->core();
  EXPECT_EQ(doc.current->charCount, 2);
  EXPECT_EQ(doc.current->chars[0], 'H');
  EXPECT_EQ(doc.current->chars[1], 'I');
  // The streamed text is evaluated only when the check fails, which means the list has an entry,
  // so front() is not called on an empty list. The assertion on reopened has to test for that
  // itself, because opening can fail without a message.
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.front();
  auto* second = dynamic_cast<TitleViewAdapter*>(reopened->GetFirstView());
  ASSERT_NE(second, nullptr);
  // The reopened title has a new view with a new canvas, so its count of presents starts again
  // from 0.
  ASSERT_TRUE(wait_for_picture(second, 0));
  EXPECT_EQ(a.state().activeView, second->logic());
  EXPECT_EQ(a.mainFrame()->titleEdit()->GetValue(), "HI");
}

void MenuIdsStayBelowTheToolkitLimit() {
  const wxMenuBar* bar = app().mainFrame()->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  // A std::function, because the lambda calls itself by name to descend into submenus and an auto
  // variable could not be used in its own initialiser.
  std::function<void(const wxMenu*)> walk = [&](const wxMenu* menu) {
    for (const wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      EXPECT_LT(item->GetId(), 0x7FFF) << item->GetItemLabelText();
      if (item->GetSubMenu() != nullptr) walk(item->GetSubMenu());
    }
  };
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) walk(bar->GetMenu(i));
  EXPECT_EQ(ToolkitCommandId(57600), wxID_NEW);
  EXPECT_EQ(ToolkitCommandId(57643), kIdUndo);
  // 32836 is above the limit of 32767, so it travels as 20068 and is turned back on arrival. A
  // small id such as 1210 passes unchanged, and an unknown high one such as 60000 gives wxID_NONE.
  EXPECT_EQ(ToolkitCommandId(32836), 20068);
  EXPECT_EQ(FrameworkCommandId(20068), 32836);
  EXPECT_EQ(FrameworkCommandId(wxID_SAVE), 57603);
  EXPECT_EQ(ToolkitCommandId(1210), 1210);
  EXPECT_EQ(ToolkitCommandId(60000), wxID_NONE);
}

}  // namespace
}  // namespace editor::wxui

namespace editor::wxui {
namespace {

using namespace gui;

void AnimationPlaysInIdleTimeUntilStopped() {
  TitleForgeApp& a = app();
  TitleViewAdapter* view = current_view();
  ASSERT_NE(view, nullptr);
  CTitleForgeDoc& doc = static_cast<TitleDocument*>(view->GetDocument())->core();
  send_command(kCmdLastFrame);
  ASSERT_EQ(doc.current, &doc.lastFrame);
  // Written while current points at lastFrame, so only the last frame is moved. The first frame is
  // selected again before playing.
  doc.current->position[0] = 3.0f;
  send_command(kCmdFirstFrame);
  doc.settings.frameCount = 5;
  const int before = view->canvas()->presents();
  send_command(kCmdPlay);
  ASSERT_EQ(a.state().playingView, view->logic());
  // Frames are drawn in idle time, so nothing plays unless the event loop runs here. More than
  // three new presents show continued playback rather than a single repaint.
  pump(1500);
  EXPECT_GT(view->canvas()->presents(), before + 3);
  send_command(kCmdStop);
  EXPECT_EQ(a.state().playingView, nullptr);
  EXPECT_EQ(view->logic()->playing, 0);
  EXPECT_TRUE(boxes().texts.empty());
}

void DraggingMovesTheTitle() {
  TitleViewAdapter* view = current_view();
  ASSERT_NE(view, nullptr);
  CTitleForgeDoc& doc = static_cast<TitleDocument*>(view->GetDocument())->core();
  send_command(kModeMoveObject);
  EXPECT_EQ(app().mainFrame()->Bars().mouseMode, kModeMoveObject);
  // Read rather than assumed, because the playback step has just worked on the same document.
  const float x = doc.current->position[0];
  auto mouse = [&](wxEventType type, int px, int py) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(px, py));
    e.SetEventObject(view->canvas());
    view->canvas()->GetEventHandler()->ProcessEvent(e);
  };
  // All three events keep y at 100, which makes the drag purely horizontal. They go straight to
  // the canvas's handler, so the place of the real pointer does not matter.
  mouse(wxEVT_LEFT_DOWN, 100, 100);
  mouse(wxEVT_MOTION, 140, 100);
  mouse(wxEVT_LEFT_UP, 175, 100);
  EXPECT_FLOAT_EQ(doc.current->position[0], x + 1.0f);
  // A capture kept after the button is released would go on sending all mouse input to the canvas.
  EXPECT_FALSE(view->canvas()->HasCapture());
}

void ProgressPaneShowsAndRestoresAtIdleTime() {
  CMainFrame* frame = app().mainFrame();
  frame->BeginProgressPane(10, "please wait. Press ESC to abort.");
  EXPECT_TRUE(frame->progressControl()->IsShown());
  EXPECT_EQ(frame->progressControl()->GetRange(), 10);
  frame->SetProgressPos(4);
  EXPECT_EQ(frame->progressControl()->GetValue(), 4);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "please wait. Press ESC to abort.");
  frame->EndProgressPane();
  EXPECT_TRUE(frame->progressControl()->IsShown());  // until the next idle time
  pump(200);
  EXPECT_FALSE(frame->progressControl()->IsShown());
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "For Help, press F1");
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "");
}

// One session from start-up to playback: each step works on what the one before left.
TEST(TitleForgeGui, StartTypeSaveReopenAndPlay) {
  StartsWithANewUntitledTitleShowingTheDefaultText();
  // A failed ASSERT leaves only the step it stands in. Without this check the next step would go
  // on with a view or document that the failed one never produced.
  if (HasFatalFailure()) return;
  TypingANewTextChangesThePicture();
  if (HasFatalFailure()) return;
  SavedTitleOpensAgain();
  if (HasFatalFailure()) return;
  AnimationPlaysInIdleTimeUntilStopped();
  if (HasFatalFailure()) return;
  DraggingMovesTheTitle();
  if (HasFatalFailure()) return;
  ProgressPaneShowsAndRestoresAtIdleTime();
  // No check is needed before this call: the progress step contains no ASSERT, and the menu check
  // depends only on the main frame.
  MenuIdsStayBelowTheToolkitLimit();
  if (HasFatalFailure()) return;
}

}  // namespace
}  // namespace editor::wxui
