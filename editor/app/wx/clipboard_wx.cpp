#include "editor/app/wx/clipboard_wx.h"

#include <wx/clipbrd.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <cstring>
#include <memory>
#include <utility>

#include "editor/app/app_startup.h"
#include "editor/app/clipboard_commands.h"
#include "editor/app/clipboard_title_data.h"
#include "editor/app/preset_drop.h"
#include "editor/app/tessaro_object.h"
#include "editor/app/wx/editor_icons_wx.h"
#include "editor/app/wx/file_names_wx.h"
#include "editor/app/wx/himetric_wx.h"
#include "editor/app/wx/title_view_adapter_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/view/d3d_view_renderer.h"
#include "platform/win/win_records.h"

namespace editor::wxui {
namespace {

constexpr std::size_t kBmpFileHeaderSize = 14;

void put_le(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Several formats of one copy, each a fixed block of bytes.
class OfferedData : public wxDataObject {
 public:
  void Add(const wxDataFormat& format, std::vector<std::uint8_t> bytes) {
    items_.emplace_back(format, std::move(bytes));
  }
  bool empty() const { return items_.empty(); }

  wxDataFormat GetPreferredFormat(Direction) const override { return items_.front().first; }
  size_t GetFormatCount(Direction dir) const override { return dir == Get ? items_.size() : 0; }
  void GetAllFormats(wxDataFormat* formats, Direction dir) const override {
    if (dir != Get) return;
    for (std::size_t i = 0; i < items_.size(); ++i) formats[i] = items_[i].first;
  }
  size_t GetDataSize(const wxDataFormat& format) const override {
    const auto* b = find(format);
    return b != nullptr ? b->size() : 0;
  }
  bool GetDataHere(const wxDataFormat& format, void* buf) const override {
    const auto* b = find(format);
    if (b == nullptr) return false;
    if (!b->empty()) std::memcpy(buf, b->data(), b->size());
    return true;
  }
  bool SetData(const wxDataFormat&, size_t, const void*) override { return false; }

 private:
  const std::vector<std::uint8_t>* find(const wxDataFormat& format) const {
    for (const auto& [f, b] : items_)
      if (f == format) return &b;
    return nullptr;
  }
  std::vector<std::pair<wxDataFormat, std::vector<std::uint8_t>>> items_;
};

// The 24-bit picture of a packed DIB as the toolkit's image; false for any other DIB.
bool dib_to_image(std::span<const std::uint8_t> dib, wxImage& image) {
  BITMAPINFOHEADER h;
  if (!platform::win::decode(dib, h) || h.biSize < 40 || h.biBitCount != 24 || h.biCompression != 0) return false;
  const std::int64_t w = h.biWidth, rows = h.biHeight < 0 ? -std::int64_t{h.biHeight} : std::int64_t{h.biHeight};
  if (w < 1 || rows < 1) return false;
  const std::uint64_t stride = platform::win::dib_stride(w, 24);
  if (std::uint64_t{h.biSize} > dib.size() || stride * std::uint64_t(rows) > dib.size() - h.biSize) return false;
  if (!image.Create(static_cast<int>(w), static_cast<int>(rows), false)) return false;
  unsigned char* rgb = image.GetData();
  const std::uint8_t* src = dib.data() + h.biSize;
  for (std::int64_t y = 0; y < rows; ++y) {
    const std::uint8_t* row = src + std::uint64_t(h.biHeight < 0 ? y : rows - 1 - y) * stride;
    for (std::int64_t x = 0; x < w; ++x, rgb += 3) {
      rgb[0] = row[x * 3 + 2];
      rgb[1] = row[x * 3 + 1];
      rgb[2] = row[x * 3];
    }
  }
  return true;
}

// The view's renderer for the clipboard copies, when it has one.
class ViewPictures {
 public:
  explicit ViewPictures(CTitleForgeView* view) {
    if (view == nullptr) return;
    if (auto* r = dynamic_cast<D3DViewRenderer*>(view->renderer())) pictures_.emplace(r->renderer());
  }
  PictureRenderer* get() { return pictures_ ? &*pictures_ : nullptr; }

 private:
  std::optional<D3DPictureRenderer> pictures_;
};

// The screen and the document's first view, for the embedded item's drawing.
class WxServerItemHost : public ServerItemHost {
 public:
  explicit WxServerItemHost(wxDocument* doc) {
    wxView* first = doc != nullptr ? doc->GetFirstView() : nullptr;
    auto* adapter = dynamic_cast<TitleViewAdapter*>(first);
    first_ = std::make_unique<ViewPictures>(adapter != nullptr ? adapter->logic() : nullptr);
  }
  SIZE HimetricToScreenPixels(SIZE h) const override { return HimetricToPixels(h, wxGetDisplayPPI()); }
  std::int32_t ScreenBitsPerPixel() const override { return wxDisplayDepth(); }
  PictureRenderer* FirstViewRenderer() override { return first_->get(); }
  std::unique_ptr<PictureRenderer> MakeOffscreenRenderer(title::TitleRecord* record, std::int32_t depth, std::int32_t w,
                                                         std::int32_t h) override {
    return D3DPictureRenderer::Offscreen(record, depth, w, h);
  }

 private:
  std::unique_ptr<ViewPictures> first_;
};

// Runs `body` with the clipboard context of a view.
template <typename Body>
auto with_context(TitleViewAdapter& adapter, Body body) {
  CTitleForgeView& view = *adapter.logic();
  AppState& state = adapter.state();
  ViewPictures pictures(&view);
  WxServerItemHost host(adapter.GetDocument());
  CTitleForgeSrvrItem item(view.document(), state.quality, host);
  ClipboardContext ctx{
      view.document(), view,  WxClipboard::Get(), state.quality,
      pictures.get(),  &item, view.playing != 0,  [](bool on) { on ? wxBeginBusyCursor() : wxEndBusyCursor(); }};
  return body(ctx);
}

// A drop on the view: a PresetShelf thumbnail or files from a file manager.
class TitleDropTarget : public wxDropTarget {
 public:
  explicit TitleDropTarget(TitleViewAdapter* view) : view_(view) {
    auto* both = new wxDataObjectComposite;
    preset_ = new wxCustomDataObject(ToolkitFormat(ClipFormat::Preset));
    files_ = new wxFileDataObject;
    both->Add(preset_, true);
    both->Add(files_);
    SetDataObject(both);
  }
  wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override {
    return GetMatchingPair() != wxDF_INVALID ? wxDragCopy : wxDragNone;
  }
  wxDragResult OnData(wxCoord, wxCoord, wxDragResult def) override {
    if (!GetData() || view_->logic() == nullptr) return wxDragNone;
    const wxDataFormat got = static_cast<wxDataObjectComposite*>(GetDataObject())->GetReceivedFormat();
    bool taken = false;
    if (got == ToolkitFormat(ClipFormat::Preset)) {
      const auto* p = static_cast<const std::uint8_t*>(preset_->GetData());
      taken = DropPresetBlock(*view_->logic(), std::span<const std::uint8_t>(p, preset_->GetSize()));
    } else {
      std::vector<std::string> paths;
      for (const wxString& f : files_->GetFilenames()) paths.push_back(FileNameBytes(f));
      taken = DropFiles(*view_, paths);
    }
    return taken ? def : wxDragNone;
  }

 private:
  TitleViewAdapter* view_;
  wxCustomDataObject* preset_;
  wxFileDataObject* files_;
};

}  // namespace

wxDataFormat ToolkitFormat(ClipFormat format) {
  switch (format) {
    case ClipFormat::TitleData: return wxDataFormat(kTitleDataFormatName);
    case ClipFormat::Preset: return wxDataFormat(kPresetFormatName);
    case ClipFormat::Tessaro: return wxDataFormat(kTessaroFormatName);
    case ClipFormat::Dib: return wxDataFormat(kBmpFormatName);
  }
  return wxDataFormat();
}

WxClipboard& WxClipboard::Get() {
  static WxClipboard clipboard;
  return clipboard;
}

bool WxClipboard::Offers(ClipFormat format) {
  const long long now = wxGetLocalTimeMillis().GetValue();
  if (askedAt_ < 0 || now - askedAt_ > 500 || now < askedAt_) {
    wxClipboardLocker lock;
    for (auto f : {ClipFormat::TitleData, ClipFormat::Preset, ClipFormat::Tessaro, ClipFormat::Dib})
      offers_[static_cast<int>(f)] = !!lock && wxTheClipboard->IsSupported(ToolkitFormat(f));
    if (!!lock && !offers_[static_cast<int>(ClipFormat::Dib)])
      offers_[static_cast<int>(ClipFormat::Dib)] = wxTheClipboard->IsSupported(wxDataFormat(kPngFormatName));
    askedAt_ = wxGetLocalTimeMillis().GetValue();
  }
  return offers_[static_cast<int>(format)];
}

std::optional<std::vector<std::uint8_t>> WxClipboard::read_format(const wxDataFormat& format) {
  wxClipboardLocker lock;
  if (!lock || !wxTheClipboard->IsSupported(format)) return std::nullopt;
  wxCustomDataObject data(format);
  if (!wxTheClipboard->GetData(data)) return std::nullopt;
  const auto* p = static_cast<const std::uint8_t*>(data.GetData());
  return std::vector<std::uint8_t>(p, p + data.GetSize());
}

std::optional<std::vector<std::uint8_t>> WxClipboard::Read(ClipFormat format) {
  if (format != ClipFormat::Dib) return read_format(ToolkitFormat(format));
  if (auto bmp = read_format(wxDataFormat(kBmpFormatName))) return BmpFileToDib(*bmp);
  if (auto png = read_format(wxDataFormat(kPngFormatName))) return PngToDib(*png);
  return std::nullopt;
}

bool WxClipboard::Put(std::vector<ClipItem> items) {
  auto data = std::make_unique<OfferedData>();
  for (ClipItem& item : items) {
    if (item.format == ClipFormat::Dib) {
      if (auto png = DibToPng(item.bytes)) data->Add(wxDataFormat(kPngFormatName), std::move(*png));
      data->Add(wxDataFormat(kBmpFormatName), DibToBmpFile(item.bytes));
    } else {
      data->Add(ToolkitFormat(item.format), std::move(item.bytes));
    }
  }
  wxClipboardLocker lock;
  if (!lock || data->empty()) return false;
  const bool ok = wxTheClipboard->SetData(data.release());
  askedAt_ = -1;
  return ok;
}

std::vector<std::uint8_t> DibToBmpFile(std::span<const std::uint8_t> dib) {
  std::vector<std::uint8_t> file(kBmpFileHeaderSize, 0);
  file[0] = 'B';
  file[1] = 'M';
  put_le(file, 2, static_cast<std::uint32_t>(kBmpFileHeaderSize + dib.size()), 4);
  std::uint32_t offset = kBmpFileHeaderSize;
  BITMAPINFOHEADER h;
  if (platform::win::decode(dib, h)) {
    const std::uint32_t colours = h.biClrUsed != 0 ? h.biClrUsed : h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
    offset += h.biSize + colours * 4;
  }
  put_le(file, 10, offset, 4);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

std::optional<std::vector<std::uint8_t>> DibToPng(std::span<const std::uint8_t> dib) {
  wxImage image;
  if (!dib_to_image(dib, image)) return std::nullopt;
  wxMemoryOutputStream out;
  if (!image.SaveFile(out, wxBITMAP_TYPE_PNG)) return std::nullopt;
  std::vector<std::uint8_t> png(out.GetSize());
  out.CopyTo(png.data(), png.size());
  return png;
}

std::optional<std::vector<std::uint8_t>> BmpFileToDib(std::span<const std::uint8_t> file) {
  if (file.size() < kBmpFileHeaderSize + 40 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  return std::vector<std::uint8_t>(file.begin() + kBmpFileHeaderSize, file.end());
}

std::optional<std::vector<std::uint8_t>> PngToDib(std::span<const std::uint8_t> png) {
  // The sides from the header come first: a picture larger than any image the title takes is not decoded.
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0) return std::nullopt;
  auto be32 = [&](std::size_t at) {
    return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 | std::uint32_t{png[at + 2]} << 8 |
           std::uint32_t{png[at + 3]};
  };
  const std::uint64_t w = be32(16), h = be32(20);
  if (w < 1 || h < 1 || platform::win::dib_stride(static_cast<std::int64_t>(w), 24) * h > title::kMaxImageBytes)
    return std::nullopt;
  wxMemoryInputStream in(png.data(), png.size());
  wxImage image;
  if (!image.LoadFile(in, wxBITMAP_TYPE_PNG) || !image.IsOk()) return std::nullopt;
  const std::uint32_t iw = static_cast<std::uint32_t>(image.GetWidth()),
                      ih = static_cast<std::uint32_t>(image.GetHeight());
  const std::uint64_t stride = platform::win::dib_stride(iw, 24);
  std::vector<std::uint8_t> dib(40 + stride * ih, 0);
  put_le(dib, 0, 40, 4);
  put_le(dib, 4, iw, 4);
  put_le(dib, 8, ih, 4);
  put_le(dib, 12, 1, 2);
  put_le(dib, 14, 24, 2);
  put_le(dib, 20, static_cast<std::uint32_t>(stride * ih), 4);
  const unsigned char* rgb = image.GetData();
  for (std::uint32_t y = 0; y < ih; ++y) {
    std::uint8_t* row = dib.data() + 40 + std::uint64_t(ih - 1 - y) * stride;  // bottom-up
    for (std::uint32_t x = 0; x < iw; ++x, rgb += 3) {
      row[x * 3] = rgb[2];
      row[x * 3 + 1] = rgb[1];
      row[x * 3 + 2] = rgb[0];
    }
  }
  return dib;
}

void InstallClipboardMenus(wxFrame& frame) {
  wxMenuBar* bar = frame.GetMenuBar();
  const int at = bar != nullptr ? bar->FindMenu("Edit") : wxNOT_FOUND;
  if (at == wxNOT_FOUND) return;
  auto add = [](wxMenu* menu, int command, const char* text) {
    const wxString help =
        command == kCmdCopyAsKestrixObject ? wxString(kCopyAsKestrixTip).BeforeFirst('\n') : wxString();
    auto* item = new wxMenuItem(menu, ToolkitCommandId(command), text, help);
    const wxBitmapBundle icon = CommandIcon(command);
    if (icon.IsOk()) item->SetBitmap(icon);
    menu->Append(item);
  };
  wxMenu* edit = bar->GetMenu(static_cast<size_t>(at));
  edit->AppendSeparator();
  add(edit, kCmdCopy, kCopyMenuText);
  auto* copyAs = new wxMenu;
  for (const ClipboardMenuItem& item : kCopyAsMenu) add(copyAs, item.command, item.text);
  edit->AppendSubMenu(copyAs, "Copy &As");
  auto* paste = new wxMenu;
  for (const ClipboardMenuItem& item : kPasteMenu) add(paste, item.command, item.text);
  edit->AppendSubMenu(paste, "&Paste");
}

wxDataObject* PresetDragData(std::uint32_t identity) {
  auto* data = new wxCustomDataObject(ToolkitFormat(ClipFormat::Preset));
  const std::vector<std::uint8_t> block = PresetDragBlock(identity);
  data->SetData(block.size(), block.data());
  return data;
}

void BindClipboardCommands(TitleViewAdapter& view) {
  static const int kCommands[] = {
      kCmdCopy,         kCmdCopyAsBitmap,    kCmdCopyAsOleObject,   kCmdCopyAsKestrixObject,
      kCmdPasteAll,     kCmdPasteLocation,   kCmdPasteStyle,        kCmdPasteLightColour,
      kCmdPasteTexture, kCmdPasteBackground, kIdPasteTextureButton, kIdPasteBackgroundButton};
  for (int command : kCommands) {
    view.Bind(
        wxEVT_MENU,
        [&view, command](wxCommandEvent&) {
          if (view.logic() == nullptr) return;
          with_context(view, [command](ClipboardContext& ctx) { return RunClipboardCommand(ctx, command); });
          if (view.canvas() != nullptr) view.canvas()->Refresh(false);
        },
        ToolkitCommandId(command));
    view.Bind(
        wxEVT_UPDATE_UI,
        [&view, command](wxUpdateUIEvent& e) {
          if (view.logic() == nullptr) return;
          e.Enable(
              with_context(view, [command](ClipboardContext& ctx) { return ClipboardCommandEnabled(ctx, command); }));
        },
        ToolkitCommandId(command));
  }
  if (view.canvas() != nullptr) view.canvas()->SetDropTarget(new TitleDropTarget(&view));
}

bool DropPresetBlock(CTitleForgeView& view, std::span<const std::uint8_t> block) {
  PresetDragSource* source = FindPresetDragSource(block);
  return source != nullptr && source->ApplySelectedTo(view);
}

bool DropFiles(TitleViewAdapter& view, const std::vector<std::string>& paths) {
  bool taken = false;
  for (const std::string& path : paths) {
    if (IsTitleFileName(path)) {
      wxDocManager* manager = view.GetDocumentManager();
      taken |= manager != nullptr && manager->CreateDocument(FileNameText(path), wxDOC_SILENT) != nullptr;
    } else if (view.logic() != nullptr) {
      taken |= with_context(view, [&path](ClipboardContext& ctx) { return DropImageFile(ctx, path); });
    }
  }
  return taken;
}

}  // namespace editor::wxui
