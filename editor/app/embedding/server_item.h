// CTitleForgeSrvrItem: the title as an embedded object. It reports the title's size from the record's
// HIMETRIC extent and draws the title at that size at the output quality level, through the renderer of
// the document's first view when that one is free, else through a temporary off-screen renderer. There are
// no OLE containers on this platform: "Copy As OLE Object" takes the drawing as the object's picture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "editor/document/title_forge_doc.h"
#include "editor/view/picture_renderer.h"
#include "editor/view/quality_levels.h"
#include "platform/win/win_types.h"

namespace editor {

constexpr std::uint32_t kAspectContent = 1;

// What drawing needs from the screen and the document's views.
class ServerItemHost {
 public:
  virtual ~ServerItemHost() = default;
  // HIMETRIC to pixels in the screen's own mapping.
  virtual SIZE HimetricToScreenPixels(SIZE himetric) const = 0;
  virtual std::int32_t ScreenBitsPerPixel() const = 0;
  // The renderer of the document's first view, or nullptr (no view, or a view without a renderer).
  virtual PictureRenderer* FirstViewRenderer() = 0;
  // A temporary off-screen renderer of the record, or nullptr when it does not initialise.
  virtual std::unique_ptr<PictureRenderer> MakeOffscreenRenderer(title::TitleRecord* record, std::int32_t depth,
                                                                 std::int32_t width, std::int32_t height) = 0;
};

class CTitleForgeSrvrItem {
 public:
  CTitleForgeSrvrItem(CTitleForgeDoc& doc, QualityLevels& quality, ServerItemHost& host)
      : doc_(doc), quality_(quality), host_(host) {}

  // The content aspect's size is the record's extent; other aspects are not ours (false).
  bool OnGetExtent(std::uint32_t aspect, SIZE& size) const;
  // Draws the content: a packed 24-bit DIB of the extent in screen pixels (`pixels` gets that size), owned
  // by the caller; 0 when nothing was drawn. No message is shown from drawing.
  HGLOBAL OnDraw(SIZE& pixels);

 private:
  CTitleForgeDoc& doc_;
  QualityLevels& quality_;
  ServerItemHost& host_;
};

}  // namespace editor
