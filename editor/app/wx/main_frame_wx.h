// CMainFrame: the multiple-document main window. It docks the Standard, Animation and Location tool bars,
// the attribute page and the PresetShelf as panes of one wxAuiManager around the tabbed child frames, owns
// the status bar whose progress pane shows the progress reporter, and keeps the FrameBars state that the
// title view reads. CChildFrame holds one title view.
//
// Hooks for the other parts of the editor (add a line or two, not a copy of this file):
// - Commands: every menu and tool command reaches the active view through the document manager's routing;
//   bind handlers on TitleViewAdapter or on the frame (Bind(wxEVT_MENU, ..., ToolkitCommandId(id))).
// - Menus: Menu(kMenuFile) ... Menu(kMenuHelp) give the menus by their English title; MenuBar() the bar.
//   Insert items before the separator you want (FindChildItem) or Append at the end.
// - Panes: Aui() is the docking manager; add a pane with a Name and call Aui().Update(). Pane names in
//   use: kPaneStandard, kPaneAnimation, kPaneLocation, kPanePresetShelf ("mdiclient" is the tabs).
//   SetPresetShelf puts the PresetShelf bar into its place (bottom) and wires kCmdPresetShelf; the layout
//   of every named pane is saved under "MainFrameBars".
// - The attribute page lives inside the PresetShelf bar: SetAttributePanel gives the frame the bar's page
//   and wires kCmdAttributePage; SelectAttribPage / OnPresetFolder choose the page; AttributePanel() is it.
// - Status bar: SetMessageText / BeginProgressPane / SetProgressPos / EndProgressPane.
#pragma once

#include <wx/aui/aui.h>
#include <wx/docmdi.h>
#include <wx/gauge.h>
#include <wx/odcombo.h>
#include <wx/textctrl.h>
#include <wx/combobox.h>

#include <memory>
#include <string>

#include "editor/view/frame_controls.h"
#include "engine/support/progress_reporter.h"

namespace editor::wxui {

class IntEditWindow;
class CMyToolBar;
class CMyAnimateBar;
class CMyPositionBar;
class AttributePagePanel;
class CPresetBar;

inline constexpr char kPaneStandard[] = "Standard";
inline constexpr char kPaneAnimation[] = "Animation";
inline constexpr char kPaneLocation[] = "Location";
inline constexpr char kPanePresetShelf[] = "PresetShelf";

inline constexpr char kMenuFile[] = "File";
inline constexpr char kMenuEdit[] = "Edit";
inline constexpr char kMenuText[] = "Text";
inline constexpr char kMenuView[] = "View";
inline constexpr char kMenuAnimation[] = "Animation";
inline constexpr char kMenuHelp[] = "Help";

class CMainFrame : public wxDocMDIParentFrame, public FrameControls, public engine::ProgressStatusBar {
 public:
  // `state` is the application's, `executablePath` the program's file (its help file sits beside it).
  CMainFrame(wxDocManager* manager, const wxString& title, AppState& state, std::string executablePath);
  ~CMainFrame() override;

  // FrameControls.
  std::string TitleText() const override;
  void SetTitleText(const std::string& bytes) override;
  bool HasFace(const std::string& face) const override;
  std::string SelectedFace() const override;
  void SelectFace(const std::string& face) override;
  EditWindow& AnimationBar() override;
  AttributePage* Page() override { return page_; }
  FrameBarsState& Bars() override { return bars_; }
  void SetMessageText(const std::string& text) override;
  void SetSizeIndicator(std::int32_t width, std::int32_t height) override;
  LocationBar* Location() override;

  // engine::ProgressStatusBar.
  void SetMessageTextId(std::uint32_t stringId) override;
  void BeginProgressPane(std::int32_t total, const std::string& hint) override;
  void SetProgressPos(std::int32_t position) override;
  void EndProgressPane() override;
  void UpdateStatusBarNow() override;

  AppState& state() { return state_; }

  // Extension points.
  wxAuiManager& Aui() { return aui_; }
  wxMenu* Menu(const char* englishTitle);
  wxMenuBar* MenuBar() { return GetMenuBar(); }
  void SetPresetShelf(wxWindow* shelf);

  // The attribute page the view reads and writes (kPageInfo..kPageTexture), shown inside the PresetShelf bar.
  void SetAttributePanel(AttributePagePanel* panel, CPresetBar* bar);
  // Shows attribute page kPageInfo..kPageTexture, swapping the mouse mode with the kept one where the page asks for it.
  bool SelectAttribPage(int pageId);
  // The PresetShelf's folder changed (0 Gallery .. 6 Background): the page of that folder.
  void OnPresetFolder(int folderIndex);
  AttributePagePanel* AttributePanel() { return attributePanel_; }
  // "Adjust:" combo kIdAdjustCombo of the light-and-colour pages chose an item.
  void OnAdjustCombo(int selection);
  // A command sent as a menu command would be, through the document manager to the active view.
  void SendCommand(int commandId);

  // The placement saved at the last close ("MainFramePosition"); false when none was saved.
  bool RestorePlacement();
  // The first start's frame, at its default size or the work area's, centred in the work area.
  void ShowInWorkArea();
  // The docking layout of "MainFrameBars"; false when none was saved or it did not fit the bars.
  bool LoadBarState();
  void SaveBarState();

  wxTextCtrl* titleEdit();
  wxGauge* progressControl() { return progress_; }
  wxOwnerDrawnComboBox* fontCombo();
  wxTextCtrl* frameCountEdit();
  CMyToolBar* standardBar() { return standardBar_; }
  CMyAnimateBar* animateBar() { return animateBar_; }
  CMyPositionBar* positionBar() { return positionBar_; }

 private:
  void build_menus();
  void build_bars();
  void build_status_bar();
  // The PresetShelf bar with its attribute page, docked as the frame's PresetShelf pane at the bar's own size.
  void install_preset_shelf();
  void bind_pane_toggle(int command, const char* pane);
  void on_quality(wxCommandEvent&);
  void on_quality_ui(wxUpdateUIEvent&);
  void on_mode(int mode);
  void on_about(wxCommandEvent&);
  // The view of the tab on screen is the one commands go to, should the toolkit's activation of it be lost.
  void follow_shown_tab();
  void on_idle(wxIdleEvent&);
  void on_close(wxCloseEvent&);
  void on_iconize(wxIconizeEvent&);
  void restore_status_panes();
  void track_normal_rect();
  // The active view refreshes the page, the bars and the location bar from the record.
  void refresh_view_from_bars();

  AppState& state_;
  const std::string executablePath_;
  wxAuiManager aui_;
  FrameBarsState bars_;
  AttributePage* page_ = nullptr;
  CMyToolBar* standardBar_ = nullptr;
  CMyAnimateBar* animateBar_ = nullptr;
  CMyPositionBar* positionBar_ = nullptr;
  AttributePagePanel* attributePanel_ = nullptr;
  std::unique_ptr<IntEditWindow> animationEdits_;
  wxGauge* progress_ = nullptr;
  bool restoreStatus_ = false;
  bool layoutSavedOnMinimize_ = false;
  int paneWidths_[6] = {-1, 0, 0, 0, 0, 0};
  int savedPane1Width_ = 0;
  wxRect normalRect_{10, 10, 490, 390};
  bool wasMaximized_ = false;
};

class CChildFrame : public wxDocMDIChildFrame {
 public:
  CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);
};

}  // namespace editor::wxui
