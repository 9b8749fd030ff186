// The three tool bars of the main frame, each a dockable AUI tool bar: CMyToolBar (the Standard bar with
// the title edit kIdTitleEdit, the font combo kIdFontCombo and the font preview popup), CMyAnimateBar (key
// frames, playback and the frame-count edit kIdFrameCountEdit with its spin kIdFramesSpin) and
// CMyPositionBar (the Location bar's picture and its X, Y, Z edits from kIdLocationEditX with spins from
// kIdLocationSpinX). The bars only build their controls, show the preview, switch the Location picture and
// pass spin ends and edit changes to the active view; their hints go to `status`.
#pragma once

#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/odcombo.h>
#include <wx/popupwin.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <array>

#include "editor/view/frame_controls.h"
#include "engine/support/progress_reporter.h"

namespace editor::wxui {

// Window ids of the bars (the frame's tool-bar id for the Standard bar).
constexpr int kIdLocationBar = 202;
constexpr int kIdAnimationBar = 203;
constexpr int kIdFramesSpin = 1306;
constexpr int kIdPreviewTimer = 20002;

class FontPreviewPopup;

class CMyToolBar : public wxAuiToolBar {
 public:
  CMyToolBar(wxWindow* parent, AppState& app, engine::ProgressStatusBar& status);
  ~CMyToolBar() override;

  wxTextCtrl* titleEdit() { return titleEdit_; }
  wxOwnerDrawnComboBox* fontCombo() { return fontCombo_; }
  // The preview of the face at list index i (the timer's tick); i < 0 hides it.
  void PreviewFace(int index);
  bool PreviewShown() const;
  // The face under the pointer in the open list; -1 when the list is closed.
  int HighlightedFace() const;

 private:
  CTitleForgeView* active_view() const { return app_.activeView; }
  AppState& app_;
  void CreateTitleControls();
  void on_drop_down(wxCommandEvent&);
  void on_close_up(wxCommandEvent&);

  wxTextCtrl* titleEdit_ = nullptr;
  wxOwnerDrawnComboBox* fontCombo_ = nullptr;
  int lastPreviewed_ = -1;
  FontPreviewPopup* popup_ = nullptr;
  wxTimer timer_;
};

class CMyAnimateBar : public wxAuiToolBar {
 public:
  CMyAnimateBar(wxWindow* parent, AppState& app, engine::ProgressStatusBar& status);
  wxTextCtrl* frameCountEdit() { return edit_; }
  wxSpinButton* spin() { return spin_; }

 private:
  CTitleForgeView* active_view() const { return app_.activeView; }
  AppState& app_;
  wxTextCtrl* edit_ = nullptr;
  wxSpinButton* spin_ = nullptr;
};

class CMyPositionBar : public wxAuiToolBar, public LocationBar {
 public:
  CMyPositionBar(wxWindow* parent, AppState& app, engine::ProgressStatusBar& status);

  // LocationBar.
  bool IsVisible() const override;
  std::string EditText(int id) const override;
  void SetEditInt(int id, std::int32_t value) override;
  EditFocus* Edit(int id) override;
  void SetLocationContext(int contextId) override;
  void EnableXY(bool enabled) override;
  void EnableZ(bool enabled) override;
  void BlankEdit(int id) override;

  int shownPicture() const { return shown_; }
  int pictureId() const { return picture_->GetId(); }
  wxTextCtrl* edit(int id);

 private:
  CTitleForgeView* active_view() const { return app_.activeView; }
  AppState& app_;
  struct Focus : EditFocus {
    wxTextCtrl* edit = nullptr;
    void FocusAndSelectAll() override;
  };
  wxStaticBitmap* picture_ = nullptr;
  std::array<wxBitmapBundle, 6> pictures_;
  int shown_ = -1;
  std::array<wxTextCtrl*, 3> edits_{};
  std::array<wxSpinButton*, 3> spins_{};
  std::array<wxStaticText*, 3> labels_{};
  std::array<Focus, 3> focus_{};
};

// Focus into the edit with its whole text selected, also after the toolkit gives the focus back from a box.
void SelectAllOnFocus(wxTextCtrl* edit);

// The average character width and height of the interface font, as the bars size their controls by.
wxSize InterfaceCharSize(wxWindow* window);

}  // namespace editor::wxui
