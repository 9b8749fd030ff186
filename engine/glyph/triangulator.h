// Triangulator of the front and back faces: a polygon with holes becomes triangles by Seidel's randomized
// trapezoidation, monotone polygons and a reflex-chain sweep. Called by the character mesh for each group of
// bevel contours. Process-wide tables, one user-interface thread, not re-entrant.
//
//   int n = triangulate_contours(contour_count, points_per_contour, points, max_triangles, triangles);
//
// points: x, y pairs numbered from 1 (entry 0 ignored), first contour counter-clockwise (y upward), the
// others clockwise holes, no contour repeating its first point. Each triangle is three point numbers from 1,
// counter-clockwise. Gives the number written, 0 on failure. free_triangulator() after each title build.
#pragma once

#include <array>
#include <cstdint>

namespace engine::glyph {

using TriPoint = std::array<double, 2>;
using Triangle = std::array<std::int32_t, 3>;

int triangulate_contours(int contour_count, const int* points_per_contour, const TriPoint* points, int max_triangles,
                         Triangle* triangles_out);
// Its stages one by one, as triangulate_contours runs them (for measuring each): the contours into the
// tables (the point count, 0 when refused), the trapezoidation (false when refused), the monotone
// polygons (their count, 0 or less when refused) and their triangles (the count written).
int load_contours(int contour_count, const int* points_per_contour, const TriPoint* points);
bool trapezoidate_contours(int n);
int split_into_monotone(int n);
int triangulate_monotone(int n, int polygons, int max_triangles, Triangle* triangles_out);
// Clears the inserted flags of n segments and draws the random order; -1 when the order cannot be allocated.
int init_triangulator(int n);
void free_triangulator();
// Current table size N (0 when freed).
int triangulator_table_size();

}  // namespace engine::glyph
