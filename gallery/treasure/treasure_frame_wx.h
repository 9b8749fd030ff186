// CTreasureWnd on wx: the Treasure window frame with its tool bar (gallery choice, item menu, find, sort,
// mode switch), the splitter with the folder tree on the left and the item pane (grid or editor view) on
// the right, its settings and its message boxes. The window functions of treasure_api.h drive it.
#pragma once

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/splitter.h>

#include "gallery/store/ck_gallery_doc.h"
#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/ui_services.h"
#include "platform/win/win_types.h"

namespace treasure {

class CFindItemDlg;
class FolderTreeCtrl;
class ItemGridWindow;

constexpr int kMinTreeWidth = 30;

class TreasureFrame : public wxFrame, public UiServices, public GalleryView {
 public:
  TreasureFrame(wxWindow* parent, const wxString& title, CKGalleryDoc& doc);
  ~TreasureFrame() override;

  ItemGridWindow* item_view() const { return editor_mode_ ? editor_ : grid_; }
  ItemGridWindow* reserve_view() const { return editor_mode_ ? grid_ : editor_; }
  FolderTreeCtrl* tree() const { return tree_; }
  wxSplitterWindow* splitter() const { return splitter_; }
  bool editor_mode() const { return editor_mode_; }
  void SetTreeWidth(int width);
  int TreeWidth() const;
  void SetThumbSizeIndex(int index);
  void SwitchMode();
  void EnableToolTips(bool enable);
  // The host's folder-path query (its private message 1135): the view under the screen point writes
  // the path of the folder it stands for into `buffer` (256 bytes) and answers 1, else 0.
  int FolderPathQuery(const POINT* at, char* buffer);
  void Preferences();
  CFindItemDlg* find_dialog() const { return find_; }

  // UiServices
  BoxAnswer message_box(const std::string& text, BoxKind kind, const std::string& caption = {}) override;
  void enable_treasure_window(bool enable) override { Enable(enable); }
  void enable_host_window(bool enable) override;
  void enable_find_dialog(bool enable) override;
  void report_load_failure(const std::string& path) override;
  void after_event(std::function<void()> step) override;
  // GalleryView
  void OnUpdate(long hint, std::intptr_t info) override;
  // The tool bar's prompts, shown in the host's message bar (or this window's own when it has none).
  void DoGiveHelp(const wxString& text, bool show) override;
  wxFrame* prompt_frame();

 private:
  void FillGalleryChoice();
  void OnClose(wxCloseEvent&);
  void OnActivate(wxActivateEvent&);
  void OnCommand(wxCommandEvent&);
  void OpenFindDialog();
  void CloseFindDialog();
  void FindNext(const std::string& text, bool down);
  // A modal dialog of this window's own opens over it (or closes): the window takes no input meanwhile.
  void set_covered(bool covered);
  void ShowToolTips();
  void Sort();
  void SaveSettings();
  // The find button checked while the find dialog is open, the mode button checked in editor mode and
  // enabled while the find dialog is closed.
  void ShowToolStates();

  CKGalleryDoc& doc_;
  bool editor_mode_ = false;
  bool active_ = false;
  bool tips_enabled_ = true;  // as the host last asked
  bool covered_ = false;      // a modal dialog of this window's own is open
  wxChoice* galleries_ = nullptr;
  wxSplitterWindow* splitter_ = nullptr;
  int wanted_tree_width_ = -1;  // the host's tree width, until the user drags the sash
  FolderTreeCtrl* tree_ = nullptr;
  ItemGridWindow* grid_ = nullptr;
  ItemGridWindow* editor_ = nullptr;
  CFindItemDlg* find_ = nullptr;
  wxFont item_font_;
  wxWindow* active_view_ = nullptr;
  int font_height_ = -11;
};

// The one Treasure window of the process, null when there is none.
TreasureFrame* treasure_window();
// The section of the window's settings: the host application's name as the toolkit reports it.
std::string settings_section();

}  // namespace treasure

namespace treasure {
// The saved tree width (CreateTW with -1).
int tw_settings_tree_width();
}  // namespace treasure
