/*
 * Carries copies and pastes between the editor and the system clipboard. Put gathers the items
 * into one data object and hands it to the toolkit, Read fetches a single format, and Offers
 * answers from a cache held in askedAt_ and offers_, which Put marks stale. Pictures are packed
 * DIBs on the editor's side and BMP or PNG bytes on the clipboard, with the converters at the end
 * between the two. The clipboard is open only within a call, held by a wxClipboardLocker.
 */
#include "editor/app/wx/system_clipboard_wx.h"

#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/time.h>

#include <cstring>
#include <memory>
#include <utility>

#include "editor/app/clipboard/clipboard_title_data.h"
#include "editor/app/presets/preset_drop.h"
#include "editor/app/clipboard/tessaro_object.h"
#include "platform/win/win_records.h"
#include "title/image_buffer.h"

namespace editor::wxui {
namespace {

constexpr std::size_t kBmpFileHeaderSize = 14;

// Writes the lowest byte first: 40 in 4 bytes becomes 28 00 00 00 in hex. The bytes from `at` on
// must already exist in the vector, and `bytes` may be at most 4.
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

  // The first format added is the preferred one, so the order of the Add calls counts. The object
  // must not be empty here, which Put checks before handing it over.
  wxDataFormat GetPreferredFormat(Direction) const override { return items_.front().first; }
  // Data can only be fetched from this object: the other direction reports no formats, and SetData
  // refuses.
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
  // A negative height marks rows stored top-down. It is negated in 64 bits because the lowest
  // 32-bit value has no positive counterpart.
  const std::int64_t w = h.biWidth, rows = h.biHeight < 0 ? -std::int64_t{h.biHeight} : std::int64_t{h.biHeight};
  if (w < 1 || rows < 1) return false;
  const std::uint64_t stride = platform::win::dib_stride(w, 24);
  // The header size is checked first, as the subtraction after it would wrap around if the header
  // were longer than the data.
  if (std::uint64_t{h.biSize} > dib.size() || stride * std::uint64_t(rows) > dib.size() - h.biSize) return false;
  if (!image.Create(static_cast<int>(w), static_cast<int>(rows), false)) return false;
  unsigned char* rgb = image.GetData();
  const std::uint8_t* src = dib.data() + h.biSize;
  for (std::int64_t y = 0; y < rows; ++y) {
    // Rows are padded to 4 bytes, so a 5 pixel row of 15 bytes takes 16. In a bottom-up picture of
    // 3 rows, y = 0 reads stored row 2, since the image wants its top row first.
    const std::uint8_t* row = src + std::uint64_t(h.biHeight < 0 ? y : rows - 1 - y) * stride;
    for (std::int64_t x = 0; x < w; ++x, rgb += 3) {
      rgb[0] = row[x * 3 + 2];
      rgb[1] = row[x * 3 + 1];
      rgb[2] = row[x * 3];
    }
  }
  return true;
}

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
  // Asks again when nothing is cached, when the answer is over 500 ms old, or when the clock was
  // set back, which would otherwise keep an old answer alive. If the clipboard cannot be opened,
  // all formats count as absent until the next asking.
  if (askedAt_ < 0 || now - askedAt_ > 500 || now < askedAt_) {
    wxClipboardLocker lock;
    for (auto f : {ClipFormat::TitleData, ClipFormat::Preset, ClipFormat::Tessaro, ClipFormat::Dib})
      offers_[static_cast<int>(f)] = !!lock && wxTheClipboard->IsSupported(ToolkitFormat(f));
    // A PNG alone counts as a picture too, because Read falls back to it.
    if (!!lock && !offers_[static_cast<int>(ClipFormat::Dib)])
      offers_[static_cast<int>(ClipFormat::Dib)] = wxTheClipboard->IsSupported(wxDataFormat(kPngFormatName));
    // The clock is read again because the questions may have waited on a slow owner; the half
    // second counts from the answer.
    askedAt_ = wxGetLocalTimeMillis().GetValue();
  }
  return offers_[static_cast<int>(format)];
}

// Gives nullopt alike when the clipboard cannot be opened, lacks the format or fails to deliver
// it. The bytes are copied out because `data` ends with this call.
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
  // BMP is tried first, as it needs only its file header removed. PNG is read when there is no BMP
  // or when the BMP is not usable.
  const std::optional<std::vector<std::uint8_t>> bmp = read_format(wxDataFormat(kBmpFormatName));
  if (bmp)
    if (auto dib = BmpFileToDib(*bmp)) return dib;
  const std::optional<std::vector<std::uint8_t>> png = read_format(wxDataFormat(kPngFormatName));
  if (png)
    if (auto dib = PngToDib(*png)) return dib;
  // A picture that was there but is none: an empty DIB, which the paste refuses as damaged.
  if (bmp || png) return std::vector<std::uint8_t>{};
  return std::nullopt;
}

bool WxClipboard::Put(std::vector<ClipItem> items) {
  auto data = std::make_unique<OfferedData>();
  for (ClipItem& item : items) {
    if (item.format == ClipFormat::Dib) {
      // PNG is added before BMP and so becomes the preferred picture format. It exists only for
      // DIBs that dib_to_image accepts; others are offered as BMP alone.
      if (auto png = DibToPng(item.bytes)) data->Add(wxDataFormat(kPngFormatName), std::move(*png));
      data->Add(wxDataFormat(kBmpFormatName), DibToBmpFile(item.bytes));
    } else {
      data->Add(ToolkitFormat(item.format), std::move(item.bytes));
    }
  }
  wxClipboardLocker lock;
  if (!lock || data->empty()) return false;
  // The clipboard owns the object from this call on, whether or not it succeeds, hence release().
  const bool ok = wxTheClipboard->SetData(data.release());
  // Drops the cached answers, so that the next Offers sees this copy at once.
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
    // The pixels begin after both headers and the colour table. A 24-bit picture with a 40-byte
    // header and no table gives 14 + 40 = 54; an 8-bit one with biClrUsed 0 has 256 colours of 4
    // bytes and gives 1078.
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
  // Saving as PNG works only if the toolkit's PNG image handler has been registered, as does the
  // loading in PngToDib.
  if (!image.SaveFile(out, wxBITMAP_TYPE_PNG)) return std::nullopt;
  std::vector<std::uint8_t> png(out.GetSize());
  out.CopyTo(png.data(), png.size());
  return png;
}

std::optional<std::vector<std::uint8_t>> BmpFileToDib(std::span<const std::uint8_t> file) {
  // Asks for room for a 40-byte picture header behind the file header. What follows the file
  // header is returned unchanged, so output of DibToBmpFile that passes this test gives back its
  // DIB.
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
  // PNG stores its numbers with the highest byte first; the width and height stand at bytes 16 and
  // 20, inside the 33 bytes checked above.
  const std::uint64_t w = be32(16), h = be32(20);
  if (w < 1 || h < 1 || platform::win::dib_stride(static_cast<std::int64_t>(w), 24) * h > title::kMaxImageBytes)
    return std::nullopt;
  wxMemoryInputStream in(png.data(), png.size());
  wxImage image;
  if (!image.LoadFile(in, wxBITMAP_TYPE_PNG) || !image.IsOk()) return std::nullopt;
  const std::uint32_t iw = static_cast<std::uint32_t>(image.GetWidth()),
                      ih = static_cast<std::uint32_t>(image.GetHeight());
  const std::uint64_t stride = platform::win::dib_stride(iw, 24);
  // The zeros serve as row padding and as the header fields not set below, such as the
  // compression. A 5 by 2 picture has a stride of 16 and takes 40 + 32 = 72 bytes.
  std::vector<std::uint8_t> dib(40 + stride * ih, 0);
  put_le(dib, 0, 40, 4);
  put_le(dib, 4, iw, 4);
  // The positive height declares the rows bottom-up, so it must agree with the row order in the
  // loop below.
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

}  // namespace editor::wxui
