// Records of one character's outline as the glyph stages build it: outline points, contours (glyph contours
// and bevel contours alike) and flattened vertices with their normals and bevel positions; and the
// title-build statuses every stage gives. Font units, y upward.
#pragma once

#include <cstdint>

namespace engine::glyph {

enum BuildStatus : std::int32_t {
  kBuildOk = 0,
  kBuildOutOfMemory = 1,
  kBuildNotTrueType = 2,
  kBuildNoOutline = 3,
  kBuildDirect3DFailure = 4,
  kBuildFontCreationFailed = 6,
};

struct OutlinePoint {
  std::int32_t kind = 0;  // 0 on the outline, 1 control point of a quadratic curve
  double x = 0, y = 0;
};

struct OutlineContour {
  std::int32_t vertexCount = 0;
  std::int32_t firstVertex = 0;
  std::int32_t onCurveCount = 0;
  std::int32_t controlCount = 0;
  std::int32_t pointCount = 0;
  std::int32_t firstPoint = 0;
  std::int32_t hole = 0;
  double left = 0, top = 0, right = 0, bottom = 0;                        // top is the largest y
  std::int32_t leftmost = 0, topmost = 0, rightmost = 0, bottommost = 0;  // point indices
  std::int32_t nextSibling = -1, prevSibling = -1, firstChild = -1, parent = -1;
};

struct OutlineVertex {
  std::int32_t corner = 0;
  double x = 0, y = 0;
  double vnx = 0, vny = 0;  // vertex normal
  double enx = 0, eny = 0;  // normal of the edge to the next vertex
  double miter = 1.0;
  double insetLimit = 0;
  double insetX = 0, insetY = 0;
  double outsetX = 0, outsetY = 0;
};

struct XY {
  double x = 0, y = 0;
};

}  // namespace engine::glyph
