// Mesh stage of a character: side walls along the outset outline, front and back bevel strips from the
// inset outline to the walls (flat or round profile), and the front and back faces triangulated from the
// bevel contours; each kind of face goes to the mesh sink in one call per group.

#include <cmath>
#include <new>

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

V3 cross3(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 add3(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 sub3(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 normalize3(V3 a) {
  const double len = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  if (len > 0) a = {a.x / len, a.y / len, a.z / len};
  return a;
}
MeshVector mv(const V3& a) { return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)}; }

struct Group {
  int firstContour = 0, endContour = 0;
  int firstVertex = 0, count = 0;
  std::vector<int> next, prev;  // local indices, within each contour
};

bool add(MeshSink* sink, const std::vector<MeshVector>& v, const std::vector<MeshVector>& n, const std::vector<std::int32_t>& f) {
  return sink->AddFaces(v, n, f);
}

}  // namespace

int CD3DFont::BuildMesh(MeshSink* sink) {
  if (vertices_.empty()) return kBuildOk;
  if (!sink) return kBuildDirect3DFailure;
  const double h = halfDepth_, d = bevelDepthUnits_;
  const bool round = (edgeStyle & 0xFF) >= 2;
  const int R = round ? round_steps() : 0;
  try {
    const int count = static_cast<int>(contours_.size());
    for (int g = 0; g < count;) {
      Group grp;
      grp.firstContour = g;
      int end = g + 1;
      while (end < count && contours_[static_cast<std::size_t>(end)].hole) ++end;
      grp.endContour = end;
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
      std::vector<char> sharp(static_cast<std::size_t>(v));
      for (int i = 0; i < v; ++i) {
        const auto& P = VX(i);
        const auto& Q = VX(grp.prev[static_cast<std::size_t>(i)]);
        const double c = Q.enx * P.enx + Q.eny * P.eny;
        sharp[static_cast<std::size_t>(i)] = P.corner ? !(c > kCreaseSharp) : c < kCreaseSmooth;
      }

      std::vector<MeshVector> verts, norms;
      std::vector<std::int32_t> faces;
      verts.reserve(static_cast<std::size_t>(2 * v));
      norms.reserve(static_cast<std::size_t>(4 * v));
      faces.reserve(static_cast<std::size_t>(9 * v + 1));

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
        for (int p = 0; p < v; ++p) {
          const int r = grp.next[static_cast<std::size_t>(p)];
          faces.insert(faces.end(), {4, p, 2 * p, r, 2 * r + 1, v + r, 2 * r + 1, v + p, 2 * p});
        }
        faces.push_back(0);
        if (!add(sink, verts, norms, faces)) return kBuildDirect3DFailure;
      }

      // Bevel rings from the face (ring 0, inset outline) to the wall (ring R + 1, outset outline).
      const int rings = R + 2;
      std::vector<std::vector<V3>> ring(static_cast<std::size_t>(rings), std::vector<V3>(static_cast<std::size_t>(v)));
      for (int j = 0; j < rings; ++j) {
        const double t = static_cast<double>(j) / (R + 1), t2 = t * t;
        for (int i = 0; i < v; ++i) {
          const auto& P = VX(i);
          ring[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = {
              P.insetX + 2 * t * (P.outsetX - P.insetX) + t2 * (P.insetX - P.outsetX),
              P.insetY + 2 * t * (P.outsetY - P.insetY) + t2 * (P.insetY - P.outsetY), -(h + d) + t2 * d};
        }
      }
      for (int side = 0; side < 2; ++side) {
        const bool back = side == 1;
        const double zs = back ? -1.0 : 1.0;
        auto at = [&](int j, int i) {
          V3 p = ring[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
          p.z *= zs;
          return p;
        };
        // Strip normals, leaving and arriving per vertex, smoothed at smooth vertices.
        const int strips = rings - 1;
        std::vector<std::vector<V3>> leave(static_cast<std::size_t>(strips)), arrive(static_cast<std::size_t>(strips));
        for (int s = 0; s < strips; ++s) {
          std::vector<V3> edge(static_cast<std::size_t>(v));
          for (int p = 0; p < v; ++p) {
            const int r = grp.next[static_cast<std::size_t>(p)];
            const V3 A = sub3(at(s, r), at(s + 1, r));
            const V3 B = sub3(at(s + 1, r), at(s + 1, p));
            edge[static_cast<std::size_t>(p)] = normalize3(back ? cross3(B, A) : cross3(A, B));
          }
          auto& L = leave[static_cast<std::size_t>(s)];
          auto& Ar = arrive[static_cast<std::size_t>(s)];
          L.resize(static_cast<std::size_t>(v));
          Ar.resize(static_cast<std::size_t>(v));
          for (int i = 0; i < v; ++i) {
            L[static_cast<std::size_t>(i)] = edge[static_cast<std::size_t>(i)];
            Ar[static_cast<std::size_t>(i)] = edge[static_cast<std::size_t>(grp.prev[static_cast<std::size_t>(i)])];
            if (!sharp[static_cast<std::size_t>(i)])
              L[static_cast<std::size_t>(i)] = Ar[static_cast<std::size_t>(i)] =
                  normalize3(add3(L[static_cast<std::size_t>(i)], Ar[static_cast<std::size_t>(i)]));
          }
        }
        auto quad = [&](std::vector<std::int32_t>& f, int p, int r, int vp_u, int np_u, int vr_u, int nr_u, int vr_l,
                        int nr_l, int vp_l, int np_l) {
          (void)p;
          (void)r;
          if (!back)
            f.insert(f.end(), {4, vp_u, np_u, vr_u, nr_u, vr_l, nr_l, vp_l, np_l});
          else
            f.insert(f.end(), {4, vp_l, np_l, vr_l, nr_l, vr_u, nr_u, vp_u, np_u});
        };
        if (!round) {
          verts.clear();
          norms.clear();
          faces.clear();
          for (int j = 0; j < 2; ++j)
            for (int i = 0; i < v; ++i) verts.push_back(mv(at(j, i)));
          for (int i = 0; i < v; ++i) {
            norms.push_back(mv(leave[0][static_cast<std::size_t>(i)]));
            norms.push_back(mv(arrive[0][static_cast<std::size_t>(i)]));
          }
          for (int p = 0; p < v; ++p) {
            const int r = grp.next[static_cast<std::size_t>(p)];
            quad(faces, p, r, p, 2 * p, r, 2 * r + 1, v + r, 2 * r + 1, v + p, 2 * p);
          }
          faces.push_back(0);
          if (!add(sink, verts, norms, faces)) return kBuildDirect3DFailure;
          continue;
        }
        // Round profile: normals smoothed along the profile, the face normal at the face, the wall's at the wall.
        const V3 faceNormal{0, 0, back ? 1.0 : -1.0};
        std::vector<std::vector<V3>> ringLeave(static_cast<std::size_t>(rings)), ringArrive(static_cast<std::size_t>(rings));
        for (int j = 0; j < rings; ++j) {
          auto& L = ringLeave[static_cast<std::size_t>(j)];
          auto& A = ringArrive[static_cast<std::size_t>(j)];
          L.resize(static_cast<std::size_t>(v));
          A.resize(static_cast<std::size_t>(v));
          for (int i = 0; i < v; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (j == 0) {
              L[k] = A[k] = faceNormal;
            } else if (j == rings - 1) {
              L[k] = leave[static_cast<std::size_t>(strips - 1)][k];
              A[k] = arrive[static_cast<std::size_t>(strips - 1)][k];
              L[k].z = 0;
              A[k].z = 0;
            } else {
              L[k] = normalize3(add3(leave[static_cast<std::size_t>(j - 1)][k], leave[static_cast<std::size_t>(j)][k]));
              A[k] = normalize3(add3(arrive[static_cast<std::size_t>(j - 1)][k], arrive[static_cast<std::size_t>(j)][k]));
            }
          }
        }
        for (int s = 0; s < strips; ++s) {
          verts.clear();
          norms.clear();
          faces.clear();
          for (int j = s; j <= s + 1; ++j)
            for (int i = 0; i < v; ++i) verts.push_back(mv(at(j, i)));
          for (int j = s; j <= s + 1; ++j)
            for (int i = 0; i < v; ++i) {
              norms.push_back(mv(ringLeave[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]));
              norms.push_back(mv(ringArrive[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]));
            }
          for (int p = 0; p < v; ++p) {
            const int r = grp.next[static_cast<std::size_t>(p)];
            quad(faces, p, r, p, 2 * p, r, 2 * r + 1, v + r, 2 * v + 2 * r + 1, v + p, 2 * v + 2 * p);
          }
          faces.push_back(0);
          if (!add(sink, verts, norms, faces)) return kBuildDirect3DFailure;
        }
      }
    }

    // Front and back faces from the bevel contours.
    const int bcount = static_cast<int>(bevelContours_.size());
    std::vector<int> perContour;
    std::vector<TriPoint> pts;
    std::vector<Triangle> tris;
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
        std::vector<MeshVector> verts;
        verts.reserve(static_cast<std::size_t>(b));
        for (int k = 1; k <= b; ++k) verts.push_back(mv({pts[static_cast<std::size_t>(k)][0], pts[static_cast<std::size_t>(k)][1], z}));
        const std::vector<MeshVector> norms{MeshVector{0, 0, back ? 1.0f : -1.0f}};
        std::vector<std::int32_t> faces;
        faces.reserve(static_cast<std::size_t>(7 * ntri + 1));
        for (int k = 0; k < ntri; ++k) {
          const auto& t = tris[static_cast<std::size_t>(k)];
          if (back)
            faces.insert(faces.end(), {3, t[0] - 1, 0, t[1] - 1, 0, t[2] - 1, 0});
          else
            faces.insert(faces.end(), {3, t[2] - 1, 0, t[1] - 1, 0, t[0] - 1, 0});
        }
        faces.push_back(0);
        if (!add(sink, verts, norms, faces)) return kBuildDirect3DFailure;
      }
    }
  } catch (const std::bad_alloc&) {
    return kBuildOutOfMemory;
  }
  return kBuildOk;
}

}  // namespace engine::glyph
