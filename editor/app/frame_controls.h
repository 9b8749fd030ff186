// What the title view reads and fills in the active frame's bars (the FrameBars record): the title edit and
// font combo of the Standard tool bar, the frame-count edit of the Animation tool bar, the attribute page
// shown in the PresetShelf bar, the mode state and the status bar. The wx frames implement these; view
// tests fake them.
#pragma once

#include <cstdint>
#include <string>

#include "editor/app/app_state.h"
#include "editor/app/attribute_page_ids.h"
#include "engine/support/colour.h"

namespace editor {

// Mouse modes and the "Adjust:" items.
constexpr int kModeMoveObject = 32777;
constexpr int kModeRotateObject = 32779;
constexpr int kModeLight = 32790;
constexpr int kModeTexturePosition = 32791;
constexpr int kModeTextureRotation = 32792;
constexpr int kModeTextureSize = 32793;
// Frame commands: the attribute page, the bars, and the page buttons that choose a light or texture mode.
constexpr int kCmdAttributePage = 32771;
constexpr int kCmdPresetShelf = 32812;
constexpr int kCmdAnimationBar = 32850;
constexpr int kCmdLocationBar = 32852;
constexpr int kIdPositionLight = 1115;
constexpr int kIdPositionTexture = 1110;
constexpr int kIdRotateTexture = 1111;
constexpr int kIdResizeTexture = 1112;
enum AdjustedItem { kAdjustSurface = 0, kAdjustSpecular = 1, kAdjustLight = 2, kAdjustAmbient = 3 };

// A tool bar or attribute page that holds integer edits.
class EditWindow {
 public:
  virtual ~EditWindow() = default;
  virtual bool IsVisible() const = 0;
  virtual std::string EditText(int id) const = 0;
  virtual void SetEditInt(int id, std::int32_t value) = 0;
  // The edit as a focus target for the deferred range message; nullptr when there is no such edit.
  virtual EditFocus* Edit(int id) = 0;
};

// One attribute page (kPageInfo..kPageTexture) shown in the PresetShelf bar.
class AttributePage : public EditWindow {
 public:
  virtual int ComboSelection(int id) const = 0;
  virtual void SetComboSelection(int id, int index) = 0;
  virtual void SetSlider(int id, int position) = 0;
  virtual void SetCheck(int id, bool checked) = 0;
  virtual void EnableControl(int id, bool enabled) = 0;
  virtual void SetSwatch(engine::RgbColour colour) = 0;
};

// The Location tool bar: edits X, Y, Z with their spins and labels, and the picture that names what the
// numbers mean (ids in location_bar_ids.h).
class LocationBar : public EditWindow {
 public:
  virtual void SetLocationContext(int contextId) = 0;
  // X and Y (edits, spins, labels) go together; Z alone.
  virtual void EnableXY(bool enabled) = 0;
  virtual void EnableZ(bool enabled) = 0;
  virtual void BlankEdit(int id) = 0;
};

// The FrameBars record as the view sees it.
struct FrameBarsState {
  int currentPage = 0;  // kPageInfo..kPageTexture, 0 before the first page
  int mouseMode = kModeRotateObject;
  int adjustedItem = kAdjustSurface;
  int lightPage = kPageColour;
  int otherMode = 0;
};

class FrameControls {
 public:
  virtual ~FrameControls() = default;
  virtual std::string TitleText() const = 0;  // the title edit's text, UTF-8
  virtual void SetTitleText(const std::string& utf8) = 0;
  virtual bool HasFace(const std::string& face) const = 0;
  virtual std::string SelectedFace() const = 0;
  virtual void SelectFace(const std::string& face) = 0;
  // The Animation tool bar's frame-count edit.
  virtual EditWindow& AnimationBar() = 0;
  // The attribute page shown, or nullptr.
  virtual AttributePage* Page() = 0;
  virtual FrameBarsState& Bars() = 0;
  // Message pane text (empty clears it) and the title size pane "%d x %d".
  virtual void SetMessageText(const std::string& text) = 0;
  virtual void SetSizeIndicator(std::int32_t width, std::int32_t height) = 0;
  // The Location tool bar, or nullptr.
  virtual LocationBar* Location() { return nullptr; }
};

}  // namespace editor
