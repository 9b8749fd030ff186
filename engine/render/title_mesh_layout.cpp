// The title mesh: the scene update that replaces the mesh builder and re-applies material, colour, texture
// and wrap, and the title build that makes one CD3DFont per character cell, adds its faces to the mesh
// builder through a mesh sink, lays the characters out along x and centres and scales the title.
#include <algorithm>

#include "engine/glyph/d3d_font.h"
#include "engine/glyph/mesh_sink.h"
#include "engine/glyph/title_shape.h"
#include "engine/glyph/triangulator.h"
#include "engine/render/d3d_render.h"
#include "engine/support/message_box.h"
#include "engine/support/progress_reporter.h"

namespace engine {

using namespace platform::d3d;

// The character meshes' faces go into the title's mesh builder.
class TitleMeshSink final : public glyph::MeshSink {
 public:
  // Keeps a reference only, so the mesh builder must outlive the sink.
  explicit TitleMeshSink(MeshBuilder& mesh) : mesh_(mesh) {}
  bool AddFaces(std::span<const glyph::MeshVector> vertices, std::span<const glyph::MeshVector> normals,
                std::span<const std::int32_t> faceData) override {
    std::vector<Vec3> v(vertices.size()), n(normals.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) v[i] = {vertices[i].x, vertices[i].y, vertices[i].z};
    for (std::size_t i = 0; i < normals.size(); ++i) n[i] = {normals[i].x, normals[i].y, normals[i].z};
    return mesh_.AddFaces(std::uint32_t(v.size()), v.data(), std::uint32_t(n.size()), n.data(), faceData.data(),
                          faceData.size()) == D3DRM_OK;
  }

 private:
  MeshBuilder& mesh_;
};

// Stops at the first failing call and returns its code. The mesh joins the title frame last, so
// one that failed on the way is not shown.
HRESULT CD3DRender::ApplyMeshAttributes() {
  HRESULT hr;
  if ((hr = m_mesh->SetMaterial(m_material)) != D3DRM_OK || (hr = UpdateTitleColor()) != D3DRM_OK) return hr;
  // Cleared first, so that a missing, switched-off or failing texture leaves the flag at 0.
  m_textureShown = 0;
  if (m_texture && !(m_record->textureState & title::kTextureNotApplied)) {
    if ((hr = m_mesh->SetTexture(m_texture)) != D3DRM_OK) return hr;
    m_textureShown = 1;
  }
  if ((m_record->textureState & title::kTextureWrapMask) < title::kWrapChrome && m_wrap &&
      (hr = m_wrap->Apply(m_mesh.get())) != D3DRM_OK)
    return hr;
  if ((hr = m_mesh->SetPerspective(true)) != D3DRM_OK) return hr;
  return m_titleFrame->AddVisual(m_mesh);
}

std::int32_t CD3DRender::UpdateScene(int level) {
  while (!m_titleFrame->visuals().empty()) {
    if (HRESULT hr = m_titleFrame->DeleteVisual(m_titleFrame->visuals().front().get()); hr != D3DRM_OK) {
      ShowFailure("CD3DRender::UpdateScene()", hr);
      return 0;
    }
  }
  // The old builder is let go only after the frame has dropped its visuals.
  m_mesh.reset();
  if (HRESULT hr = m_rm->CreateMeshBuilder(&m_mesh); hr != D3DRM_OK) {
    ShowFailure("CD3DRender::UpdateScene()", hr);
    return 0;
  }
  // A build error is reported but does not end the update: whatever faces were added still get
  // their attributes, and the result is 1.
  if (const std::int32_t status = BuildTitleMesh(static_cast<BuildLevel>(level)); status != 0) ShowBuildError(status);
  if (HRESULT hr = ApplyMeshAttributes(); hr != D3DRM_OK) {
    ShowFailure("CD3DRender::UpdateScene()", hr);
    return 0;
  }
  return 1;
}

// Returns 0 for success, an empty title or a stopped build, 1 when the cells can't be allocated, 4
// when moving the mesh fails, and otherwise the status of the character that failed.
std::int32_t CD3DRender::BuildTitleMesh(BuildLevel level) {
  const title::TitleRecord& r = *m_record;
  const int count = std::clamp(r.charCount, 0, title::kMaxTitleChars);
  if (count == 0) return 0;
  // With no cells kept there is nothing to rebuild, whatever level was asked for.
  if (m_chars.empty()) level = kBuildNewCells;
  if (level == kBuildNewCells) {
    m_chars.clear();
    try {
      for (int i = 0; i < count; ++i) m_chars.push_back(std::make_unique<glyph::CD3DFont>());
    } catch (const std::bad_alloc&) {
      // Drops a half-made set, so the next call finds no cells and starts anew.
      m_chars.clear();
      return 1;
    }
  }
  // Kept cells may differ in number from the record's characters; the smaller count keeps both
  // indexes in range.
  const int cells = std::min<int>(count, int(m_chars.size()));
  ProgressOperation progress(std::min(4, 5 - level) * cells, true);
  m_builtCharCount = 0;
  double total = 0.0;
  std::int32_t status = 0;
  TitleMeshSink sink(*m_mesh);
  std::int64_t budget = glyph::CD3DFont::kMaxTitleMeshVertices;
  for (int i = 0; i < cells; ++i) {
    glyph::CD3DFont& ch = *m_chars[i];
    glyph::apply_title_shape(ch, r);
    // All characters share one vertex budget: each gets what the earlier ones left.
    ch.meshVertexBudget = budget;
    if (level <= kBuildGlyphs) status = ch.Build(0, &sink, r.chars[i], i == 0 && count > 1);
    else status = ch.Rebuild(&sink, rebuild_stage(level));
    if (status != 0) break;
    budget -= ch.MeshVertexEstimate();
    if (ch.built()) {
      double advance = ch.advance();
      if (i + 1 < cells) advance += m_chars[0]->GetKerning(r.chars[i], r.chars[i + 1]);
      // Spacing 1 adds nothing. With an advance of 60, a cell height of 100 and spacing 1.5, d =
      // 60 + 0.5 * 100 * 0.2 = 70.
      const double d = advance + (r.spacing - 1.0) * ch.cellHeight() * 0.2;
      // Moves everything built so far to the left, which leaves the origin free for the next
      // character.
      if (HRESULT hr = m_mesh->Translate(float(-d), 0, 0); hr != D3DRM_OK) {
        status = 4;
        break;
      }
      total += d;
    }
    ++m_builtCharCount;
    // A stop here leaves status at 0, so the characters finished so far are still centred and
    // scaled.
    if (progress.Step()) break;
  }
  if (status == 0 && total > 0.0) {
    const glyph::CD3DFont& first = *m_chars[0];
    // Steps of 70 and 50 leave the title from -120 to 0; adding 60 centres it. Ascent 80 and
    // descent 20 give a shift of -30, so -20 to 80 becomes -50 to 50.
    m_mesh->Translate(float(total / 2), float((first.descent() - first.ascent()) / 2.0), 0);
    if (first.cellHeight() > 0) {
      const float k = float(r.titleSize / first.cellHeight());
      // Scaling works about the origin, so it comes after centring.
      m_mesh->Scale(k, k, k);
    }
  }
  // The loop leaves by break, not return, so this also runs after a failure.
  glyph::free_triangulator();
  return status;
}

}  // namespace engine
