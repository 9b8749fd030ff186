// What the export commands and the image loaders need from a title's renderer: pointing it at a record,
// scene updates by difference mask, the read-backs and the reloads of the texture and background image.
// The title view hands its CD3DRender through D3DExportRenderer; tests use a fake or the same adapter.
#pragma once

#include <cstdint>

#include "platform/win/win_types.h"
#include "title/image_buffer.h"
#include "title/title_record.h"

namespace engine {
class CD3DRender;
}

namespace editor::exporting {

class ExportRenderer {
 public:
  virtual ~ExportRenderer() = default;
  virtual title::TitleRecord* Record() const = 0;
  virtual void SetRecord(title::TitleRecord* record) = 0;
  // Scene setters for a key-frame difference mask.
  virtual void ApplyChanges(std::uint32_t mask) = 0;
  // Progress steps a mesh rebuild for the mask costs.
  virtual std::int32_t RebuildCost(std::uint32_t mask) const = 0;
  virtual void Redraw() = 0;
  // Read-backs at the current anti-aliasing settings; 1 on success. They step the progress reporter once per
  // rendering pass.
  virtual std::int32_t GetImage24(title::ImageBuffer& image) = 0;
  virtual std::int32_t GetMask8(title::ImageBuffer& image) = 0;
  virtual std::int32_t GetImage32(title::ImageBuffer& image) = 0;
  // A packed 24-bit DIB of the title at this size, owned by the caller; 0 on failure.
  virtual HGLOBAL CreateDIB(std::int32_t width, std::int32_t height) = 0;
  // Remakes the texture / background from the record (applying it or switching the image on).
  virtual void ReloadTexture() = 0;
  virtual void ReloadBackgroundImage() = 0;
};

class D3DExportRenderer : public ExportRenderer {
 public:
  explicit D3DExportRenderer(engine::CD3DRender& render) : render_(render) {}
  title::TitleRecord* Record() const override;
  void SetRecord(title::TitleRecord* record) override;
  void ApplyChanges(std::uint32_t mask) override;
  std::int32_t RebuildCost(std::uint32_t mask) const override;
  void Redraw() override;
  std::int32_t GetImage24(title::ImageBuffer& image) override;
  std::int32_t GetMask8(title::ImageBuffer& image) override;
  std::int32_t GetImage32(title::ImageBuffer& image) override;
  HGLOBAL CreateDIB(std::int32_t width, std::int32_t height) override;
  void ReloadTexture() override;
  void ReloadBackgroundImage() override;

 private:
  engine::CD3DRender& render_;
};

}  // namespace editor::exporting
