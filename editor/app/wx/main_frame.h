// CMainFrame: the multiple-document main window with the Standard tool bar (title edit 1210, font combo
// 1211 and the title commands), the status bar whose progress pane shows the progress reporter, and the
// FrameBars state the title view reads. CChildFrame holds one title view.
//
// Hooks for the other parts of the editor: every menu and tool command reaches the active view through the
// document manager (bind handlers on TitleViewAdapter or on the active CTitleForgeView of AppState);
// SetMessageText/BeginProgressPane/SetProgressPos/EndProgressPane are the status bar and progress pane;
// SetAttributePage installs the attribute page the PresetShelf bar shows.
#pragma once

#include <wx/docmdi.h>
#include <wx/gauge.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/combobox.h>
#include <wx/toolbar.h>

#include <memory>
#include <string>

#include "editor/app/frame_controls.h"
#include "engine/support/progress_reporter.h"

namespace editor::wxui {

class IntEditWindow;

class CMainFrame : public wxDocMDIParentFrame, public FrameControls, public engine::ProgressStatusBar {
 public:
  CMainFrame(wxDocManager* manager, const wxString& title);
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

  // engine::ProgressStatusBar.
  void SetMessageTextId(std::uint32_t stringId) override;
  void BeginProgressPane(std::int32_t total, const std::string& hint) override;
  void SetProgressPos(std::int32_t position) override;
  void EndProgressPane() override;
  void UpdateStatusBarNow() override;

  // The page shown in the PresetShelf bar (none until that bar exists).
  void SetAttributePage(AttributePage* page, int pageId);

  // The placement saved at the last close ("MainFramePosition"); false when none was saved.
  bool RestorePlacement();

  wxTextCtrl* titleEdit() { return titleEdit_; }
  wxGauge* progressControl() { return progress_; }
  wxComboBox* fontCombo() { return fontCombo_; }

 private:
  void build_menus();
  void build_tool_bar();
  void build_status_bar();
  void on_title_enter(wxCommandEvent&);
  void on_title_focus_lost(wxFocusEvent&);
  void on_font_selected(wxCommandEvent&);
  void on_quality(wxCommandEvent&);
  void on_quality_ui(wxUpdateUIEvent&);
  void on_about(wxCommandEvent&);
  void on_idle(wxIdleEvent&);
  void on_close(wxCloseEvent&);
  void restore_status_panes();
  void track_normal_rect();

  FrameBarsState bars_;
  AttributePage* page_ = nullptr;
  wxTextCtrl* titleEdit_ = nullptr;
  wxComboBox* fontCombo_ = nullptr;
  wxTextCtrl* frameCountEdit_ = nullptr;
  std::unique_ptr<IntEditWindow> animationBar_;
  wxGauge* progress_ = nullptr;
  bool restoreStatus_ = false;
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
