// The data a drag of gallery items or of a folder carries: the three gallery formats, each rendered only
// when a target asks for it (and kept for a second request). The grid's drag start makes one for the
// selection, the tree's for a folder.
#pragma once

#include <wx/dataobj.h>

#include <array>
#include <functional>
#include <vector>

#include "gallery/treasure/treasure_formats.h"

namespace treasure {

class TreasureDataObject : public wxDataObject {
 public:
  using Render = std::function<std::vector<std::uint8_t>(TreasureFormat)>;
  explicit TreasureDataObject(Render render);

  wxDataFormat GetPreferredFormat(Direction) const override { return formats_[0]; }
  size_t GetFormatCount(Direction dir) const override { return dir == Get ? formats_.size() : 0; }
  void GetAllFormats(wxDataFormat* formats, Direction dir) const override;
  size_t GetDataSize(const wxDataFormat& format) const override;
  bool GetDataHere(const wxDataFormat& format, void* buf) const override;
  bool SetData(const wxDataFormat&, size_t, const void*) override { return false; }
  // Whether a target took the items themselves (not just the header, which targets read while the drag
  // runs): only then did a drop take place.
  bool payload_taken() const { return payload_taken_; }

 private:
  const std::vector<std::uint8_t>* bytes(const wxDataFormat& format) const;

  Render render_;
  // Header, treasure, internal: the order in which targets look for them.
  std::array<wxDataFormat, 3> formats_;
  mutable std::array<std::vector<std::uint8_t>, 3> rendered_;
  mutable std::array<bool, 3> done_{};
  mutable bool payload_taken_ = false;
};

}  // namespace treasure
