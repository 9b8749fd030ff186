// What the clipboard copies and the server item ask of a renderer: its busy flag, the view target's size,
// a packed 24-bit DIB at a size, and the 32-bit read-back with coverage alpha. D3DPictureRenderer forwards
// to a CD3DRender (the view's, or a temporary off-screen one it owns); tests use a fake.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/win/win_types.h"
#include "title/image_buffer.h"
#include "title/title_record.h"

namespace engine {
class CD3DRender;
}

namespace editor {

class PictureRenderer {
 public:
  virtual ~PictureRenderer() = default;
  // Set while a drawing goes through the renderer; another drawing then takes a temporary renderer.
  virtual bool Busy() const = 0;
  virtual void SetBusy(bool busy) = 0;
  virtual std::int32_t ViewWidth() const = 0;
  virtual std::int32_t ViewHeight() const = 0;
  // A moveable block holding a packed DIB, owned by the caller; 0 on failure.
  virtual HGLOBAL CreateDIB(std::int32_t width, std::int32_t height) = 0;
  // Fills an empty record at the view size; 1 on success.
  virtual std::int32_t GetImage32(title::ImageBuffer& image) = 0;
};

class D3DPictureRenderer : public PictureRenderer {
 public:
  explicit D3DPictureRenderer(engine::CD3DRender& render);
  // A temporary off-screen renderer of the record, or nullptr when it does not initialise.
  static std::unique_ptr<D3DPictureRenderer> Offscreen(title::TitleRecord* record, std::int32_t depth,
                                                       std::int32_t width, std::int32_t height);
  ~D3DPictureRenderer() override;

  bool Busy() const override;
  void SetBusy(bool busy) override;
  std::int32_t ViewWidth() const override;
  std::int32_t ViewHeight() const override;
  HGLOBAL CreateDIB(std::int32_t width, std::int32_t height) override;
  std::int32_t GetImage32(title::ImageBuffer& image) override;

 private:
  struct Owned;
  explicit D3DPictureRenderer(std::unique_ptr<Owned> owned);
  std::unique_ptr<Owned> owned_;
  engine::CD3DRender* render_ = nullptr;
};

}  // namespace editor
