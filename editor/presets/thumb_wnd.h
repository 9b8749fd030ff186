// CThumbWnd: the logic of the PresetShelf's thumbnail panel. It owns the seven preset folders, shows one at
// a time as a scrolling grid of raised cells, keeps each folder's selection and scroll position, turns
// mouse presses into selection, drags, the Apply command and the context menu, and runs the shelf commands
// of the document. The wx window is a thin adapter: it implements ThumbWndHost and CellPainter and forwards
// its events here.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "editor/document/preset_commands.h"
#include "editor/presets/preset_folder.h"

namespace editor::presets {

constexpr int kCmdApplyPreset = 32825;
constexpr int kCmdMoveForward = 32826;
constexpr int kCmdMoveBackward = 32827;
constexpr int kCmdDeleteThumb = 32814;
constexpr int kCmdGetFromPresetShelf = 32818;
constexpr std::int32_t kDefaultPanelWidth = 592;  // profile "PresetShelf" "Columns"
constexpr std::int32_t kDefaultPanelHeight = 74;  // profile "PresetShelf" "Rows"
constexpr std::int32_t kCellBorder = 10;          // cell = thumbnail + 10 each way

// The window side of the panel.
class ThumbWndHost {
 public:
  virtual ~ThumbWndHost() = default;
  virtual void Repaint(bool erase) = 0;
  virtual void SetVerticalScrollBar(std::int32_t max, std::int32_t page, std::int32_t pos) = 0;
  virtual void SetVerticalScrollPos(std::int32_t pos) = 0;
  virtual void TakeFocus() = 0;
  // Starts dragging the panel's data source with the copy effect; the drag begins once the pointer leaves
  // the 20 by 20 square around (x, y).
  virtual void StartDrag(std::int32_t x, std::int32_t y) = 0;
  virtual void SendCommandToOwner(int command) = 0;
  // Shows sub-menu 0 or 1 of the context menu at the pointer.
  virtual void ShowContextMenu(int subMenu, std::int32_t x, std::int32_t y) = 0;
  // Becomes (true) or stops being (false) the application's preview panel.
  virtual void SetPreviewPanel(bool isPreviewPanel) = 0;
};

// One cell to draw, in client coordinates.
struct CellDrawing {
  std::int32_t x0 = 0, y0 = 0, width = 0, height = 0;
  std::int32_t item = -1;     // -1: no item at this place (filled with button face)
  bool ringSelected = false;  // the ring in the selection highlight colour
  bool drawThumbnail = true;  // false: only the ring changes
  std::int32_t thumbX = 0, thumbY = 0, thumbWidth = 0, thumbHeight = 0;
  const title::ImageBuffer* thumbnail = nullptr;  // nullptr: the picture area in button face
};

class CellPainter {
 public:
  virtual ~CellPainter() = default;
  virtual void DrawCell(const CellDrawing& cell) = 0;
};

enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, ThumbTrack, Top, Bottom, Other };

class CThumbWnd : public editor::PresetShelfPanel {
 public:
  // Constructs and loads the seven folders from the presets folder; the panel starts with the client size
  // kept in the profile.
  CThumbWnd(ThumbWndHost& host, const std::filesystem::path& presetsDir, std::int32_t profileWidth = kDefaultPanelWidth,
            std::int32_t profileHeight = kDefaultPanelHeight);
  ~CThumbWnd() override;

  void SetRendererFactory(ThumbnailRendererFactory* factory);
  CPresetFolder& Folder(int index) { return *folders_[static_cast<std::size_t>(index)]; }
  CPresetFolder& Current() { return *folders_[static_cast<std::size_t>(current_)]; }
  const CPresetFolder& Current() const { return *folders_[static_cast<std::size_t>(current_)]; }

  // PresetShelfPanel
  int CurrentFolder() const override { return current_; }
  void AddCurrent(editor::CTitleForgeDoc& doc) override;
  void InsertCurrent(editor::CTitleForgeDoc& doc) override;
  void ApplyTitleToFolder(const title::TitleRecord& record) override;
  void SaveAll() override;
  const title::TitleRecord* GallerySample() const override;
  std::optional<editor::GalleryStyle> SelectedGalleryStyle() const override;

  void SelectFolder(int index);
  void MoveThumb(bool toRight);
  void DeleteThumb();
  void AnimatePreviews(CellPainter& painter);
  void DisplayModeChanged();

  // Window events.
  void OnSize(std::int32_t width, std::int32_t height);
  void OnPaint(CellPainter& painter);
  void OnVScroll(ScrollRequest request, std::int32_t trackPos = 0);
  void OnLButtonDown(std::int32_t x, std::int32_t y, CellPainter& painter);
  void OnLButtonDblClk(std::int32_t x, std::int32_t y, CellPainter& painter);
  void OnRButtonDown(std::int32_t x, std::int32_t y, CellPainter& painter);
  void OnRButtonUp(std::int32_t x, std::int32_t y, bool shift, CellPainter& painter);
  void OnSetFocus(CellPainter& painter);
  void OnKillFocus(CellPainter& painter);

  // Selects the item under a client point; whether the point names an item.
  bool SelectByPointer(std::int32_t x, std::int32_t y, CellPainter& painter);
  void MakeSelectionVisible();

  std::int32_t Columns() const { return columns_; }
  std::int32_t Rows() const { return rows_; }
  std::int32_t CellWidth() const { return cellWidth_; }
  std::int32_t CellHeight() const { return cellHeight_; }
  std::int32_t MaxScroll() const { return maxScroll_; }
  std::int32_t FirstVisibleRow() const { return firstRow_; }
  std::int32_t LastVisibleRow() const { return lastRow_; }
  std::int32_t ClientWidth() const { return clientWidth_; }
  std::int32_t ClientHeight() const { return clientHeight_; }
  bool HasFocus() const { return focus_; }

 private:
  void SetCellMetrics();
  void Layout();
  void UpdateScrollBar();
  void DrawItemCell(CellPainter& painter, std::int32_t index, bool thumbnail);
  CellDrawing Cell(std::int32_t column, std::int32_t row) const;
  bool RowVisible(std::int32_t index) const;
  PresetSource SourceOf(editor::CTitleForgeDoc& doc) const;

  ThumbWndHost& host_;
  std::array<std::unique_ptr<CPresetFolder>, kFolderCount> folders_;
  int current_ = 0;
  std::int32_t thumbWidth_ = 64, thumbHeight_ = 64;
  std::int32_t cellWidth_ = 74, cellHeight_ = 74;
  std::int32_t columns_ = 1, rows_ = 1;
  std::int32_t clientWidth_ = 0, clientHeight_ = 0;
  std::int32_t maxScroll_ = 0;
  std::int32_t firstRow_ = 0, lastRow_ = 0;
  bool focus_ = false;
  bool previewPanel_ = false;
};

}  // namespace editor::presets
