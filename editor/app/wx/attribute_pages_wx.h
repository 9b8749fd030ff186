// AttributePagePanel: the attribute pages kPageInfo..kPageTexture (info, shape, colour, lights, camera,
// background, texture) in one panel that the PresetShelf bar lays out along its bottom; the bar's folder
// tree chooses the page through the frame. It shows one page at a time, implements the view's
// AttributePage over that page's controls, and hands every control's traffic to the active view (edits,
// spins, sliders, combos, checks) or, for the image and mode buttons, to the frame's command routing.
//
//   auto* panel = new AttributePagePanel(presetBar, {&frame->Bars(), send, adjust}, frame->state());
//   panel->ShowPage(kPageColour, frame->Bars());   // then the view refreshes the controls from the title
#pragma once

#include <wx/panel.h>

#include <map>

#include "editor/app/wx/page_host_wx.h"
#include "editor/view/frame_controls.h"

class wxChoice;
class wxSimplebook;

namespace editor::wxui {

class AttributePagePanel : public wxPanel, public AttributePage {
 public:
  AttributePagePanel(wxWindow* parent, PageHost frame, AppState& app);

  // Shows a page and sets up its controls from the bars (the "Adjust:" item, the specular-only sliders).
  void ShowPage(int pageId, const FrameBarsState& bars);
  int pageId() const { return pageId_; }
  // The text of control kIdInfoText on the info page.
  void SetInfoText(const wxString& text);
  wxWindow* control(int id) const;

  // EditWindow.
  bool IsVisible() const override;
  std::string EditText(int id) const override;
  void SetEditInt(int id, std::int32_t value) override;
  EditFocus* Edit(int id) override;
  // AttributePage.
  int ComboSelection(int id) const override;
  void SetComboSelection(int id, int index) override;
  void SetSlider(int id, int position) override;
  void SetCheck(int id, bool checked) override;
  void EnableControl(int id, bool enabled) override;
  void SetSwatch(engine::RgbColour colour) override;

 private:
  wxPanel* build_page(int pageId);
  void on_colour_button();
  void on_idle(wxIdleEvent&);

  CTitleForgeView* active_view() const { return app_.activeView; }

  PageHost frame_;
  AppState& app_;
  wxSimplebook* book_ = nullptr;
  std::map<int, wxPanel*> pages_;
  int pageId_ = 0;
  struct Focus : EditFocus {
    AttributePagePanel* panel = nullptr;
    int id = 0;
    void FocusAndSelectAll() override;
  };
  std::map<int, Focus> focus_;
};

}  // namespace editor::wxui
