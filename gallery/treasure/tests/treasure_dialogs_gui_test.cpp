// The Treasure window's dialogs reached through its menus: the gallery file dialog for loading (the
// chosen file's subject and description shown) and for saving (asking before it overwrites), and the
// help buttons of the preferences, sort and find dialogs.
#include <gtest/gtest.h>
#include <wx/filectrl.h>
#include <wx/generic/filectrlg.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <string>
#include <thread>

#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/tests/treasure_window_fixture.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/gallery_file_dialog_wx.h"
#include "platform/testing/x11_windows.h"
#include "platform/win/k32comm/win_help.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

template <typename T>
T* modal_window() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<T*>(w); d != nullptr && d->IsModal()) return d;
  return nullptr;
}

class TreasureDialogsGui : public TreasureWindowTest {
 protected:
  static void SetUpTestSuite() { start_toolkit("treasure_dialogs_gui_test"); }
  void SetUp() override {
    TreasureWindowTest::SetUp();
    make_gallery(2);
    open_window(700, 460, 220);
  }
  // Sends a command to a window while `steps` run from a timer inside the modal loops it opens.
  void command_with(wxWindow* target, int command, std::vector<std::function<void()>> steps) {
    TimedSteps timer(std::move(steps));
    timer.Start(200);
    wxCommandEvent e(wxEVT_MENU, ToolkitCommandId(command));
    target->GetEventHandler()->ProcessEvent(e);
    pump_until([&] { return timer.done(); });
    pump(100);
  }
  void press(wxWindow* dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
};

}  // namespace

TEST_F(TreasureDialogsGui, LoadShowsTheChosenFilesSubjectAndDescriptionAndSaveAsksBeforeOverwriting) {
  // A gallery file of F with a subject and a description, written through the folder menu's save.
  const std::string file = path("saved.gal");
  std::string shown_subject, shown_description;
  bool fields_enabled = false, stayed_open = false;
  command_with(frame_->tree(), 32789,
               {[&] {
                  auto* dlg = modal_window<GalleryFileDialog>();
                  ASSERT_NE(dlg, nullptr);
                  dlg->files()->SetPath(path("saved"));
                  static_cast<wxTextCtrl*>(dlg->FindWindow(1013))->SetValue("Sujet");
                  static_cast<wxTextCtrl*>(dlg->FindWindow(1006))->SetValue("Une description");
                  press(dlg, wxID_OK);
                },
                [] {}});
  // No file type is registered: the name stays as typed.
  ASSERT_TRUE(std::filesystem::exists(path("saved")));
  std::filesystem::rename(path("saved"), file);

  // Loading: choosing the file shows its texts, and OK loads it into F.
  command_with(frame_->tree(), 32790,
               {[&] {
                  auto* dlg = modal_window<GalleryFileDialog>();
                  ASSERT_NE(dlg, nullptr);
                  dlg->files()->SetPath(file);
                  wxFileCtrlEvent chosen(wxEVT_FILECTRL_SELECTIONCHANGED, dlg->files(), dlg->files()->GetId());
                  chosen.SetFiles(wxArrayString(1, wxString("saved.gal")));
                  chosen.SetDirectory(wxString(dir_.string()));
                  dlg->files()->GetEventHandler()->ProcessEvent(chosen);
                  shown_subject = static_cast<wxTextCtrl*>(dlg->FindWindow(1013))->GetValue().ToStdString();
                  shown_description = static_cast<wxTextCtrl*>(dlg->FindWindow(1006))->GetValue().ToStdString();
                  fields_enabled = dlg->FindWindow(1013)->IsEnabled();
                  press(dlg, wxID_OK);
                },
                [] {}});
  EXPECT_EQ(shown_subject, "Sujet");
  EXPECT_EQ(shown_description, "Une description");
  EXPECT_TRUE(fields_enabled);
  ASSERT_EQ(folder_->GetFolderList()->size(), 1u);
  EXPECT_EQ(folder_->GetFolderList()->front()->GetItemArray()->size(), 2u);

  // Saving over the file: "Le fichier existe, l'écraser ?"; No keeps the dialog open.
  std::string asked;
  command_with(frame_->tree(), 32789,
               {[&] {
                  auto* dlg = modal_window<GalleryFileDialog>();
                  ASSERT_NE(dlg, nullptr);
                  dlg->files()->SetPath(file);
                  dlg->CallAfter([this, dlg] { press(dlg, wxID_OK); });
                },
                [&] {
                  auto* box = modal_window<wxGenericMessageDialog>();
                  ASSERT_NE(box, nullptr);
                  asked = box->GetMessage().ToStdString(wxConvUTF8);
                  box->EndModal(wxID_NO);
                },
                [&] {
                  auto* dlg = modal_window<GalleryFileDialog>();
                  stayed_open = dlg != nullptr;
                  if (dlg != nullptr) dlg->EndModal(wxID_CANCEL);
                }});
  EXPECT_EQ(asked, text::kOverwrite);
  EXPECT_TRUE(stayed_open);
}

TEST_F(TreasureDialogsGui, HelpButtonsOpenTheirContexts) {
  clear_help_requests();
  command_with(frame_, 32774, {[&] {
                 auto* dlg = modal_window<wxDialog>();
                 ASSERT_NE(dlg, nullptr);
                 press(dlg, 9);
                 dlg->EndModal(wxID_CANCEL);
               }});
  ASSERT_TRUE(last_help_request().has_value());
  EXPECT_EQ(last_help_request()->command, HELP_CONTEXT);
  EXPECT_EQ(last_help_request()->data, 1u);
  command_with(frame_, 3805, {[&] {
                 auto* dlg = modal_window<wxDialog>();
                 ASSERT_NE(dlg, nullptr);
                 press(dlg, 9);
                 dlg->EndModal(wxID_CANCEL);
               }});
  EXPECT_EQ(last_help_request()->data, 2u);
  command_with(frame_, 3804, {});
  wxWindow* find = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (w != frame_ && w->IsShown() && w->FindWindow(9) != nullptr) find = w;
  ASSERT_NE(find, nullptr);
  press(find, 9);
  EXPECT_EQ(last_help_request()->data, 3u);
  command_with(frame_, 3804, {});
}

// The gallery file dialog was centred on the tree that owns it, so a narrow tree at the window's left edge
// put it at the screen's edge: it is centred on the frame, the owner's owner, whatever the tree's width.
TEST_F(TreasureDialogsGui, TheGalleryFileDialogIsCentredOnTheFrameWhateverTheTreesWidth) {
  kx::testing::WindowManager wm;
  if (!wm.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  frame_->Move(20, 20);
  pump(300);
  for (const int tree_width : {220, 90}) {
    SCOPED_TRACE(tree_width);
    frame_->splitter()->SetSashPosition(tree_width);
    pump(300);
    wxRect shown;
    WhenShown answer(3887, [&](wxDialog* d) {
      shown = d->GetScreenRect();
      kx::testing::press_key(WXK_ESCAPE);
    });
    std::thread keys = kx::testing::keys_later(700, {'e'});  // "&Enregistrer..."
    kx::testing::click_at(folder_point("F"), kx::testing::Button::kRight);
    pump_until([&] { return answer.done(); });
    keys.join();
    pump(300);
    const wxRect f = frame_->GetScreenRect();
    ASSERT_TRUE(answer.done());
    // Within what the window manager's title bar adds to the dialog once it is shown.
    EXPECT_NEAR(shown.x + shown.width / 2, f.x + f.width / 2, 16) << "dialog at x " << shown.x;
    EXPECT_NEAR(shown.y + shown.height / 2, f.y + f.height / 2, 16) << "dialog at y " << shown.y;
  }
}
