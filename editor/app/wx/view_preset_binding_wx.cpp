/*
 * Routes a title view's preset menu commands to the preset and document functions, and supplies
 * the focus and wait-cursor callbacks they use. Each handler asks the view for its logic object
 * when the event arrives and does nothing without one. Apply and Get also repaint the canvas
 * afterwards.
 */
#include "editor/app/wx/view_preset_binding_wx.h"

#include <wx/utils.h>

#include "editor/app/presets/view_presets.h"
#include "editor/app/wx/preset_bar_window_wx.h"
#include "editor/app/wx/title_view_adapter_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"

namespace editor::wxui {

PresetViewUi PresetUiFor(TitleViewAdapter* view) {
  PresetViewUi ui;
  // The pointer is tested once here and then kept by the callback, so the view must outlive the
  // returned object.
  if (view != nullptr)
    ui.takeFocus = [view] {
      if (view->canvas() != nullptr) view->canvas()->SetFocus();
    };
  ui.busyCursor = [](bool on) {
    // Busy cursors nest in the toolkit, so each call with true needs a matching call with false.
    if (on) wxBeginBusyCursor();
    else wxEndBusyCursor();
  };
  return ui;
}

std::function<PresetShelfPanel*()> PresetShelfLocator() {
  return []() -> PresetShelfPanel* {
    CPresetBar* bar = CPresetBar::Current();
    return bar != nullptr ? &bar->panel().logic() : nullptr;
  };
}

void BindPresetCommands(TitleViewAdapter& view) {
  for (int id : {presets::kCmdApplyPreset, presets::kCmdGetFromPresetShelf}) {
    view.Bind(
        wxEVT_MENU,
        [&view, id](wxCommandEvent&) {
          if (view.logic() == nullptr) return;
          OnViewPresetCommand(*view.logic(), view.state(), id, PresetUiFor(&view));
          if (view.canvas() != nullptr) view.canvas()->Refresh(false);
        },
        ToolkitCommandId(id));
  }
  for (int id : {kCmdAddToPresetShelf, kCmdInsertPreset, kCmdApplyToPresetShelf, kCmdSavePresetShelf}) {
    view.Bind(
        wxEVT_MENU,
        [&view, id](wxCommandEvent&) {
          if (view.logic() != nullptr) OnPresetCommand(view.logic()->document(), id);
        },
        ToolkitCommandId(id));
    // Enabling is worked out afresh at each update event, and a view without logic shows the
    // command disabled.
    view.Bind(
        wxEVT_UPDATE_UI,
        [&view, id](wxUpdateUIEvent& e) {
          e.Enable(view.logic() != nullptr && IsPresetCommandEnabled(view.logic()->document(), id));
        },
        ToolkitCommandId(id));
  }
}

}  // namespace editor::wxui
