// The find and sort dialogs of the Treasure window as a user meets them: their texts and controls, the
// find walking the folder down and up from the selected item with the library's end-of-search boxes, and
// the sort keys put in order by dragging them in the list.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <string>

#include "gallery/galwin.h"
#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/drag_list_box_wx.h"
#include "gallery/treasure/find_item_dialog_wx.h"
#include "gallery/treasure/sort_dialog_wx.h"
#include "gallery/treasure/tests/treasure_window_fixture.h"
#include "gallery/treasure/treasure_strings.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

// Filled by host_proc with the last key list the host was sent; nothing clears it between tests.
std::vector<int> g_sort_keys;
int host_proc(DWORD code, std::uintptr_t param, std::intptr_t p1, void*) {
  // For this code param is the address of the first int and p1 the number of ints. They are
  // copied, so the test can compare them once the call has returned.
  if (code == 0x400) g_sort_keys.assign(reinterpret_cast<const int*>(param), reinterpret_cast<const int*>(param) + p1);
  return 0;
}

// A missing control gives "(none)", so a comparison with the expected text fails instead of the
// test crashing on a null window.
std::string label(wxWindow* dialog, int id) {
  wxWindow* w = dialog->FindWindow(id);
  return w == nullptr ? "(none)" : w->GetLabel().ToStdString(wxConvUTF8);
}

class TreasureFindSortGui : public TreasureWindowTest {
 protected:
  static void SetUpTestSuite() { start_toolkit("treasure_find_sort_gui_test"); }
  // The host callback is unregistered before the base class tears down, so nothing sent during
  // that teardown reaches host_proc.
  void TearDown() override {
    RegisterGlobalProc(nullptr);
    TreasureWindowTest::TearDown();
  }
  // The event is handled synchronously: when the command opens a modal dialog, ProcessEvent
  // returns only after that dialog has ended. Whatever answers the dialog must therefore be
  // started before this call.
  void command(int id) {
    wxCommandEvent e(wxEVT_MENU, ToolkitCommandId(id));
    frame_->GetEventHandler()->ProcessEvent(e);
    pump(200);
  }
  void press(wxWindow* dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
  // "&Suivant" with `text`; the box it may show is answered and its text and caption kept.
  void find_next(const std::string& text, std::string& box, std::string& caption) {
    CFindItemDlg* dlg = frame_->find_dialog();
    static_cast<wxTextCtrl*>(dlg->FindWindow(kFindText))->ChangeValue(wxString::FromUTF8(text.c_str()));
    // ChangeValue sends no text event, so a handler waiting for typed text does not run; the
    // button is enabled by hand.
    dlg->FindWindow(wxID_OK)->Enable();
    box.clear(), caption.clear();
    // A message box runs its own modal loop inside press(), so no statement after press() could
    // answer it. The timed step fires in that loop, copies the texts while the box still exists
    // and ends it.
    TimedSteps answer({[&] {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* b = dynamic_cast<wxGenericMessageDialog*>(w); b != nullptr && b->IsModal()) {
          box = b->GetMessage().ToStdString(wxConvUTF8);
          caption = b->GetTitle().ToStdString(wxConvUTF8);
          b->EndModal(wxID_OK);
        }
    }});
    answer.Start(300);
    press(dlg, wxID_OK);
    // Longer than the 300 ms of the step: when no box came, the step still fires here, finds
    // nothing and leaves box and caption empty, which is how a test sees that the find succeeded.
    pump(400);
    answer.Stop();
  }
  // Returned by reference, so a test can set the selection as well as read it.
  std::vector<int>& selection() { return frame_->item_view()->grid().selection(); }
};

}  // namespace

TEST_F(TreasureFindSortGui, FindWalksTheFolderFromTheSelectionAndSaysWhereItEnded) {
  make_gallery(10);
  open_window();
  selection() = {3};
  command(kCmdFind);
  CFindItemDlg* dlg = frame_->find_dialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->GetTitle().ToStdString(wxConvUTF8), "Rechercher");
  EXPECT_EQ(dlg->GetId(), 3882);
  EXPECT_EQ(label(dlg, kFindUp), "&Haut");
  EXPECT_EQ(label(dlg, kFindDown), "&Bas");
  EXPECT_EQ(label(dlg, wxID_OK), "&Suivant");
  EXPECT_EQ(label(dlg, wxID_CANCEL), "Annuler");
  EXPECT_EQ(label(dlg, 9), "&Aide");
  EXPECT_TRUE(static_cast<wxRadioButton*>(dlg->FindWindow(kFindDown))->GetValue());
  EXPECT_FALSE(dlg->FindWindow(wxID_OK)->IsEnabled());  // nothing typed yet
  EXPECT_FALSE(frame_->IsEnabled());                    // modeless, yet the window waits for it

  std::string box, caption;
  find_next("ITEM", box, caption);  // letter case ignored; the next one down
  EXPECT_EQ(selection(), std::vector<int>{4});
  EXPECT_EQ(box, "");
  find_next("item2", box, caption);  // 5 to 9 searched: none
  EXPECT_EQ(box, text::kFindLast);
  EXPECT_EQ(caption, "Rechercher");
  EXPECT_EQ(selection(), std::vector<int>{4});
  EXPECT_TRUE(dlg->IsEnabled());

  static_cast<wxRadioButton*>(dlg->FindWindow(kFindUp))->SetValue(true);
  // Upwards from item 4 the search passes item 3 and stops at item 2, the same text that gave no
  // match downwards.
  find_next("item2", box, caption);
  EXPECT_EQ(selection(), std::vector<int>{2});
  find_next("item9", box, caption);  // 1 and 0 searched
  EXPECT_EQ(box, text::kFindFirst);

  press(dlg, wxID_CANCEL);
  pump(200);
  EXPECT_EQ(frame_->find_dialog(), nullptr);
  EXPECT_TRUE(frame_->IsEnabled());
}

TEST_F(TreasureFindSortGui, SortTakesTheKeysInTheOrderTheUserDraggedThem) {
  make_gallery(3);
  // The annotations run against the order of the names, so the result tells the keys apart: by
  // name the items would stay c, a, b, while by annotation they become item1, item2, item0.
  const char* annotations[] = {"c", "a", "b"};
  for (int i = 0; i < 3; ++i) {
    CKItem* item = (*folder_->GetItemArray())[static_cast<std::size_t>(i)];
    item->TryLoadBB();  // saved once: the body is in the file
    item->GetAnnotation() = annotations[i];
    item->SetModified(1);
  }
  gallery::SaveGalleryAndNotify(gallery_, nullptr);
  RegisterGlobalProc(host_proc);
  open_window();
  std::vector<std::string> listed, after_drag;
  std::string title;
  // Runs inside the modal loop of the sort dialog, and leaves what it saw in the variables above,
  // to be checked after the dialog is gone. A failed ASSERT in here ends only this step, not the
  // test.
  TimedSteps steps({[&] {
    CSortDlg* dlg = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<CSortDlg*>(w); d != nullptr && d->IsModal()) dlg = d;
    ASSERT_NE(dlg, nullptr);
    title = dlg->GetTitle().ToStdString(wxConvUTF8);
    DragListBox* list = dlg->list();
    EXPECT_EQ(list->GetId(), kSortKeyList);
    listed = list->entries();
    // "Annotation" dragged above "Nom" with the mouse.
    const int row = list->GetCharHeight() + 4;
    // Pressed in the middle of the third row and released near the top edge of the first. With a
    // character height of 16 a row is 20 high, so the drag goes from y 50 to y 2.
    drag(list->ClientToScreen(wxPoint(30, 2 * row + row / 2)), list->ClientToScreen(wxPoint(30, 2)));
    after_drag = list->entries();
    press(dlg, wxID_OK);
  }});
  steps.Start(300);
  command(kCmdSort);
  pump_until([&] { return steps.done(); });
  pump(200);
  EXPECT_EQ(title, "Trier");
  EXPECT_EQ(listed, (std::vector<std::string>{"Nom", "Description", "Annotation"}));
  EXPECT_EQ(after_drag, (std::vector<std::string>{"Annotation", "Nom", "Description"}));
  // Keys are numbered by their place in the first listing: Nom 0, Description 1, Annotation 2. The
  // dragged order Annotation, Nom, Description is therefore 2, 0, 1.
  EXPECT_EQ(g_sort_keys, (std::vector<int>{2, 0, 1}));
  std::vector<std::string> order;
  for (CKItem* item : *gallery_->GetFolderByName("F")->GetItemArray()) {
    item->TryLoadBB();
    order.push_back(item->GetAnnotation());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(sort_order(), (std::vector<int>{2, 0, 1}));  // the next opening lists them so
}
