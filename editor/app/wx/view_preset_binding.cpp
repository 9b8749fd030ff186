/*
 * Connects a title view's menu commands and its canvas's drop target to the preset logic. Apply,
 * Get and dropped presets pass the view's logic object, the application state and a few toolkit
 * callbacks to the preset functions, then repaint the canvas. The handlers fetch logic and canvas
 * when they run, since either may be null, but the drop target goes to the canvas present at
 * binding time, so the canvas must exist before BindPresetCommands is called.
 */
#include "editor/app/wx/view_preset_binding.h"

#include <wx/dnd.h>
#include <wx/utils.h>

#include "editor/app/view_presets.h"
#include "editor/app/wx/preset_bar_window.h"
#include "editor/app/wx/title_forge_app.h"
#include "editor/app/wx/title_view_adapter.h"
#include "editor/app/wx/wx_ids.h"

namespace editor::wxui {

namespace {

// The focus callback keeps a reference to the view, so the returned object must not outlive it.
PresetViewUi ui_of(TitleViewAdapter& view) {
  PresetViewUi ui;
  ui.takeFocus = [&view] {
    if (view.canvas() != nullptr) view.canvas()->SetFocus();
  };
  ui.busyCursor = [](bool on) {
    if (on)
      wxBeginBusyCursor();
    else
      wxEndBusyCursor();
  };
  return ui;
}

class PresetDropTarget : public wxDropTarget {
 public:
  explicit PresetDropTarget(TitleViewAdapter& view)
      : wxDropTarget(new wxCustomDataObject(wxDataFormat(presets::kPresetClipboardFormat))), view_(view) {}
  // GetData must succeed first, because it fills the data object read below; a preset that was not
  // applied reports wxDragNone instead of the proposed result.
  wxDragResult OnData(wxCoord, wxCoord, wxDragResult def) override {
    if (!GetData()) return wxDragNone;
    auto* data = static_cast<wxCustomDataObject*>(GetDataObject());
    return DropPresetOnView(view_, data->GetData(), data->GetSize()) ? def : wxDragNone;
  }

 private:
  TitleViewAdapter& view_;
};

}  // namespace

// The bar is looked up on each call, so a stored locator gives null while there is no current bar.
std::function<PresetShelfPanel*()> PresetShelfLocator() {
  return []() -> PresetShelfPanel* {
    CPresetBar* bar = CPresetBar::Current();
    return bar != nullptr ? &bar->panel().logic() : nullptr;
  };
}

bool DropPresetOnView(TitleViewAdapter& view, const void* data, std::size_t size) {
  if (view.logic() == nullptr || data == nullptr) return false;
  presets::CThumbWnd* panel =
      presets::CThumbWnd::FromDragBlock(std::span(static_cast<const std::uint8_t*>(data), size));
  if (panel == nullptr) return false;
  const bool applied = ApplyPresetToView(*view.logic(), TitleForgeApp::Get().state(), *panel, ui_of(view));
  // Once a panel was found the canvas is repainted even when applying returned false.
  if (view.canvas() != nullptr) view.canvas()->Refresh(false);
  return applied;
}

void BindPresetCommands(TitleViewAdapter& view) {
  for (int id : {presets::kCmdApplyPreset, presets::kCmdGetFromPresetShelf}) {
    // The id is captured by value because the loop variable is gone by the time the event arrives.
    view.Bind(wxEVT_MENU, [&view, id](wxCommandEvent&) {
      if (view.logic() == nullptr) return;
      OnViewPresetCommand(*view.logic(), TitleForgeApp::Get().state(), id, ui_of(view));
      if (view.canvas() != nullptr) view.canvas()->Refresh(false);
    }, ToolkitCommandId(id));
  }
  for (int id : {kCmdAddToPresetShelf, kCmdInsertPreset, kCmdApplyToPresetShelf, kCmdSavePresetShelf}) {
    view.Bind(wxEVT_MENU, [&view, id](wxCommandEvent&) {
      if (view.logic() != nullptr) OnPresetCommand(view.logic()->document(), id);
    }, ToolkitCommandId(id));
    view.Bind(wxEVT_UPDATE_UI, [&view, id](wxUpdateUIEvent& e) {
      e.Enable(view.logic() != nullptr && IsPresetCommandEnabled(view.logic()->document(), id));
    }, ToolkitCommandId(id));
  }
  // The canvas takes ownership of the drop target, so nothing here deletes it.
  if (view.canvas() != nullptr) view.canvas()->SetDropTarget(new PresetDropTarget(view));
}

}  // namespace editor::wxui
