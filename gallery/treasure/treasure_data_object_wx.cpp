/*
 * Serves drag data by rendering it on demand. Size and data requests both go through bytes(),
 * which calls the render function at the first request for a format and hands out the kept result
 * afterwards.
 */
#include "gallery/treasure/treasure_data_object_wx.h"

#include <cstring>

namespace treasure {

namespace {
// Must stay in step with the order of formats_ in the constructor: bytes() uses one index for
// both.
constexpr TreasureFormat kOrder[3] = {TreasureFormat::Header, TreasureFormat::Treasure, TreasureFormat::Internal};
}  // namespace

TreasureDataObject::TreasureDataObject(Render render)
    : render_(std::move(render)),
      formats_{wxDataFormat(kFormatHeader), wxDataFormat(kFormatTreasure), wxDataFormat(kFormatInternal)} {}

void TreasureDataObject::GetAllFormats(wxDataFormat* formats, Direction dir) const {
  if (dir != Get) return;
  for (std::size_t i = 0; i < formats_.size(); ++i) formats[i] = formats_[i];
}

const std::vector<std::uint8_t>* TreasureDataObject::bytes(const wxDataFormat& format) const {
  for (std::size_t i = 0; i < formats_.size(); ++i) {
    if (formats_[i] != format) continue;
    if (!done_[i]) {
      rendered_[i] = render_(kOrder[i]);
      // A flag of its own, since a render may rightly give no bytes and must not be repeated for
      // that.
      done_[i] = true;
    }
    return &rendered_[i];
  }
  return nullptr;
}

size_t TreasureDataObject::GetDataSize(const wxDataFormat& format) const {
  const auto* b = bytes(format);
  return b != nullptr ? b->size() : 0;
}

bool TreasureDataObject::GetDataHere(const wxDataFormat& format, void* buf) const {
  const auto* b = bytes(format);
  if (b == nullptr || b->empty()) return false;
  std::memcpy(buf, b->data(), b->size());
  // Index 0 is the header, which does not count as taking the items.
  if (format != formats_[0]) payload_taken_ = true;
  return true;
}

}  // namespace treasure
