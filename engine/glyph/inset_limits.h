// Inset limits of the flattened outline: how far each vertex may move inward (against its vertex normal)
// before it comes as close to another edge of its group as it has moved. CD3DFont::ComputeInsetLimits
// calls the search; the limit to one edge is the definition the search must meet, edge by edge.
#pragma once

#include <limits>
#include <span>

#include "engine/glyph/glyph_types.h"

namespace engine::glyph {

// Smallest c > 0 at which q moved by c against its vertex normal is c from the edge P-R; +inf when there is
// none or the edge lies wholly behind q. A search passes the best limit it has as `below`: candidates from
// there up are skipped, and a value not below it comes back when no limit is.
double inset_limit_to_edge(const OutlineVertex& q, const OutlineVertex& P, const OutlineVertex& R,
                           double below = std::numeric_limits<double>::infinity());

// Sets insetLimit of every vertex: the least limit to an edge of its group (an outer contour and the holes
// after it) other than the two edges ending at the vertex, or the largest double when none limits it.
// Vertex normals are unit vectors or zero.
void compute_inset_limits(std::span<OutlineVertex> vertices, std::span<const OutlineContour> contours);

}  // namespace engine::glyph
