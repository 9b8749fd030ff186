/*
 * Works out the rectangles, drag limits and sizes of the preset bar as plain numbers, and keeps
 * its settings in a profile. The stored tree width goes into LayoutPresetBar. A splitter drag runs
 * from a limits function through SplitterDrag to TreeWidthAt or BarHeightAt, which turn the final
 * band centre back into a width or height. These steps agree only because they share kSplitterBand
 * and kDocumentsGap. CalcDynamicLayout also writes to the settings it is given, so a floating size
 * is there for later requests and for saving.
 */
#include "editor/presets/preset_bar_layout.h"

#include <algorithm>
#include <string>

#include "platform/win/private_profile.h"

namespace editor::presets {

namespace {

constexpr char kBarSection[] = "PresetBar";
constexpr char kShelfSection[] = "PresetShelf";
constexpr std::int32_t kMargin = 4;
// What the height splitter leaves of the documents' area.
constexpr std::int32_t kDocumentsGap = 12;

std::int32_t read_int(const char* section, const char* key, int def, const std::filesystem::path& profile) {
  return static_cast<std::int32_t>(platform::win::GetPrivateProfileIntA(section, key, def, profile.c_str()));
}
void write_int(const char* section, const char* key, std::int32_t v, const std::filesystem::path& profile) {
  platform::win::WritePrivateProfileStringA(section, key, std::to_string(v).c_str(), profile.c_str());
}

RECT rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  RECT x;
  x.left = l;
  x.top = t;
  x.right = r;
  x.bottom = b;
  return x;
}

}  // namespace

PresetBarSettings LoadPresetBarSettings(const std::filesystem::path& profile) {
  PresetBarSettings s;
  // Out-of-range profile values are pulled to the nearest bound: a PresetCX of 10 becomes 64. The
  // tree width may go down to 0, which leaves the tree without any width.
  s.presetCX = std::clamp(read_int(kBarSection, "PresetCX", 64, profile), kMinBarWidth, kMaxBarSide);
  s.presetCY = std::clamp(read_int(kBarSection, "PresetCY", 84, profile), kMinBarHeight, kMaxBarSide);
  s.folderCX = std::clamp(read_int(kBarSection, "FolderCX", 100, profile), 0, kMaxBarSide);
  s.attribHide = read_int(kBarSection, "AttribHide", 1, profile) > 0;
  return s;
}

void SavePresetBarSettings(const std::filesystem::path& profile, const PresetBarSettings& s) {
  platform::win::ProfileWriteBatch batch;  // written as the bar goes at exit: one write of the profile
  write_int(kBarSection, "PresetCX", s.presetCX, profile);
  write_int(kBarSection, "PresetCY", s.presetCY, profile);
  write_int(kBarSection, "FolderCX", s.folderCX, profile);
  write_int(kBarSection, "AttribHide", s.attribHide ? 1 : 0, profile);
}

PresetShelfSize LoadPresetShelfSize(const std::filesystem::path& profile) {
  return {read_int(kShelfSection, "Columns", 592, profile), read_int(kShelfSection, "Rows", 74, profile)};
}

void SavePresetShelfSize(const std::filesystem::path& profile, const PresetShelfSize& s) {
  platform::win::ProfileWriteBatch batch;
  write_int(kShelfSection, "Columns", s.width, profile);
  write_int(kShelfSection, "Rows", s.height, profile);
}

// "More" has index -1 and gives the same nullopt as an unknown id, so a caller can't tell the two
// apart.
std::optional<int> FolderOfTreeItem(int stringId) {
  for (const auto& e : kFolderTree)
    if (e.stringId == stringId) return e.folderIndex >= 0 ? std::optional<int>(e.folderIndex) : std::nullopt;
  return std::nullopt;
}

// Docked at the top with w 600, h 100, folderCX 100 and no page: the height splitter takes y 94 to
// 100, the children y 4 to 90, the tree x 4 to 104, its splitter 104 to 110 and the panel 110 to
// 596.
PresetBarLayout LayoutPresetBar(std::int32_t w, std::int32_t h, BarDock dock, std::int32_t folderCX,
                                std::optional<std::int32_t> pageHeight) {
  PresetBarLayout out;
  std::int32_t top = 0, bottom = h;
  switch (dock) {
    case BarDock::Top:
      top = kMargin;
      bottom = h - 10;
      out.heightSplitter = rect(0, h - kSplitterBand, w, h);
      break;
    case BarDock::Bottom:
      top = 10;
      out.heightSplitter = rect(0, 0, w, kSplitterBand);
      break;
    default:  // floating, and docked left or right: no splitter facing the documents
      top = kMargin;
      bottom = h - kMargin;
      break;
  }
  const std::int32_t left = kMargin, right = w - kMargin;
  // The page takes its height from the bottom first; moving `bottom` up then makes the tree,
  // splitter and panel end one margin above it.
  if (pageHeight) {
    out.page = rect(left, bottom - *pageHeight, right, bottom);
    bottom = out.page.top - kMargin;
  }
  // Cutting at `right` keeps a tree width larger than the bar from pushing the splitter and panel
  // past its edge; they shrink to zero width there instead.
  const std::int32_t treeRight = std::min(right, left + folderCX);
  out.tree = rect(left, top, treeRight, bottom);
  out.treeSplitter = rect(treeRight, top, std::min(right, treeRight + kSplitterBand), bottom);
  out.panel = rect(out.treeSplitter.right, top, right, bottom);
  return out;
}

// Begin(50, 60, 200) allows 50 to 200; without the widening, a move back to the start position
// would be refused.
void SplitterDrag::Begin(std::int32_t position, std::int32_t minimum, std::int32_t maximum) {
  minimum_ = std::min(minimum, position);
  maximum_ = std::max(maximum, position);
  position_ = position;
  dragging_ = true;
}

// Positions are refused, not clamped: with limits 50 to 200, moves to 190 and then 230 leave the
// band at 190.
void SplitterDrag::Move(std::int32_t position) {
  if (dragging_ && position >= minimum_ && position <= maximum_) position_ = position;
}

std::int32_t SplitterDrag::End() {
  dragging_ = false;
  return position_;
}

DragLimits TreeSplitterLimits(std::int32_t treeLeft, std::int32_t barRight) { return {treeLeft + 20, barRight - 30}; }

// Undoes the layout: a tree from 4 to 104 has its band at 104 to 110, centred on 107, and 107 - 3
// - 4 gives 100 again.
std::int32_t TreeWidthAt(std::int32_t position, std::int32_t treeLeft) {
  return position - kSplitterBand / 2 - treeLeft;
}

DragLimits HeightSplitterLimits(bool dockedTop, const RECT& bar, const RECT& area) {
  if (dockedTop) return {bar.top + kMinBarHeight, area.bottom - kDocumentsGap};
  return {area.top + kDocumentsGap, bar.bottom - kMinBarHeight};
}

// Equals BarHeightAt at the far limit: a bar from 0 to 100 above an area from 100 to 600 may be
// dragged to 588, where the band ends at 591, and 100 + 500 - 9 is 591 too.
std::int32_t LargestDockedBarHeight(std::int32_t barHeight, const RECT& area) {
  // As far as the splitter's band, centred on its limit, reaches into the documents.
  return std::max(barHeight + (area.bottom - area.top) - (kDocumentsGap - kSplitterBand / 2), kMinBarHeight);
}

bool DocumentsSqueezed(const RECT& area) { return area.bottom - area.top < kDocumentsGap; }

// The band lies inside the bar, along the edge facing the documents, so the bar's new edge is the
// band's outer side and not its centre.
std::int32_t BarHeightAt(bool dockedTop, std::int32_t position, const RECT& bar) {
  const std::int32_t bandTop = position - kSplitterBand / 2, bandBottom = position + kSplitterBand / 2;
  return dockedTop ? bandBottom - bar.top : bar.bottom - bandTop;
}

// A docked bar stretches along its dock side and keeps the stored size on the other axis. Only a
// floating request with a positive length changes the settings; the default length of -1 returns
// them as they are.
Size CalcDynamicLayout(const DynamicLayoutRequest& r, PresetBarSettings& s) {
  Size out{s.presetCX, s.presetCY};
  if (r.useMru || r.commit) return out;
  switch (r.dock) {
    case BarDock::Top:
    case BarDock::Bottom: out.cx = r.hostClientWidth > 0 ? r.hostClientWidth : 32767; break;
    case BarDock::Left:
    case BarDock::Right: out.cy = 32767; break;
    case BarDock::Floating:
      if (r.length > 0) {
        if (r.lengthIsHeight) {
          out.cy = std::max(r.length, kMinBarHeight);
          out.cx = r.windowWidth;
        } else {
          out.cx = std::max(r.length, kMinBarWidth);
          out.cy = r.windowHeight;
        }
        s.presetCX = out.cx;
        s.presetCY = out.cy;
      }
      break;
  }
  return out;
}

}  // namespace editor::presets
