// Mesh stage of a character: side walls along the outset outline, front and back bevel strips from the
// inset outline to the walls (flat or round profile), and the front and back faces triangulated from the
// bevel contours; each kind of face goes to the mesh sink in one call per group.

#include <algorithm>
#include <cmath>
#include <new>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/glyph/d3d_font.h"
#include "engine/glyph/triangulator.h"
#include "platform/core/trace.h"

namespace engine::glyph {

using platform::core::trace;
using platform::core::TraceArea;

namespace {

struct V3 {
  double x = 0, y = 0, z = 0;
};

MeshVector mv(const V3& a) { return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)}; }

// One value for the front side (lane 0) and one for the back (lane 1), computed together: one SSE2
// operation for both where SSE2 is there, else one scalar operation each. Either way each lane gets the
// very result of the scalar operation, so both sides are as if computed one after the other.
#if defined(__SSE2__)
struct Sides {
  __m128d v;
};
Sides sides(double front, double back) { return {_mm_set_pd(back, front)}; }
Sides operator+(Sides a, Sides b) { return {_mm_add_pd(a.v, b.v)}; }
Sides operator-(Sides a, Sides b) { return {_mm_sub_pd(a.v, b.v)}; }
Sides operator*(Sides a, Sides b) { return {_mm_mul_pd(a.v, b.v)}; }
Sides operator/(Sides a, Sides b) { return {_mm_div_pd(a.v, b.v)}; }
Sides sqrt(Sides a) { return {_mm_sqrt_pd(a.v)}; }
// Per lane: a where test > 0, else b.
Sides where_positive(Sides test, Sides a, Sides b) {
  const __m128d m = _mm_cmpgt_pd(test.v, _mm_setzero_pd());
  return {_mm_or_pd(_mm_and_pd(m, a.v), _mm_andnot_pd(m, b.v))};
}
// Lane 0 of a and lane 1 of b.
Sides front_of_back_of(Sides a, Sides b) { return {_mm_move_sd(b.v, a.v)}; }
double lane(Sides a, int side) { return side == 0 ? _mm_cvtsd_f64(a.v) : _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v)); }
#else
struct Sides {
  double v[2];
};
Sides sides(double front, double back) { return {{front, back}}; }
Sides operator+(Sides a, Sides b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}}; }
Sides operator-(Sides a, Sides b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1]}}; }
Sides operator*(Sides a, Sides b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1]}}; }
Sides operator/(Sides a, Sides b) { return {{a.v[0] / b.v[0], a.v[1] / b.v[1]}}; }
Sides sqrt(Sides a) { return {{std::sqrt(a.v[0]), std::sqrt(a.v[1])}}; }
Sides where_positive(Sides test, Sides a, Sides b) {
  return {{test.v[0] > 0 ? a.v[0] : b.v[0], test.v[1] > 0 ? a.v[1] : b.v[1]}};
}
Sides front_of_back_of(Sides a, Sides b) { return {{a.v[0], b.v[1]}}; }
double lane(Sides a, int side) { return a.v[side]; }
#endif

// A vector on both sides.
struct V3s {
  Sides x, y, z;
};

V3s cross3(const V3s& a, const V3s& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3s add3(const V3s& a, const V3s& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3s sub3(const V3s& a, const V3s& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3s normalize3(const V3s& a) {
  const Sides len = sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return {where_positive(len, a.x / len, a.x), where_positive(len, a.y / len, a.y),
          where_positive(len, a.z / len, a.z)};
}
V3s front_of_back_of(const V3s& a, const V3s& b) {
  return {front_of_back_of(a.x, b.x), front_of_back_of(a.y, b.y), front_of_back_of(a.z, b.z)};
}
MeshVector mv(const V3s& a, int side) {
  return {static_cast<float>(lane(a.x, side)), static_cast<float>(lane(a.y, side)),
          static_cast<float>(lane(a.z, side))};
}

struct Group {
  int firstVertex = 0;
  std::vector<int> next, prev;  // local indices, within each contour
};

// Quads between two rows of v vertices, one for each edge p-r of the group: vertices p and r in the upper
// row, v + p and v + r in the lower; normals 2p (leaving p) and 2r + 1 (arriving at r) for the upper row and
// lowerNormals further on for the lower. Back-side quads turn the other way. The list is sized once and
// written in place, ended by one 0.
void quad_records(std::vector<std::int32_t>& f, const std::vector<int>& next, int lowerNormals, bool back) {
  const int v = static_cast<int>(next.size());
  f.resize(static_cast<std::size_t>(9 * v + 1));
  std::int32_t* out = f.data();
  for (int p = 0; p < v; ++p) {
    const int r = next[static_cast<std::size_t>(p)];
    const std::int32_t upper[4] = {p, 2 * p, r, 2 * r + 1};
    const std::int32_t lower[4] = {v + r, lowerNormals + 2 * r + 1, v + p, lowerNormals + 2 * p};
    *out++ = 4;
    if (!back) {
      out = std::copy(upper, upper + 4, out);
      out = std::copy(lower, lower + 4, out);
    } else {
      out = std::copy(lower + 2, lower + 4, out);
      out = std::copy(lower, lower + 2, out);
      out = std::copy(upper + 2, upper + 4, out);
      out = std::copy(upper, upper + 2, out);
    }
  }
  *out = 0;
}

// Buffers of one group, kept across groups and characters so that each reuses their memory.
struct MeshBuffers {
  Group grp;
  std::vector<char> sharp;
  std::vector<MeshVector> verts, norms;
  std::vector<std::int32_t> faces;
  std::vector<V3> ring;                                         // rows of v entries
  std::vector<V3s> leave, arrive, edge, ringLeave, ringArrive;  // rows of v entries
  std::vector<int> perContour;
  std::vector<TriPoint> pts;
  std::vector<Triangle> tris;
};

MeshBuffers& mesh_buffers() {
  thread_local MeshBuffers buffers;
  return buffers;
}

}  // namespace

std::int64_t CD3DFont::MeshVertexEstimate() const {
  const std::int64_t rings = (edgeStyle & 0xFF) >= 2 ? round_steps() : 0;
  // Walls, the two bevel strips (each ring twice, for its leaving and arriving normals) and the two faces;
  // measured it is V x (4 rings + 8) and a little more.
  return static_cast<std::int64_t>(vertices_.size()) * (4 * rings + 10);
}

int CD3DFont::BuildMesh(MeshSink* sink) {
  if (vertices_.empty()) return kBuildOk;
  if (!sink) return kBuildDirect3DFailure;
  const double h = halfDepth_, d = bevelDepthUnits_;
  const bool round = (edgeStyle & 0xFF) >= 2;
  const int R = round ? round_steps() : 0;
  try {
    const int count = static_cast<int>(contours_.size());
    MeshBuffers& buf = mesh_buffers();
    Group& grp = buf.grp;
    std::vector<char>& sharp = buf.sharp;
    std::vector<MeshVector>& verts = buf.verts;
    std::vector<MeshVector>& norms = buf.norms;
    std::vector<std::int32_t>& faces = buf.faces;
    std::vector<V3>& ring = buf.ring;
    std::vector<V3s>& leave = buf.leave;
    std::vector<V3s>& arrive = buf.arrive;
    std::vector<V3s>& edge = buf.edge;
    std::vector<V3s>& ringLeave = buf.ringLeave;
    std::vector<V3s>& ringArrive = buf.ringArrive;
    for (int g = 0; g < count;) {
      grp.next.clear();
      grp.prev.clear();
      int end = g + 1;
      while (end < count && contours_[static_cast<std::size_t>(end)].hole) ++end;
      grp.firstVertex = contours_[static_cast<std::size_t>(g)].firstVertex;
      for (int c = g; c < end; ++c) {
        const auto& oc = contours_[static_cast<std::size_t>(c)];
        const int base = oc.firstVertex - grp.firstVertex;
        for (int i = 0; i < oc.vertexCount; ++i) {
          grp.next.push_back(base + (i + 1) % oc.vertexCount);
          grp.prev.push_back(base + (i + oc.vertexCount - 1) % oc.vertexCount);
        }
      }
      g = end;
      const int v = static_cast<int>(grp.next.size());
      if (v == 0) continue;
      auto VX = [&](int i) -> const OutlineVertex& { return vertices_[static_cast<std::size_t>(grp.firstVertex + i)]; };

      // Creases: a corner stays sharp unless nearly straight, a curve point turns sharp when it bends enough.
      sharp.assign(static_cast<std::size_t>(v), 0);
      for (int i = 0; i < v; ++i) {
        const auto& P = VX(i);
        const auto& Q = VX(grp.prev[static_cast<std::size_t>(i)]);
        const double c = Q.enx * P.enx + Q.eny * P.eny;
        sharp[static_cast<std::size_t>(i)] = P.corner ? !(c > kCreaseSharp) : c < kCreaseSmooth;
      }

      verts.clear();
      norms.clear();
      verts.reserve(static_cast<std::size_t>(R + 2) * static_cast<std::size_t>(v));
      norms.reserve(2 * verts.capacity());

      // Side walls.
      if (extrusionFactor > 0) {
        for (int i = 0; i < v; ++i) verts.push_back(mv({VX(i).outsetX, VX(i).outsetY, -h}));
        for (int i = 0; i < v; ++i) verts.push_back(mv({VX(i).outsetX, VX(i).outsetY, h}));
        for (int i = 0; i < v; ++i) {
          const auto& P = VX(i);
          if (sharp[static_cast<std::size_t>(i)]) {
            const auto& Q = VX(grp.prev[static_cast<std::size_t>(i)]);
            norms.push_back(mv({P.enx, P.eny, 0}));  // leaving
            norms.push_back(mv({Q.enx, Q.eny, 0}));  // arriving
          } else {
            norms.push_back(mv({P.vnx, P.vny, 0}));
            norms.push_back(mv({P.vnx, P.vny, 0}));
          }
        }
        quad_records(faces, grp.next, 0, false);
        if (!sink->AddFaces(verts, norms, faces)) return kBuildDirect3DFailure;
      }

      // Bevel rings from the face (ring 0, inset outline) to the wall (ring R + 1, outset outline).
      const int rings = R + 2;
      const auto row = [v](int j, int i) {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(v) + static_cast<std::size_t>(i);
      };
      ring.resize(static_cast<std::size_t>(rings) * static_cast<std::size_t>(v));
      for (int j = 0; j < rings; ++j) {
        const double t = static_cast<double>(j) / (R + 1), t2 = t * t;
        for (int i = 0; i < v; ++i) {
          const auto& P = VX(i);
          ring[row(j, i)] = {P.insetX + 2 * t * (P.outsetX - P.insetX) + t2 * (P.insetX - P.outsetX),
                             P.insetY + 2 * t * (P.outsetY - P.insetY) + t2 * (P.insetY - P.outsetY),
                             -(h + d) + t2 * d};
        }
      }
      // Strip normals, leaving and arriving per vertex, smoothed at smooth vertices; front and back at once.
      auto at2 = [&](int j, int i) {
        const V3& p = ring[row(j, i)];
        return V3s{sides(p.x, p.x), sides(p.y, p.y), sides(p.z * 1.0, p.z * -1.0)};
      };
      const int strips = rings - 1;
      leave.resize(static_cast<std::size_t>(strips) * static_cast<std::size_t>(v));
      arrive.resize(leave.size());
      edge.resize(static_cast<std::size_t>(v));
      for (int s = 0; s < strips; ++s) {
        for (int p = 0; p < v; ++p) {
          const int r = grp.next[static_cast<std::size_t>(p)];
          const V3s A = sub3(at2(s, r), at2(s + 1, r));
          const V3s B = sub3(at2(s + 1, r), at2(s + 1, p));
          // A x B on the front, B x A on the back.
          edge[static_cast<std::size_t>(p)] = normalize3(cross3(front_of_back_of(A, B), front_of_back_of(B, A)));
        }
        V3s* L = &leave[row(s, 0)];
        V3s* Ar = &arrive[row(s, 0)];
        for (int i = 0; i < v; ++i) {
          L[static_cast<std::size_t>(i)] = edge[static_cast<std::size_t>(i)];
          Ar[static_cast<std::size_t>(i)] = edge[static_cast<std::size_t>(grp.prev[static_cast<std::size_t>(i)])];
          if (!sharp[static_cast<std::size_t>(i)])
            L[static_cast<std::size_t>(i)] = Ar[static_cast<std::size_t>(i)] =
                normalize3(add3(L[static_cast<std::size_t>(i)], Ar[static_cast<std::size_t>(i)]));
        }
      }
      if (round) {
        // Round profile: normals smoothed along the profile, the face normal at the face, the wall's at the wall.
        const V3s faceNormal{sides(0, 0), sides(0, 0), sides(-1.0, 1.0)};
        ringLeave.resize(static_cast<std::size_t>(rings) * static_cast<std::size_t>(v));
        ringArrive.resize(ringLeave.size());
        for (int j = 0; j < rings; ++j) {
          V3s* L = &ringLeave[row(j, 0)];
          V3s* A = &ringArrive[row(j, 0)];
          for (int i = 0; i < v; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (j == 0) {
              L[k] = A[k] = faceNormal;
            } else if (j == rings - 1) {
              L[k] = leave[row(strips - 1, i)];
              A[k] = arrive[row(strips - 1, i)];
              L[k].z = A[k].z = sides(0, 0);
            } else {
              L[k] = normalize3(add3(leave[row(j - 1, i)], leave[row(j, i)]));
              // At a smooth vertex leaving and arriving normals are one in every strip.
              A[k] = sharp[k] ? normalize3(add3(arrive[row(j - 1, i)], arrive[row(j, i)])) : L[k];
            }
          }
        }
      }
      for (int side = 0; side < 2; ++side) {
        const bool back = side == 1;
        const double zs = back ? -1.0 : 1.0;
        auto at = [&](int j, int i) {
          V3 p = ring[row(j, i)];
          p.z *= zs;
          return p;
        };
        if (!round) {
          verts.clear();
          norms.clear();
          for (int j = 0; j < 2; ++j)
            for (int i = 0; i < v; ++i) verts.push_back(mv(at(j, i)));
          for (int i = 0; i < v; ++i) {
            norms.push_back(mv(leave[row(0, i)], side));
            norms.push_back(mv(arrive[row(0, i)], side));
          }
          quad_records(faces, grp.next, 0, back);
          if (!sink->AddFaces(verts, norms, faces)) return kBuildDirect3DFailure;
          continue;
        }
        // Every ring converted once; strip s is rings s and s + 1, with one list of quads for all strips.
        verts.clear();
        norms.clear();
        for (int j = 0; j < rings; ++j)
          for (int i = 0; i < v; ++i) verts.push_back(mv(at(j, i)));
        for (int j = 0; j < rings; ++j)
          for (int i = 0; i < v; ++i) {
            norms.push_back(mv(ringLeave[row(j, i)], side));
            norms.push_back(mv(ringArrive[row(j, i)], side));
          }
        quad_records(faces, grp.next, 2 * v, back);
        const std::span<const MeshVector> allVerts(verts), allNorms(norms);
        for (int s = 0; s < strips; ++s)
          if (!sink->AddFaces(allVerts.subspan(row(s, 0), 2 * static_cast<std::size_t>(v)),
                              allNorms.subspan(2 * row(s, 0), 4 * static_cast<std::size_t>(v)), faces))
            return kBuildDirect3DFailure;
      }
    }

    // Front and back faces from the bevel contours.
    const int bcount = static_cast<int>(bevelContours_.size());
    std::vector<int>& perContour = buf.perContour;
    std::vector<TriPoint>& pts = buf.pts;
    std::vector<Triangle>& tris = buf.tris;
    for (int g = 0; g < bcount;) {
      int end = g + 1;
      while (end < bcount && bevelContours_[static_cast<std::size_t>(end)].hole) ++end;
      perContour.clear();
      pts.assign(1, TriPoint{0, 0});
      for (int c = g; c < end; ++c) {
        const auto& bc = bevelContours_[static_cast<std::size_t>(c)];
        perContour.push_back(bc.pointCount);
        for (int k = 0; k < bc.pointCount; ++k) {
          const XY& p = bevelPoints_[static_cast<std::size_t>(bc.firstPoint + k)];
          pts.push_back({p.x, p.y});
        }
      }
      g = end;
      const int b = static_cast<int>(pts.size()) - 1;
      const int cc = static_cast<int>(perContour.size());
      int ntri = 0;
      if (cc == 1 && b == 3) {
        tris.assign(1, Triangle{1, 2, 3});
        ntri = 1;
      } else {
        const int room = b + 2 * cc - 4;
        if (room <= 0) {
          trace(TraceArea::Mesh, "character mesh: group of %d contours, %d points dropped: too few points", cc, b);
          continue;
        }
        tris.resize(static_cast<std::size_t>(room));
        ntri = triangulate_contours(cc, perContour.data(), pts.data(), room, tris.data());
      }
      if (ntri <= 0) {  // no faces for a group the triangulator cannot handle
        trace(TraceArea::Mesh, "character mesh: group of %d contours, %d points dropped: no triangles", cc, b);
        continue;
      }
      for (int side = 0; side < 2; ++side) {
        const bool back = side == 1;
        const double z = back ? h + d : -(h + d);
        verts.clear();
        for (int k = 1; k <= b; ++k)
          verts.push_back(mv({pts[static_cast<std::size_t>(k)][0], pts[static_cast<std::size_t>(k)][1], z}));
        norms.assign(1, MeshVector{0, 0, back ? 1.0f : -1.0f});
        faces.resize(static_cast<std::size_t>(7 * ntri + 1));
        std::int32_t* out = faces.data();
        for (int k = 0; k < ntri; ++k) {
          const auto& t = tris[static_cast<std::size_t>(k)];
          const std::int32_t rec[7] = {3, t[back ? 0 : 2] - 1, 0, t[1] - 1, 0, t[back ? 2 : 0] - 1, 0};
          out = std::copy(rec, rec + 7, out);
        }
        *out = 0;
        if (!sink->AddFaces(verts, norms, faces)) return kBuildDirect3DFailure;
      }
    }
  } catch (const std::bad_alloc&) {
    return kBuildOutOfMemory;
  }
  return kBuildOk;
}

}  // namespace engine::glyph
