/*
 * Puts a folder's selected item, or its whole sample title, into the document. ApplyPreset sends
 * an animation item to apply_animation, which writes both key frames and the playback settings;
 * other items go through ApplyPresetItem on the current record, and the flags it returns decide
 * which host refreshes run. GetFromPresetShelf copies the sample first and then runs ApplyPreset
 * with undo switched off.
 */
#include "editor/presets/view_preset_commands.h"

#include <tuple>

#include "editor/document/key_frame_fields.h"
#include "editor/document/key_frame_interpolator.h"
#include "editor/document/title_forge_doc.h"
#include "editor/document/title_groups.h"

namespace editor::presets {

using title::TitleRecord;

namespace {

// Ties the wait cursor to a scope, so that the early returns in ApplyPreset also end it.
class WaitCursor {
 public:
  explicit WaitCursor(PresetViewHost& h) : h_(h) { h_.BeginWaitCursor(); }
  ~WaitCursor() { h_.EndWaitCursor(); }

 private:
  PresetViewHost& h_;
};

// An Animation item gives the title its shape, surface and lights, location and lens, and its texture wrap
// when the item's texture is applied; each set for any of its difference bits.
constexpr std::tuple kCarriedSets{title::kShapeFields, title::kLitSurfaceFields, kAnimatedLocationFields};

void apply_animation(editor::CTitleForgeDoc& doc, const AnimationItem& a, PresetViewHost& host) {
  const std::uint32_t d = a.differenceMask;
  const bool picture = (a.firstFrame.textureState & title::kTextureNotApplied) == 0;
  // Must be read before textureState is overwritten below; it decides whether the item's picture
  // is needed at all.
  const bool textureBefore = doc.current->texture_applied();
  const bool wrap = (d & title::kTextureWrapFields.keyFrame) && picture;
  std::int32_t u = 0;
  // One matching difference bit is enough to bring in the undo groups of the whole set.
  std::apply([&](const auto&... set) { ((u |= (d & set.keyFrame) ? set.undo : 0), ...); }, kCarriedSets);
  std::uint32_t carried = std::apply([](const auto&... set) { return (set.keyFrame | ...); }, kCarriedSets);
  if (wrap) {
    // A title without an applied texture also receives the item's picture, so the image group
    // joins the undo entry.
    u |= textureBefore ? kGroupTexture : kGroupTexture | kGroupTextureImage;
    carried |= title::kTextureWrapFields.keyFrame;
  }
  // Without a usable last frame, the first one is copied, so attributes the item does not carry
  // are equal in both frames.
  if (doc.lastFrame.recordSize != title::kTitleRecordSize || doc.settings.lastFrameUnset == 1) {
    doc.lastFrame = doc.firstFrame;
    doc.lastFrame.texture = {};
    doc.lastFrame.backgroundImage = {};
  }
  // The same groups go into the upper and the lower 16 bits: u = 4 gives 0x40004, plus
  // kGroupAnimation. The push comes before the settings and key frames take the item's values.
  doc.PushUndo((u << 16) + u + kGroupAnimation);
  doc.settings.lastFrameUnset = 0;
  doc.settings.bounce = a.pingMode;
  // Differences outside the carried sets are dropped: d = 1011 and carried = 0011 (binary) copy
  // only 0011.
  const auto sets = static_cast<std::int32_t>(d & carried);
  KeyFrameInterpolator::CopyAttributeGroups(doc.firstFrame, a.firstFrame, sets);
  KeyFrameInterpolator::CopyAttributeGroups(doc.lastFrame, a.lastFrame, sets);
  if (wrap) {
    doc.firstFrame.textureState = a.firstFrame.textureState;
    // The picture the item carries in memory is its working record's.
    if (!textureBefore && a.working.texture.filled()) doc.current->texture = a.working.texture;
  }
  KeyFrameInterpolator::CopySharedAttributes(doc.lastFrame, doc.firstFrame, false);
  host.ApplyGroupChanges(static_cast<std::uint32_t>(u));
  doc.SetModifiedFlag(true);
  // AnimationTick stops playback in a view that is not active, so such a view is only redrawn.
  if (host.IsActiveView()) host.RunCommand(kCmdPlay);
  else host.Redraw();
}

}  // namespace

bool ApplyPreset(editor::CTitleForgeDoc& doc, const CPresetFolder& folder, PresetViewHost& host) {
  host.TakeFocus();
  WaitCursor wait(host);
  const PresetItem* item = folder.GetSelectedItem();
  // The kind and size must match the folder's before the item is used; the static_cast to
  // AnimationItem below relies on this check.
  if (!item || item->kind != folder.Kind() || item->size != folder.Info().itemSize) return false;
  if (item->kind == FolderKind::Animation) {
    apply_animation(doc, static_cast<const AnimationItem&>(*item), host);
    host.ShowStatusText(kIdleStatusText);
    return true;
  }
  auto result = ApplyPresetItem(*item, *doc.current, folder.PresetsDir(), ApplyTarget::Title,
                                [&](std::uint32_t groups) { doc.PushUndo(static_cast<std::int32_t>(groups)); });
  if (!result) return false;
  // The font check can replace the face name in the current record, so it runs before the key
  // frames are synced and the scene is updated.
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
    // Texture state and picture must agree: a texture that is not applied keeps no picture, and
    // one marked applied without a picture becomes not applied. The background image below follows
    // the same rule.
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
  // The sample and the item form one undo step, the one pushed above. The old value is put back,
  // not 1, in case undo was already off.
  const std::int32_t undo = doc.undoEnabled;
  doc.undoEnabled = 0;
  // The result is ignored: with no item selected the sample alone is applied, and the command
  // still succeeds.
  ApplyPreset(doc, folder, host);
  doc.undoEnabled = undo;
  return true;
}

}  // namespace editor::presets
