/*
 * Runs the preset commands on a title view by wrapping it in a short-lived host object, through
 * which the command code moves the focus, shows the wait cursor, refreshes the view and asks
 * whether it is active. OnViewPresetCommand finds the panel through the view's document, while
 * ApplyPresetToView takes it from the caller. Both check for a renderer before they build a host.
 */
#include "editor/app/presets/view_presets.h"

#include "editor/document/undo_commands.h"
#include "editor/presets/view_preset_commands.h"

namespace editor {

namespace {

// Holds references only, so it must not outlive the view, the state or the ui object; the
// functions below build one on the stack for a single command.
class ViewPresetHost : public presets::PresetViewHost {
 public:
  ViewPresetHost(CTitleForgeView& view, const AppState& app, const PresetViewUi& ui)
      : view_(view), app_(app), ui_(ui) {}

  void TakeFocus() override {
    if (ui_.takeFocus) ui_.takeFocus();
    // The focus moves asynchronously on some displays: the typed text is committed here as well, so that
    // its undo step comes before the preset's.
    view_.OnTitleEditDone();
  }
  void BeginWaitCursor() override {
    // A playing view gets no wait cursor. The decision is kept in busy_, so that EndWaitCursor
    // undoes just what was done here even if playing changes in between.
    busy_ = view_.playing == 0;
    if (busy_ && ui_.busyCursor) ui_.busyCursor(true);
  }
  void EndWaitCursor() override {
    if (busy_ && ui_.busyCursor) ui_.busyCursor(false);
    busy_ = false;
  }
  void CheckFontFace() override { view_.CheckFontFace(false); }
  void UpdateScene(title::SceneUpdates u) override { view_.ApplySceneUpdates(u); }
  void ApplyGroupChanges(std::uint32_t groups) override {
    CTitleForgeDoc& doc = view_.document();
    // The qualification is needed: the bare name would find this method, which hides the free
    // function.
    editor::ApplyGroupChanges(doc, view_, static_cast<std::int32_t>(groups), false, doc.current->extentX,
                              doc.current->extentY);
  }
  void ApplyAllSettings() override { view_.ApplySceneUpdates(title::update(title::SceneUpdate::AllSettings)); }
  void RefreshPage() override { view_.RefreshAttributePage(); }
  void RefreshTitleControls() override { view_.RefreshTitleControls(); }
  void RefreshLocationBar() override { view_.RefreshLocationBar(false); }
  void Redraw() override { view_.Redraw(); }
  bool IsActiveView() const override { return app_.activeView == &view_; }
  void RunCommand(int command) override {
    if (command == kCmdPlay) view_.OnPlay();
  }
  void ShowStatusText(std::uint32_t id) override { view_.UpdateStatusText(id); }

 private:
  CTitleForgeView& view_;
  const AppState& app_;
  const PresetViewUi& ui_;
  bool busy_ = false;
};

}  // namespace

presets::CThumbWnd* PresetPanelOf(CTitleForgeView& view) {
  // The cast gives nullptr both for a document without a bar and for a bar of another type.
  return dynamic_cast<presets::CThumbWnd*>(view.document().GetPresetBar());
}

bool ApplyPresetToView(CTitleForgeView& view, const AppState& app, presets::CThumbWnd& panel, const PresetViewUi& ui) {
  if (view.renderer() == nullptr) return false;
  ViewPresetHost host(view, app, ui);
  return presets::ApplyPreset(view.document(), panel.Current(), host);
}

bool OnViewPresetCommand(CTitleForgeView& view, const AppState& app, int command, const PresetViewUi& ui) {
  if (command != presets::kCmdApplyPreset && command != presets::kCmdGetFromPresetShelf) return false;
  presets::CThumbWnd* panel = PresetPanelOf(view);
  if (panel == nullptr || view.renderer() == nullptr) return true;
  if (command == presets::kCmdApplyPreset) {
    // The result is dropped because true from this function means that the command was recognised,
    // not that a preset was applied.
    ApplyPresetToView(view, app, *panel, ui);
  } else {
    ViewPresetHost host(view, app, ui);
    presets::GetFromPresetShelf(view.document(), panel->Current(), host);
  }
  return true;
}

}  // namespace editor
