// CTitleForgeView: one title document shown in a child frame. It owns the renderer of the view (created on
// the first activation for the client size and the display depth), draws the picture centred in the client
// area, follows the window's size into the record's extent, and carries the title's editing commands: each
// compares the control with the title, records one undo snapshot of the group, writes the field, brings the
// other key frame in line, asks the renderer for the smallest update, redraws and marks the document
// modified (apply, over the rows of edit_rows.h). The wx view adapter forwards its events here; the
// document calls back through TitleScene.
#pragma once

#include "engine/support/app_message_ids.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/document/framework_commands.h"
#include "editor/document/title_forge_doc.h"
#include "editor/document/title_scene.h"
#include "editor/presets/view_preset_commands.h"
#include "editor/view/app_state.h"
#include "editor/view/edit_row.h"
#include "editor/view/frame_controls.h"
#include "editor/view/view_renderer.h"
#include "platform/win/win_types.h"

namespace editor {

// The status texts of the placement fields (kIdsTitlePositionStatus ... kIdsTextureOriginStatus of
// editor_string_ids.h); empty for other ids.
std::string PlacementStatusText(std::uint32_t id, const title::TitleRecord& record);

// The picture size shown in a client area: the picture itself when it fits, else scaled down to fit.
SIZE FitPicture(SIZE picture, SIZE client);

// The window side of the view, implemented by the wx adapter.
class ViewWindow {
 public:
  virtual ~ViewWindow() = default;
  virtual SIZE ClientSize() const = 0;
  virtual std::int32_t DisplayDepth() const = 0;
  // Pixels to HIMETRIC (0.01 mm) and back on the view's device, absolute values.
  virtual SIZE PixelsToHimetric(SIZE pixels) const = 0;
  virtual SIZE HimetricToPixels(SIZE himetric) const = 0;
  // Makes the view's client area width x height by moving the parent frame (nothing for a tab).
  virtual void ResizeFrameToClient(std::int32_t width, std::int32_t height) = 0;
  // The largest picture the view shows: the screen's size.
  virtual SIZE MaxPictureSize() const { return SIZE{4096, 4096}; }
  virtual void Invalidate() = 0;
  virtual bool EditedInPlace() const = 0;
  // The active frame's bars, or nullptr (in place without an in-place frame).
  virtual FrameControls* Controls() = 0;
};

// The cursor keys the view takes, as the platform's virtual-key codes.
constexpr int kVirtualKeyLeft = 37;
constexpr int kVirtualKeyRight = 39;

// Command ids of the title view.
enum ViewCommand : int {
  kCmdBold = 32822,
  kCmdItalic = 32823,
  kCmdLargerChars = 32854,
  kCmdSmallerChars = 32855,
  kCmdMoreSpacing = 32856,
  kCmdLessSpacing = 32857,
  kCmdTextureFilter = 32786,
  kCmdOutputPreview = 32787,
  kIdTitleEdit = 1210,
  kIdFontCombo = 1211,
  kIdFrameCountEdit = 1305,
  kCmdFirstFrame = 32843,
  kCmdLastFrame = 32846,
  kCmdPingMode = 32847,
  kCmdPlay = presets::kCmdPlay,  // also run by an animation preset
  kCmdStop = 32849,
  kCmdResizeToBackground = 1140,
};

using engine::kMsgNoText;
using engine::kMsgSlowAnimation;

using engine::kMsgCharacterNotInCodePage;
using engine::kMsgFaceMissing;
using engine::kMsgNoDevice;
using engine::kMsgOutOfResources;

class CTitleForgeView : public TitleScene {
 public:
  CTitleForgeView(CTitleForgeDoc& doc, AppState& app, ViewWindow& window, RendererFactory factory);
  ~CTitleForgeView() override;
  CTitleForgeView(const CTitleForgeView&) = delete;
  CTitleForgeView& operator=(const CTitleForgeView&) = delete;

  // Life of the view.
  void OnInitialUpdate();
  void OnActivateView(bool activate);
  void OnSize(std::int32_t width, std::int32_t height);
  // The centred picture rectangle, and whether the area around it needs the face colour; false without a
  // renderer or with an empty client area (nothing to draw).
  bool PictureLayout(RECT& picture, bool& fillAround) const;
  void OnDraw();
  void OnDisplayChange(std::int32_t bitsPerPixel);
  void CreateRenderer();
  // The picture size of the title's extent (a file, an undo step); records nothing.
  void SetPictureSizeFromExtent(std::int32_t extentX, std::int32_t extentY) override;
  // A picture size the user asked for (Dimensions, or kCmdResizeToBackground): the extent follows with one
  // undo step.
  void SetPictureSize(std::int32_t width, std::int32_t height);
  void OnOutputPreview();
  // kCmdResizeToBackground: the picture takes the background image's size.
  void OnResizeToBackground();
  bool CanResizeToBackground() const;
  bool CanOutputPreview() const;

  // Controls from the title.
  void RefreshTitleControls();
  void RefreshAttributePage();
  void CheckFontFace(bool showMessage);
  // Reads an integer edit of a tool bar or page; false when the window is hidden or the value is no integer
  // in min..max (then the range error is recorded for the idle step). The row's form reads its control in its
  // range.
  bool ReadIntEdit(int editId, EditWindow& window, std::int32_t min, std::int32_t max, std::int32_t& value);
  bool ReadIntEdit(const EditRow& row, EditWindow& window, std::int32_t& value);

  // The road of one edit: when `value` (the control's number) would change the row's field, records one undo
  // snapshot of its group, writes the field, lets the renderer take the row's update, copies what both key
  // frames share to the other one, redraws, marks the document modified and shows again what the row
  // names. True when the field changed.
  bool apply(const EditRow& row, std::int32_t value);

  // Attribute commands.
  void OnTitleEditDone();
  void OnFontSelected();
  void OnStyleToggle(int command);
  void OnCharacterSize(int command);
  void OnCharacterSpacing(int command);
  // Whether a step down of the size or spacing command stays above its row's least step.
  bool CanStepDown(const EditRow& row) const;
  void OnTextureFilter();
  CommandState UpdateCommand(int command) const;
  // The attribute page's controls (attribute_page_ids.h, rows of edit_rows.h): an edit (focus lost, Enter,
  // end of a spin), a combo's choice, a check box or radio button (returns the image file command that is to
  // follow, 0 for none), a slider's position (`endTracking` at the end of a drag).
  void OnPageEdit(int editId);
  void OnPageChoice(int comboId);
  int OnPageSwitch(int id, bool checked);
  void OnSliderScroll(int sliderId, std::int32_t position, bool endTracking);
  // kIdClearTint "Clear Tint".
  void OnClearTint();
  bool CanClearTint() const;
  // Button kIdColourButton: the colour the colour dialog edits on the current page (nullptr: none), and its result.
  const title::HsbColor* ColourTarget();
  void OnColourChosen(engine::RgbColour rgb);
  // A scroll message from a control that is no slider.
  void OnOtherScroll();
  // The Location tool bar: numbers (and with `redraw` the picture and enabling) by mouse mode; edits
  // X, Y, Z (focus lost, Enter, end of a spin).
  void RefreshLocationBar(bool redraw);
  void OnLocationEdit(int editId);
  // The Enter key (command 1): the edit that has the focus.
  void OnEnter(int focusedEditId);

  // Key frames and playback.
  void OnGoToKeyFrame(int keyFrame);
  void GoToKeyFrame();
  void OnPingMode();
  void OnPlay();
  void OnStop();
  void OnFrameCountEdit();
  void AnimationTick();
  void StopPlayback();
  // Gives the keyboard focus to the view (committing an edit being typed); set by the adapter.
  void SetFocusHook(std::function<void()> focus) { focus_ = std::move(focus); }

  // Mouse modes: a drag of either button changes up to two fields of the title.
  void OnButtonDown(bool right, std::int32_t x, std::int32_t y);
  void OnMouseMove(std::int32_t x, std::int32_t y);
  void OnButtonUp(std::int32_t x, std::int32_t y);
  bool Dragging() const { return drag_ != nullptr; }
  // Cursor keys (kVirtualKeyLeft, kVirtualKeyRight); false when the key is left to the toolkit.
  bool OnKeyDown(int virtualKey);
  void UpdateStatusText(std::uint32_t id) { show_status(id); }

  // Undo and redo through the document.
  void OnUndo();
  void OnRedo();

  // TitleScene.
  void RefreshControls() override;
  void ShowSettingsKeyFrame() override;
  void ApplySceneUpdates(title::SceneUpdates updates) override;
  bool EditedInPlace() const override;
  void ResizeInPlaceItem(std::int32_t extentX, std::int32_t extentY) override;
  void Redraw() override;
  void StopAnimation() override;
  void ShowIdleText() override;

  CTitleForgeDoc& document() { return doc_; }
  const CTitleForgeDoc& document() const { return doc_; }
  const AppState& app() const { return app_; }
  ViewRenderer* renderer() { return renderer_.get(); }
  bool invalidEdit() const { return invalidEdit_; }

  std::int32_t firstActivation = 1;
  std::int32_t savedExtentX = 10000, savedExtentY = 2500;
  std::int32_t pictureWidth = 100, pictureHeight = 25;
  std::int32_t followWindow = 1;
  std::int32_t playing = 0, playFrame = 0, playStep = 0;

 private:
  bool active() const { return app_.activeView == this; }
  // The two halves of the road around the writing of the fields: the undo snapshot (every recorded edit
  // stops a playing animation first), then the renderer's update, the other key frame, the redraw and the
  // modified mark, as far as `road` goes.
  void record(std::int32_t group);
  void show_edit(title::SceneUpdates updates, Road road = Road::Edit);
  // What a row shows again after its change: the swatch of a colour slider, its status text, the page, the
  // Location tool bar, the title controls.
  void follow(const EditRow& row, int light);
  std::int32_t next_step(const EditRow& row, bool up) const;
  void store_extent_from_pixels(std::int32_t width, std::int32_t height);
  void apply_picture_size(std::int32_t width, std::int32_t height);
  // The row of a control of the attribute page shown, when there is a renderer; else nullptr.
  const EditRow* page_row(int control);
  void fit_renderer();
  void show_status(std::uint32_t id);
  void update_size_indicator();

  CTitleForgeDoc& doc_;
  AppState& app_;
  ViewWindow& window_;
  RendererFactory factory_;
  std::unique_ptr<ViewRenderer> renderer_;
  bool invalidEdit_ = false;
  std::function<void()> focus_;
  struct DragTracker {
    std::int32_t startX = 0, startY = 0;
    float startValueX = 0, startValueY = 0;
    float* targetX = nullptr;
    float* targetY = nullptr;
    float divisorX = 1, divisorY = 1;
    SceneUpdate update = SceneUpdate::TitlePosition;
    int light = 0;
    std::uint32_t statusTextId = 0;
  };
  std::unique_ptr<DragTracker> drag_;
  void drag_to(std::int32_t x, std::int32_t y);
};

}  // namespace editor
