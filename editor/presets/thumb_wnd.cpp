/*
 * Runs the preset shelf: a scrolling grid of thumbnails over seven folders, one of them current.
 * Client size and cell size give the columns and rows, and these with the folder's item count and
 * scroll position give the visible row range that painting, hit testing and animation use. Pointer
 * and focus events change the selection and redraw single cells, while edits go to the current
 * folder, bring the selection into view and ask the host for a repaint. Scroll position and
 * selection belong to each folder, so switching folders recomputes the scroll range.
 */
#include "editor/presets/thumb_wnd.h"

#include <algorithm>

#include "editor/document/title_forge_doc.h"
#include "editor/presets/animate_folder.h"
#include "editor/presets/preset_folders.h"
#include "editor/presets/texture_file.h"
#include "engine/support/message_box.h"

namespace editor::presets {

namespace {

// Folder 1 goes before folder 0, the rest in index order; the list must name each folder once.
constexpr int kSaveOrder[kFolderCount] = {1, 0, 2, 3, 4, 5, 6};
constexpr std::int32_t kScrollExtra = 2;  // below the last row

}  // namespace

CThumbWnd::CThumbWnd(ThumbWndHost& host, const std::filesystem::path& dir, std::int32_t profileWidth,
                     std::int32_t profileHeight)
    : host_(host) {
  for (int k = 0; k < kFolderCount; ++k)
    folders_[static_cast<std::size_t>(k)] = make_folder(static_cast<FolderKind>(k), dir);
  // Needs the folders made above, since the cell size is read from the current one.
  SetCellMetrics();
  clientWidth_ = profileWidth;
  clientHeight_ = profileHeight;
  columns_ = std::max(1, profileWidth / cellWidth_);
  rows_ = std::max(1, profileHeight / cellHeight_);
}

// The folders save themselves as they are destroyed.
CThumbWnd::~CThumbWnd() = default;

void CThumbWnd::SetRendererFactory(ThumbnailRendererFactory* factory) {
  for (auto& f : folders_) f->SetRendererFactory(factory);
}

// Leaves columns_ and rows_ as they were, so a caller has to work them out again from the new cell
// size.
void CThumbWnd::SetCellMetrics() {
  thumbWidth_ = Current().ThumbWidth();
  thumbHeight_ = Current().ThumbHeight();
  cellWidth_ = thumbWidth_ + kCellBorder;
  cellHeight_ = thumbHeight_ + kCellBorder;
}

void CThumbWnd::OnSize(std::int32_t width, std::int32_t height) {
  clientWidth_ = width;
  clientHeight_ = height;
  Layout();
}

// An empty client area keeps the last grid. At least one column is kept even in a narrow window,
// because columns_ is used as a divisor.
void CThumbWnd::Layout() {
  if (clientWidth_ <= 0 || clientHeight_ <= 0) return;
  columns_ = std::max(1, clientWidth_ / cellWidth_);
  rows_ = std::max(1, clientHeight_ / cellHeight_);
  UpdateScrollBar();
}

// With 7 items in 3 columns, cells 100 high and a client height of 250, there are 3 rows, the
// content is 302 and the scroll limit 52. At position 52 the visible rows run from 0 to 3, so the
// range can reach past the last item. A position beyond the limit, as after a deletion or a larger
// window, is pulled back first.
void CThumbWnd::UpdateScrollBar() {
  CPresetFolder& f = Current();
  const std::int32_t itemRows = (f.Count() + columns_ - 1) / columns_;
  const std::int32_t content = itemRows * cellHeight_ + kScrollExtra;
  maxScroll_ = std::max(0, content - clientHeight_);
  if (f.ScrollPos() > maxScroll_) f.SetScrollPos(maxScroll_);
  host_.SetVerticalScrollBar(content - 1, clientHeight_, f.ScrollPos());
  firstRow_ = f.ScrollPos() / cellHeight_;
  lastRow_ = (f.ScrollPos() + clientHeight_ - 1) / cellHeight_;
}

// The lowest position shows the bottom of the selected row, the highest its top. With cells 100
// high, a client height of 250 and row 4 selected, any position from 252 to 400 will do, and the
// scroll moves just far enough to get there. The top is tested last, so it wins when the cell is
// taller than the window.
void CThumbWnd::MakeSelectionVisible() {
  CPresetFolder& f = Current();
  const std::int32_t rowTop = cellHeight_ * (f.Selected() / columns_);
  const std::int32_t lowest = std::max(0, rowTop + cellHeight_ + kScrollExtra - clientHeight_);
  if (f.ScrollPos() < lowest) f.SetScrollPos(lowest);
  if (f.ScrollPos() > rowTop) f.SetScrollPos(rowTop);
  UpdateScrollBar();
}

CellDrawing CThumbWnd::Cell(std::int32_t column, std::int32_t row) const {
  CellDrawing c;
  c.x0 = column * cellWidth_;
  // In client coordinates, so this is negative for a row partly scrolled off the top.
  c.y0 = row * cellHeight_ - Current().ScrollPos();
  c.width = cellWidth_;
  c.height = cellHeight_;
  c.thumbX = c.x0 + 6;
  c.thumbY = c.y0 + 6;
  c.thumbWidth = thumbWidth_;
  c.thumbHeight = thumbHeight_;
  return c;
}

bool CThumbWnd::RowVisible(std::int32_t index) const {
  const std::int32_t row = index / columns_;
  return row >= firstRow_ && row <= lastRow_;
}

// An index outside the folder still draws an empty cell, which paints the space after the last
// item. With thumbnail false no picture is rendered; the selection changes use this to redraw the
// cell around it.
void CThumbWnd::DrawItemCell(CellPainter& painter, std::int32_t index, bool thumbnail) {
  CPresetFolder& f = Current();
  CellDrawing c = Cell(index % columns_, index / columns_);
  if (index < 0 || index >= f.Count()) {
    painter.DrawCell(c);
    return;
  }
  c.item = index;
  c.ringSelected = index == f.Selected() && focus_;
  c.drawThumbnail = thumbnail;
  // Strict comparisons: a thumbnail that merely touches the client edge has no visible pixel and
  // is not rendered.
  const bool meetsClient = c.thumbX < clientWidth_ && c.thumbX + c.thumbWidth > 0 && c.thumbY < clientHeight_ &&
                           c.thumbY + c.thumbHeight > 0;
  if (thumbnail && meetsClient) c.thumbnail = f.RenderThumbnail(index, true);
  painter.DrawCell(c);
}

void CThumbWnd::OnPaint(CellPainter& painter) {
  for (std::int32_t row = firstRow_; row <= lastRow_; ++row)
    for (std::int32_t col = 0; col < columns_; ++col) DrawItemCell(painter, row * columns_ + col, true);
}

void CThumbWnd::OnVScroll(ScrollRequest request, std::int32_t trackPos) {
  CPresetFolder& f = Current();
  const std::int32_t pos = f.ScrollPos();
  const std::int32_t line = cellHeight_ / 4;
  const std::int32_t page = (rows_ > 1 ? rows_ - 1 : 1) * cellHeight_;
  std::int32_t next = pos;
  switch (request) {
    case ScrollRequest::LineUp:
      if (pos > 0) next = pos - line;
      break;
    case ScrollRequest::LineDown:
      if (pos < maxScroll_) next = pos + line;
      break;
    case ScrollRequest::PageUp:
      if (pos > 0) next = pos - page;
      break;
    case ScrollRequest::PageDown:
      if (pos < maxScroll_) next = pos + page;
      break;
    case ScrollRequest::ThumbTrack: next = trackPos; break;
    case ScrollRequest::Top: next = 0; break;
    case ScrollRequest::Bottom: next = maxScroll_; break;
    case ScrollRequest::Other: break;
  }
  // Steps may overshoot either end, and a tracked position comes from outside, so the limits are
  // applied once here for all requests.
  next = std::clamp(next, 0, maxScroll_);
  if (next == pos) return;
  f.SetScrollPos(next);
  // The content has not changed, so the row range is updated here without working out the scroll
  // range again.
  firstRow_ = next / cellHeight_;
  lastRow_ = (next + clientHeight_ - 1) / cellHeight_;
  host_.SetVerticalScrollPos(next);
  host_.Repaint(false);
}

// True when an item lies under the pointer, even if it was selected already; the button handlers
// start a drag, command or menu on that answer. Focus is requested before the hit test, so a click
// on empty space asks for it too.
bool CThumbWnd::SelectByPointer(std::int32_t x, std::int32_t y, CellPainter& painter) {
  if (!focus_) host_.TakeFocus();
  if (x < 0 || y < 0) return false;
  const std::int32_t column = x / cellWidth_;
  // Without this test a click to the right of the last column would count as the first item of the
  // next row.
  if (column >= columns_) return false;
  CPresetFolder& f = Current();
  // Computed in 64 bits so that the product cannot overflow before it is compared with the item
  // count.
  const std::int64_t index64 = std::int64_t{(y + f.ScrollPos()) / cellHeight_} * columns_ + column;
  if (index64 >= f.Count()) return false;
  const auto index = static_cast<std::int32_t>(index64);
  if (index != f.Selected()) {
    const std::int32_t old = f.Selected();
    if (old >= 0 && old < f.Count() && RowVisible(old)) {
      f.SetSelected(-1);  // drawn unselected
      DrawItemCell(painter, old, false);
    }
    f.SetSelected(index);
    DrawItemCell(painter, index, false);
  }
  return true;
}

void CThumbWnd::OnLButtonDown(std::int32_t x, std::int32_t y, CellPainter& painter) {
  if (SelectByPointer(x, y, painter)) host_.StartDrag(x, y);
}

void CThumbWnd::OnLButtonDblClk(std::int32_t x, std::int32_t y, CellPainter& painter) {
  if (SelectByPointer(x, y, painter)) host_.SendCommandToOwner(kCmdApplyPreset);
}

void CThumbWnd::OnRButtonDown(std::int32_t x, std::int32_t y, CellPainter& painter) { SelectByPointer(x, y, painter); }

void CThumbWnd::OnRButtonUp(std::int32_t x, std::int32_t y, bool shift, CellPainter& painter) {
  if (SelectByPointer(x, y, painter)) host_.ShowContextMenu(shift ? 1 : 0, x, y);
}

void CThumbWnd::OnSetFocus(CellPainter& painter) {
  // Set before drawing, because DrawItemCell shows the selection ring only while this flag is on.
  focus_ = true;
  const CPresetFolder& f = Current();
  if (f.Selected() >= 0 && f.Selected() < f.Count() && RowVisible(f.Selected()))
    DrawItemCell(painter, f.Selected(), false);
  if (f.IsAnimated()) {
    previewPanel_ = true;
    host_.SetPreviewPanel(true);
  }
}

void CThumbWnd::OnKillFocus(CellPainter& painter) {
  // Cleared first, so that the redraw below takes the ring off the selected cell.
  focus_ = false;
  if (previewPanel_) {
    previewPanel_ = false;
    host_.SetPreviewPanel(false);
  }
  const CPresetFolder& f = Current();
  if (f.Selected() >= 0 && f.Selected() < f.Count() && RowVisible(f.Selected()))
    DrawItemCell(painter, f.Selected(), false);
}

// The grid is recomputed only when the thumbnail size differs, but the scroll range each time,
// since the folders have their own counts and positions. The preview panel ends up shown just for
// an animated folder with focus.
void CThumbWnd::SelectFolder(int index) {
  if (index == current_ || index < 0 || index >= kFolderCount) return;
  current_ = index;
  if (Current().ThumbWidth() != thumbWidth_ || Current().ThumbHeight() != thumbHeight_) {
    SetCellMetrics();
    if (clientWidth_ > 0 && clientHeight_ > 0) {
      columns_ = std::max(1, clientWidth_ / cellWidth_);
      rows_ = std::max(1, clientHeight_ / cellHeight_);
    }
  }
  UpdateScrollBar();
  host_.Repaint(true);
  if (focus_ && Current().IsAnimated()) {
    previewPanel_ = true;
    host_.SetPreviewPanel(true);
  } else if (previewPanel_) {
    previewPanel_ = false;
    host_.SetPreviewPanel(false);
  }
}

PresetSource CThumbWnd::SourceOf(editor::CTitleForgeDoc& doc) const {
  // Holds pointers into the document, so it must be used while the document is alive and its title
  // unchanged.
  return PresetSource{doc.current, &doc.firstFrame, &doc.lastFrame, doc.settings.frameCount, doc.settings.bounce};
}

void CThumbWnd::AddCurrent(editor::CTitleForgeDoc& doc) {
  CPresetFolder& f = Current();
  f.AddItem(f.Count(), SourceOf(doc));
  // Count() is read again after the insertion, so this selects the item just appended.
  f.SetSelected(f.Count() - 1);
  MakeSelectionVisible();
  host_.Repaint(true);
}

void CThumbWnd::InsertCurrent(editor::CTitleForgeDoc& doc) {
  CPresetFolder& f = Current();
  // The new item goes in at the selected index; with nothing selected, -1 becomes 0 and it goes to
  // the front.
  f.AddItem(std::clamp(f.Selected(), 0, f.Count()), SourceOf(doc));
  MakeSelectionVisible();
  host_.Repaint(true);
}

void CThumbWnd::ApplyTitleToFolder(const title::TitleRecord& record) {
  CPresetFolder& f = Current();
  f.LoadSampleRecord(record);
  // A renderer that already exists is told to apply its settings again; otherwise one is requested
  // for the new sample.
  if (ThumbnailRenderer* r = f.Renderer()) r->ApplyAllSettings();
  else f.CreateThumbRenderer();
  host_.Repaint(true);
}

void CThumbWnd::MoveThumb(bool toRight) {
  Current().MoveItem(toRight);
  MakeSelectionVisible();
  host_.Repaint(true);
}

void CThumbWnd::DeleteThumb() {
  CPresetFolder& f = Current();
  if (f.Count() < 1) return;
  // The second button, No, is the default, so pressing Enter by habit deletes nothing.
  if (engine::AppMessageBox(8000, std::nullopt, std::nullopt,
                            engine::kMbYesNo | engine::kMbIconExclamation | engine::kMbDefButton2) != engine::kIdYes)
    return;
  f.DeleteItem();
  MakeSelectionVisible();
  host_.Repaint(true);
}

void CThumbWnd::SaveAll() {
  for (int i : kSaveOrder) folders_[static_cast<std::size_t>(i)]->Save();
}

void CThumbWnd::AnimatePreviews(CellPainter& painter) {
  CPresetFolder& f = Current();
  const std::int32_t from = firstRow_ * columns_;
  // Stops at the item count, so empty cells are left out. Rows 1 to 2 of 4 columns give items 4 to
  // 11 if the folder has that many.
  const std::int32_t to = std::min<std::int32_t>(f.Count(), (lastRow_ + 1) * columns_);
  for (std::int32_t i = from; i < to; ++i) f.RenderThumbnail(i, false);
  // A separate pass, so drawing starts after the whole visible range has been rendered.
  for (std::int32_t i = from; i < to; ++i) DrawItemCell(painter, i, true);
}

void CThumbWnd::DisplayModeChanged() {
  // Covers the hidden folders too, as their thumbnails would otherwise outlast the change of mode.
  for (int i : kSaveOrder) folders_[static_cast<std::size_t>(i)]->ReleaseThumbnails();
}

const title::TitleRecord* CThumbWnd::GallerySample() const { return folders_[0]->Sample(); }

// Reads folder 0 whichever folder is shown. No selected item, or one of another kind, gives no
// style; the kind is tested before the cast that depends on it.
std::optional<editor::GalleryStyle> CThumbWnd::SelectedGalleryStyle() const {
  const PresetItem* item = folders_[0]->GetSelectedItem();
  if (!item || item->kind != FolderKind::Gallery) return std::nullopt;
  const auto& g = static_cast<const GalleryItem&>(*item);
  // The item's values reach the style through a record, so that both follow the record's groups.
  title::TitleRecord probe;
  g.shape.put(probe);
  g.colour.put(probe);
  g.wrap.put(probe);
  editor::GalleryStyle s;
  editor::kGalleryStyleMirror.take(s, probe);
  if (!name_text(g.textureName).empty()) {
    editor::GalleryStyle::Texture t;
    editor::kGalleryTextureMirror.take(t, probe);
    // CTextureFile needs a name field it may change, and the item is const, so it works on a copy.
    // Read leaves the reference count in the file alone.
    TextureName name = g.textureName;
    CTextureFile file(folders_[0]->PresetsDir(), name);
    // If the file cannot be opened the style still gets its texture settings, with the image left
    // at its default.
    if (file.Read()) t.image = file.LoadedImage();
    s.texture = std::move(t);
  }
  return s;
}

}  // namespace editor::presets
