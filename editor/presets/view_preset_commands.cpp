#include "editor/presets/view_preset_commands.h"

#include "editor/document/key_frame_interpolator.h"
#include "editor/document/title_forge_doc.h"

namespace editor::presets {

using title::TitleRecord;

namespace {

class WaitCursor {
 public:
  explicit WaitCursor(PresetViewHost& h) : h_(h) { h_.BeginWaitCursor(); }
  ~WaitCursor() { h_.EndWaitCursor(); }

 private:
  PresetViewHost& h_;
};

constexpr std::uint32_t kAnimationSettingsGroup = 2048;
constexpr std::uint32_t kDiffShape = 0x3, kDiffPlacement = 0x1E0, kDiffColours = 0x3FE1C, kDiffWrap = 0x40000;

void apply_animation(editor::CTitleForgeDoc& doc, const AnimationItem& a, PresetViewHost& host) {
  const std::uint32_t d = a.differenceMask;
  const bool picture = (a.firstFrame.textureState & title::kTextureNotApplied) == 0;
  const bool textureBefore = doc.current->texture_applied();
  std::uint32_t u = 0;
  if (d & kDiffShape) u += kGroupShape;
  if (d & kDiffPlacement) u += 0x210;
  if (d & kDiffColours) u += kGroupLightColour;
  if ((d & kDiffWrap) && picture) u += textureBefore ? kGroupTextureState : kGroupTextureState | kGroupTextureImage;
  if (doc.lastFrame.recordSize != title::kTitleRecordSize || doc.settings.lastFrameUnset == 1) {
    doc.lastFrame = doc.firstFrame;
    doc.lastFrame.texture = {};
    doc.lastFrame.backgroundImage = {};
  }
  doc.PushUndo(static_cast<std::int32_t>((u << 16) + u + kAnimationSettingsGroup));
  doc.settings.lastFrameUnset = 0;
  doc.settings.bounce = a.pingMode;
  const std::int32_t sets =
      static_cast<std::int32_t>(d & (kDiffShape | kDiffPlacement | kDiffColours | (picture ? kDiffWrap : 0)));
  KeyFrameInterpolator::CopyAttributeGroups(doc.firstFrame, a.firstFrame, sets);
  KeyFrameInterpolator::CopyAttributeGroups(doc.lastFrame, a.lastFrame, sets);
  if ((d & kDiffWrap) && picture) {
    doc.firstFrame.textureState = a.firstFrame.textureState;
    // The picture the item carries in memory is its working record's.
    if (!textureBefore && a.working.texture.filled()) doc.current->texture = a.working.texture;
  }
  KeyFrameInterpolator::CopySharedAttributes(doc.lastFrame, doc.firstFrame, false);
  host.ApplyGroupChanges(u);
  doc.SetModifiedFlag(true);
  if (host.IsActiveView()) host.RunCommand(kCmdPlay);
  else host.Redraw();
}

}  // namespace

bool ApplyPreset(editor::CTitleForgeDoc& doc, const CPresetFolder& folder, PresetViewHost& host) {
  host.TakeFocus();
  WaitCursor wait(host);
  const PresetItem* item = folder.GetSelectedItem();
  if (!item || item->kind != folder.Kind() || item->size != folder.Info().itemSize) return false;
  if (item->kind == FolderKind::Animation) {
    apply_animation(doc, static_cast<const AnimationItem&>(*item), host);
    host.ShowStatusText(kIdleStatusText);
    return true;
  }
  auto result = ApplyPresetItem(*item, *doc.current, folder.PresetsDir(), ApplyTarget::Title,
                                [&](std::uint32_t groups) { doc.PushUndo(static_cast<std::int32_t>(groups)); });
  if (!result) return false;
  if (result->checkFontFace) host.CheckFontFace();
  if (result->syncOtherKeyFrame) doc.SyncOtherKeyFrame();
  host.UpdateScene(result->sceneUpdates);
  if (result->refreshPage) host.RefreshPage();
  if (result->refreshTitleControls) host.RefreshTitleControls();
  if (result->refreshLocationBar) host.RefreshLocationBar();
  host.Redraw();
  doc.SetModifiedFlag(true);
  host.ShowStatusText(kIdleStatusText);
  return true;
}

bool GetFromPresetShelf(editor::CTitleForgeDoc& doc, const CPresetFolder& folder, PresetViewHost& host) {
  const TitleRecord* sample = folder.Sample();
  if (!sample || sample->recordSize != title::kTitleRecordSize) return false;
  {
    WaitCursor wait(host);
    doc.PushUndo(0);
    TitleRecord& r = *doc.current;
    r = *sample;  // pixels are shared until either side writes them
    if (r.textureState & title::kTextureNotApplied) r.texture = {};
    else if (!r.texture.filled()) {
      r.textureState |= title::kTextureNotApplied;
      r.texture = {};
    }
    if (!r.backgroundImageOn) r.backgroundImage = {};
    else if (!r.backgroundImage.filled()) {
      r.backgroundImageOn = 0;
      r.backgroundImage = {};
    }
    host.ApplyAllSettings();
    host.RefreshTitleControls();
  }
  const std::int32_t undo = doc.undoEnabled;
  doc.undoEnabled = 0;
  ApplyPreset(doc, folder, host);
  doc.undoEnabled = undo;
  return true;
}

}  // namespace editor::presets
