// Building a character: the logical font at the em-square size, its metrics and kerning pairs, then the
// stages from the glyph to the mesh, with a progress step (and Esc check) between them.

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/glyph/build_hooks.h"
#include "engine/glyph/d3d_font.h"

namespace engine::glyph {

using namespace platform::gdi;

// Kerning pairs asked for at first in one call; a face with more is counted and asked again.
constexpr std::size_t kKerningRoom = 1024;

CD3DFont::CD3DFont() {
  logFont.lfHeight = 1024;
  logFont.lfWidth = 0;
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = 1;
  logFont.lfOutPrecision = 7;
  logFont.lfClipPrecision = 0;
  logFont.lfQuality = 2;
  logFont.lfPitchAndFamily = 0;
  std::memcpy(logFont.lfFaceName.data(), "Arial", 6);
}

int CD3DFont::curve_steps() const { return std::clamp(curveSteps, 0, kMaxSteps); }
int CD3DFont::line_steps() const { return std::clamp(lineSteps, 0, kMaxSteps); }
int CD3DFont::round_steps() const { return std::clamp(roundSteps, 0, kMaxSteps); }

void CD3DFont::ComputeUnits() {
  if ((edgeStyle & 0xFF) != 0) {
    bevelDepthUnits_ = cellHeight_ * bevelDepthFactor;
    bevelBorderUnits_ = cellHeight_ * bevelBorderFactor;
  } else {
    bevelDepthUnits_ = 0;
    bevelBorderUnits_ = 0;
  }
  halfDepth_ = cellHeight_ * extrusionFactor * 0.5;
  outwardPushUnits_ = cellHeight_ * outwardPushFactor;
}

int CD3DFont::GetKerning(int first, int second) const {
  for (const auto& p : kerningPairs_)
    if (p.wFirst == first && p.wSecond == second) return p.iKernAmount;
  return 0;
}

int CD3DFont::Build(HWND window, MeshSink* mesh, int charCode, bool loadKerning) {
  built_ = 0;
  logFont.lfHeight = 1024;
  logFont.lfWidth = 0;
  HFONT font = CreateFontIndirectA(&logFont);
  if (!font) return kBuildFontCreationFailed;
  HDC dc = GetDC(window);
  HFONT old = SelectObject(dc, font);
  OUTLINETEXTMETRICA otm;
  const UINT got = GetOutlineTextMetricsA(dc, kOutlineTextMetricSize, &otm);
  SelectObject(dc, old);
  DeleteObject(font);
  if (got == 0) {
    ReleaseDC(window, dc);
    return kBuildNotTrueType;
  }
  logFont.lfHeight = static_cast<LONG>(otm.otmEMSquare);
  logFont.lfWidth = 0;
  font = CreateFontIndirectA(&logFont);
  if (!font) {
    ReleaseDC(window, dc);
    return kBuildFontCreationFailed;
  }
  old = SelectObject(dc, font);

  int status = kBuildOk;
  TEXTMETRICA tm;
  if (!GetTextMetricsA(dc, &tm)) status = kBuildNotTrueType;
  if (status == kBuildOk) {
    cellHeight_ = tm.tmHeight;
    descent_ = tm.tmDescent;
    ascent_ = tm.tmAscent;
    ComputeUnits();
    kerningPairs_.clear();
    if (loadKerning) {
      // The pairs in the room the last build needed, in one call; counted first only when they do not fit.
      try {
        kerningPairs_.resize(std::max<std::size_t>(kerningPairs_.capacity(), kKerningRoom));
        DWORD got = GetKerningPairsA(dc, static_cast<DWORD>(kerningPairs_.size()), kerningPairs_.data());
        if (got == kerningPairs_.size()) {
          const DWORD n = GetKerningPairsA(dc, 0, nullptr);
          kerningPairs_.resize(n);
          got = n > 0 ? GetKerningPairsA(dc, n, kerningPairs_.data()) : 0;
        }
        kerningPairs_.resize(got);
      } catch (const std::bad_alloc&) {
        kerningPairs_.clear();
        status = kBuildOutOfMemory;
      }
    }
  }
  if (status == kBuildOk) status = Create3DFont(dc, charCode);
  // The font is only needed for the glyph; the later stages work on the outline.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(window, dc);
  if (status != kBuildOk) return status;
  // A cell height of 0 would make every later length and the title's scale meaningless.
  if (cellHeight_ <= 0) return kBuildNotTrueType;
  return RunStages(mesh, 0, true);
}

int CD3DFont::Rebuild(MeshSink* mesh, int stage) {
  built_ = 0;
  ComputeUnits();
  return RunStages(mesh, stage == kStageFlatten || stage == kStageBevel ? stage : kStageExtrusion, false);
}

int CD3DFont::RunStages(MeshSink* mesh, int firstStage, bool stepBeforeFlatten) {
  int status;
  if (firstStage <= kStageFlatten) {
    if (stepBeforeFlatten && progress_step_cancelled()) return kBuildOk;
    if ((status = FlattenOutline()) != kBuildOk) return status;
    if (progress_step_cancelled()) return kBuildOk;
  }
  // Checked on rebuilds too: a bevel of more rings needs more of the budget.
  if (static_cast<std::int64_t>(vertices_.size()) > kMaxCharacterVertices || MeshVertexEstimate() > meshVertexBudget)
    return kBuildOutOfMemory;
  if (firstStage <= kStageBevel) {
    if ((status = BuildBevelOutline()) != kBuildOk) return status;
    if (progress_step_cancelled()) return kBuildOk;
  }
  if ((status = ComputeExtrusion()) != kBuildOk) return status;
  if ((status = BuildMesh(mesh)) != kBuildOk) return status;
  built_ = 1;
  return kBuildOk;
}

}  // namespace engine::glyph
