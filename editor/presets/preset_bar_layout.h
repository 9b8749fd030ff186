// The logic of the PresetShelf bar (`CPresetBar`): its profile sizes, the folder tree's entries, the layout
// of tree, splitters, thumbnail panel and attribute page, the two splitters' drag limits and results, and
// the size it offers the frame's docking layout. The wx bar calls these and moves its children.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/win/win_types.h"

namespace editor::presets {

using ::RECT;

constexpr int kPresetBarId = 201;
constexpr int kThumbPanelId = 1201;
constexpr int kFolderTreeId = 1202;
constexpr int kTreeSplitterId = 1204;
constexpr int kHeightSplitterId = 1205;
constexpr std::int32_t kMinBarWidth = 64;
constexpr std::int32_t kMinBarHeight = 84;
constexpr std::int32_t kSplitterBand = 6;
// The largest side a profile may give the bar: the toolkit's windows stay below 32767 pixels.
constexpr std::int32_t kMaxBarSide = 16384;

// Profile section "PresetBar"; sizes read are bounded to kMinBarWidth / kMinBarHeight .. kMaxBarSide.
struct PresetBarSettings {
  std::int32_t presetCX = 64;
  std::int32_t presetCY = 84;
  std::int32_t folderCX = 100;
  bool attribHide = true;
};
PresetBarSettings LoadPresetBarSettings(const std::filesystem::path& profile);
void SavePresetBarSettings(const std::filesystem::path& profile, const PresetBarSettings& s);

// Profile section "PresetShelf": the thumbnail panel's client size, "Columns" and "Rows".
struct PresetShelfSize {
  std::int32_t width = 592;
  std::int32_t height = 74;
};
PresetShelfSize LoadPresetShelfSize(const std::filesystem::path& profile);
void SavePresetShelfSize(const std::filesystem::path& profile, const PresetShelfSize& s);

// The string ids of the folder tree's items (the item ids of the tree), in the order of the string table.
constexpr int kIdsFolderStyle = 9000;
constexpr int kIdsFolderLightColour = 9001;
constexpr int kIdsFolderTexture = 9002;
constexpr int kIdsFolderCamera = 9003;
constexpr int kIdsFolderBackground = 9004;
constexpr int kIdsFolderGallery = 9005;
constexpr int kIdsFolderAnimation = 9006;
constexpr int kIdsFolderMore = 9007;

struct FolderTreeEntry {
  int stringId;
  const char* text;
  int parentStringId;  // 0: top level
  int folderIndex;     // -1: none ("More")
};
constexpr FolderTreeEntry kFolderTree[] = {
    {kIdsFolderGallery, "Gallery", 0, 0},
    {kIdsFolderAnimation, "Animation", 0, 1},
    {kIdsFolderMore, "More", 0, -1},
    {kIdsFolderStyle, "Style", kIdsFolderMore, 2},
    {kIdsFolderLightColour, "Light & Color", kIdsFolderMore, 3},
    {kIdsFolderTexture, "Texture", kIdsFolderMore, 4},
    {kIdsFolderCamera, "Camera", kIdsFolderMore, 5},
    {kIdsFolderBackground, "Background", 0, 6},
};
// The folder a tree item selects; nullopt for "More" and unknown ids.
std::optional<int> FolderOfTreeItem(int stringId);

enum class BarDock { Floating, Top, Bottom, Left, Right };

struct PresetBarLayout {
  RECT tree, treeSplitter, panel, heightSplitter, page;  // an empty rectangle is hidden
};
// Children of a bar with client size w by h; `pageHeight` only when the attribute page is shown.
PresetBarLayout LayoutPresetBar(std::int32_t w, std::int32_t h, BarDock dock, std::int32_t folderCX,
                                std::optional<std::int32_t> pageHeight);

// A splitter drag along one axis: positions outside the limits leave the band where it was.
class SplitterDrag {
 public:
  // The limits are widened to include the start position.
  void Begin(std::int32_t position, std::int32_t minimum, std::int32_t maximum);
  void Move(std::int32_t position);
  // The position of the last band; the drag is over.
  std::int32_t End();
  bool Dragging() const { return dragging_; }
  std::int32_t Position() const { return position_; }

 private:
  bool dragging_ = false;
  std::int32_t position_ = 0, minimum_ = 0, maximum_ = 0;
};

struct DragLimits {
  std::int32_t minimum, maximum;
};
// Splitter 1204: between the tree's left edge + 20 and the bar's right edge - 30 (screen coordinates).
DragLimits TreeSplitterLimits(std::int32_t treeLeft, std::int32_t barRight);
// The tree width a drag ending at `position` gives: the band is centred there, the tree ends at its left.
std::int32_t TreeWidthAt(std::int32_t position, std::int32_t treeLeft);
// Splitter 1205, within the host frame's document area.
DragLimits HeightSplitterLimits(bool dockedTop, const RECT& bar, const RECT& area);
std::int32_t BarHeightAt(bool dockedTop, std::int32_t position, const RECT& bar);
// The tallest a bar now `barHeight` high may grow into the documents' `area` while the height splitter's gap
// stays, and whether the documents have less than that gap.
std::int32_t LargestDockedBarHeight(std::int32_t barHeight, const RECT& area);
bool DocumentsSqueezed(const RECT& area);

// The size offered to the docking layout (CalcDynamicLayout). `useMru` and `commit` are the mode's
// most-recently-used-width and commit requests; `lengthIsHeight` says a floating length is vertical.
struct DynamicLayoutRequest {
  std::int32_t length = -1;
  bool useMru = false;
  bool commit = false;
  bool lengthIsHeight = false;
  BarDock dock = BarDock::Top;
  std::int32_t hostClientWidth = 0;
  std::int32_t windowWidth = 0, windowHeight = 0;  // the bar's current window size
};
struct Size {
  std::int32_t cx, cy;
};
Size CalcDynamicLayout(const DynamicLayoutRequest& request, PresetBarSettings& settings);

}  // namespace editor::presets
