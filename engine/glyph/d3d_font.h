// CD3DFont: one three-dimensional character of a title. The title-mesh layout keeps one per character cell,
// sets its shape from the title record (title_shape.h) and builds it into the title's mesh:
//
//   CD3DFont ch;  apply_title_shape(ch, record);
//   int status = ch.Build(window, &mesh, code, loadKerning);   // font, glyph, flattening, bevel, mesh
//   status = ch.Rebuild(&mesh, kStageBevel);                     // after a bevel change, same outline
//
// Stages: Create3DFont (glyph outline to contours), FlattenOutline, BuildBevelOutline (which computes the inset
// limits again when the outline changed), ComputeExtrusion, BuildMesh. Each gives a BuildStatus. Lengths are
// font units at the em-square size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/glyph/glyph_types.h"
#include "engine/glyph/mesh_sink.h"
#include "platform/gdi/gdi_font.h"

namespace engine::glyph {

// Where a rebuild of a built character starts; later stages always run.
enum RebuildStage : int {
  kStageFlatten = 0,   // flattening, bevel, extrusion and mesh
  kStageBevel = 1,     // bevel, extrusion and mesh
  kStageExtrusion = 2  // extrusion and mesh
};

class CD3DFont {
 public:
  CD3DFont();

  int Build(platform::gdi::HWND window, MeshSink* mesh, int charCode, bool loadKerning);
  // `stage` is a RebuildStage; other values start at the extrusion.
  int Rebuild(MeshSink* mesh, int stage);
  int Create3DFont(platform::gdi::HDC dc, int charCode);
  // Steps after the outline was read: walk a native outline buffer into contours, split, orient, nest.
  int ReadOutlineBuffer(std::span<const std::uint8_t> buffer);
  int FlattenOutline();
  int ComputeInsetLimits();
  int BuildBevelOutline();
  int ComputeExtrusion();
  int BuildMesh(MeshSink* mesh);
  int GetKerning(int first, int second) const;
  // Metrics of an outline read without a font (ReadOutlineBuffer): tests and tools.
  void SetMetrics(int cellHeight, int ascent, int descent) {
    cellHeight_ = cellHeight;
    ascent_ = ascent;
    descent_ = descent;
  }

  // Set by the title-mesh layout before building.
  int curveSteps = 3;
  int lineSteps = 3;
  int roundSteps = 3;
  double size = 5.0;
  double extrusionFactor = 0.0;
  double spacing = 1.0;
  std::int32_t edgeStyle = 0x102;
  double bevelDepthFactor = 0.075;
  double bevelBorderFactor = 0.1;
  double outwardPushFactor = 0.0;
  double insetFraction = 0.98;
  LOGFONTA logFont;
  // Mesh vertices this character may still add: the title-mesh layout hands each character what the
  // title has left, so that a title of many finely subdivided characters is refused (status 1) before
  // it takes gigabytes, instead of being built.
  std::int64_t meshVertexBudget = kMaxTitleMeshVertices;

  const std::vector<OutlinePoint>& points() const { return points_; }
  const std::vector<OutlineContour>& contours() const { return contours_; }
  const std::vector<OutlineVertex>& vertices() const { return vertices_; }
  const std::vector<OutlineContour>& bevelContours() const { return bevelContours_; }
  const std::vector<XY>& bevelPoints() const { return bevelPoints_; }
  const std::vector<platform::gdi::KERNINGPAIR>& kerningPairs() const { return kerningPairs_; }
  int advance() const { return advance_; }
  int cellHeight() const { return cellHeight_; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  double halfDepth() const { return halfDepth_; }
  double bevelDepthUnits() const { return bevelDepthUnits_; }
  double bevelBorderUnits() const { return bevelBorderUnits_; }
  double outwardPushUnits() const { return outwardPushUnits_; }
  int bevelStage() const { return bevelStage_; }
  bool built() const { return built_ != 0; }
  int character() const { return character_; }

  static constexpr double kCreaseSharp = 0.995;
  static constexpr double kCreaseSmooth = 0.92;
  // Subdivision counts are bounded so that their products stay small (the record allows 0..64).
  static constexpr int kMaxSteps = 64;
  // What one title may build: mesh vertices in all (about 500 MB with their normals, faces and the
  // renderer's copies), and
  // flattened outline vertices per character (the inset limits cost their square).
  static constexpr std::int64_t kMaxTitleMeshVertices = 1'500'000;
  static constexpr std::int64_t kMaxCharacterVertices = 16'384;
  // Mesh vertices that the mesh stage will add for the flattened outline (walls, bevel rings, faces).
  std::int64_t MeshVertexEstimate() const;

 private:
  void ComputeUnits();
  int RunStages(MeshSink* mesh, int firstStage, bool stepBeforeFlatten);
  void SplitAndAddPolygon(std::vector<OutlinePoint>& polygon);
  void OrientAndNest();
  int curve_steps() const;
  int line_steps() const;
  int round_steps() const;

  std::vector<OutlinePoint> points_;
  std::vector<OutlineContour> contours_;
  std::vector<OutlineVertex> vertices_;
  std::vector<OutlineContour> bevelContours_;
  std::vector<XY> bevelPoints_;
  int bevelStage_ = 0;
  bool limitsValid_ = false;
  int advance_ = 0;
  int cellHeight_ = 0;
  int descent_ = 0;
  int ascent_ = 0;
  double halfDepth_ = 0;
  double bevelDepthUnits_ = 0;
  double bevelBorderUnits_ = 0;
  double outwardPushUnits_ = 0;
  int character_ = 0;
  std::vector<platform::gdi::KERNINGPAIR> kerningPairs_;
  int built_ = 0;
};

// 16.16 fixed point: value x 65536 truncated toward zero, and back.
std::int32_t DoubleToFixed(double value);
double FixedToDouble(std::int32_t fixed);

}  // namespace engine::glyph
