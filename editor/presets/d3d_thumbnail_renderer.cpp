/*
 * Draws preset thumbnails with CD3DRender behind the ThumbnailRenderer interface. The factory
 * makes the renderer and passes on the scale it was built with, so later pictures use the same
 * anti-aliasing. Process-wide Esc and anti-aliasing settings are changed through scoped guards,
 * which put the former values back on every way out.
 */
#include "editor/presets/d3d_thumbnail_renderer.h"

#include "engine/render/antialias_settings.h"
#include "engine/render/d3d_render.h"
#include "engine/support/progress_reporter.h"

namespace editor::presets {

namespace {

// Building a thumbnail's mesh must not be cancelled by an Esc meant for something else.
class EscOff {
 public:
  // The former state is saved, not assumed to be on, so nested guards restore correctly: the inner
  // one puts back false, the outer one the original value.
  EscOff() : was_(engine::ProgressReporter().EscEnabled()) { engine::ProgressReporter().SetEscEnabled(false); }
  ~EscOff() { engine::ProgressReporter().SetEscEnabled(was_); }

 private:
  bool was_;
};

// The process-wide anti-aliasing settings are the thumbnails' own while one is drawn.
class AntiAliasFor {
 public:
  // The old settings are read in the initializer, before the body replaces them.
  explicit AntiAliasFor(std::int32_t scale) : was_(engine::GetAntiAliasSettings()) {
    engine::SetAntiAliasSettings(scale, 0);
  }
  ~AntiAliasFor() { engine::SetAntiAliasSettings(was_.scale, was_.multipass); }

 private:
  engine::AntiAliasSettings was_;
};

class D3DThumbnailRenderer : public ThumbnailRenderer {
 public:
  D3DThumbnailRenderer(std::unique_ptr<engine::CD3DRender> r, std::int32_t scale) : r_(std::move(r)), scale_(scale) {}

  void Update(title::SceneUpdates u) override {
    EscOff esc;
    r_->ApplySceneUpdates(u);
  }

  void ApplyDifference(std::uint32_t mask) override {
    EscOff esc;
    r_->ApplyChanges(mask);
  }

  void ApplyAllSettings() override {
    EscOff esc;
    r_->ApplyAllSettings();
    r_->ApplyChanges(0);
  }

  bool Render(title::ImageBuffer& thumbnail) override {
    EscOff esc;
    AntiAliasFor aa(scale_);
    // Any result other than 1 counts as failure.
    return r_->GetImage24(thumbnail) == 1;
  }

 private:
  std::unique_ptr<engine::CD3DRender> r_;
  std::int32_t scale_;
};

}  // namespace

std::unique_ptr<ThumbnailRenderer> D3DThumbnailRendererFactory::Create(title::TitleRecord& record, std::int32_t width,
                                                                       std::int32_t height, std::int32_t aaScale) {
  // A display of 8 bits or fewer gets no renderer; callers must take null as "no picture".
  if (depth_ <= 8) return nullptr;
  std::unique_ptr<engine::CD3DRender> r;
  {
    EscOff esc;
    AntiAliasFor aa(aaScale);
    // The record goes in by address, and later updates carry only a mask, so the caller changes
    // this same record and must keep it in place while the renderer lives.
    r = std::make_unique<engine::CD3DRender>(window_, &record, depth_, width, height, true);
  }
  // Construction reports failure through this flag, so a half-made renderer is destroyed here and
  // not handed out.
  if (!r->m_initialised) return nullptr;
  return std::make_unique<D3DThumbnailRenderer>(std::move(r), aaScale);
}

}  // namespace editor::presets
