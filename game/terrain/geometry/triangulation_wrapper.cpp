// The only file that sees CGAL: it is slow to compile.

// Keep CGAL's own consistency checks in every build: a check that fails
// throws, and the throw is caught below, where unchecked code would go on
// with a broken triangulation.
#define CGAL_DEBUG

#include "game/terrain/geometry/triangulation_wrapper.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace game {
namespace {

struct VertexInfo {
  // The first record point placed here, unmirrored; none where rings cross.
  std::optional<bloom::Vec2> recordPoint;
  int meshIndex = -1;
};
struct FaceInfo {
  int region = -1;  // faces reachable without crossing a ring share a region
  bool inside = false;
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using FaceBase =
    CGAL::Constrained_triangulation_face_base_2<Kernel,
                                                CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Exact predicates with approximate crossing points: rings that cross are
// split at (nearly) the crossing instead of being refused.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;

bool IsFinite(bloom::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Every record point in record order: the outline, then the holes.
std::vector<bloom::Vec2> RecordPoints(const TriangulationWrapper::Polygon& record) {
  std::vector<bloom::Vec2> points = record.outside;
  for (const std::vector<bloom::Vec2>& hole : record.holes)
    points.insert(points.end(), hole.begin(), hole.end());
  return points;
}
std::vector<bloom::Vec2> RecordUVs(const TriangulationWrapper::Polygon& record) {
  std::vector<bloom::Vec2> uvs = record.outsideUVs;
  for (const std::vector<bloom::Vec2>& hole : record.holesUVs)
    uvs.insert(uvs.end(), hole.begin(), hole.end());
  return uvs;
}

// Index of the record point nearest to v; the first of equals wins.
std::size_t NearestPoint(const std::vector<bloom::Vec2>& points, bloom::Vec2 v) {
  std::size_t best = 0;
  float bestSquared = std::numeric_limits<float>::infinity();
  float bestDistance = bestSquared;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float squared = (points[i] - v).LengthSquared();
    // Distances that differ only below float resolution tie like the
    // distances themselves, so the square root decides close calls.
    if (!(squared < bestSquared)) continue;
    const float distance = std::sqrt(squared);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
    bestSquared = squared;
  }
  return best;
}

void AssignUVs(const std::vector<bloom::Vec2>& points, const std::vector<bloom::Vec2>& uvs,
               bloom::Mesh& mesh) {
  mesh.uv.clear();
  for (const bloom::Vec3& v : mesh.vertices) {
    const std::size_t nearest = NearestPoint(points, v.xy());
    mesh.uv.push_back(nearest < uvs.size() ? uvs[nearest] : bloom::Vec2());
  }
}

bool IsSingleTriangle(const TriangulationWrapper::Polygon& record) {
  const std::vector<bloom::Vec2>& out = record.outside;
  return record.holes.empty() && (out.size() == 3 || (out.size() == 4 && bloom::NearlyEqual(out[3], out[0])));
}

using Ring = std::vector<bloom::Vec2>;

// The rings of the record (outline first) without their non-finite points.
std::vector<Ring> FiniteRings(const TriangulationWrapper::Polygon& record, int& dropped) {
  std::vector<Ring> rings;
  auto add = [&](const std::vector<bloom::Vec2>& source) {
    Ring& ring = rings.emplace_back();
    ring.reserve(source.size());
    for (bloom::Vec2 v : source) {
      if (IsFinite(v))
        ring.push_back(v);
      else
        ++dropped;
    }
  };
  add(record.outside);
  for (const std::vector<bloom::Vec2>& hole : record.holes) add(hole);
  return rings;
}

// Even-odd rule: p lies inside the closed ring.
bool InsideRing(double px, double py, const Ring& ring) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double xi = ring[i].x, yi = ring[i].y;
    const double xj = ring[j].x, yj = ring[j].y;
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

double TwiceArea(Cdt::Face_handle f) {
  const Cdt::Point &a = f->vertex(0)->point(), &b = f->vertex(1)->point(), &c = f->vertex(2)->point();
  return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// Marks the faces inside the outline and outside every hole. The rings cut
// the plane into regions of faces joined across unconstrained edges; a
// region lies wholly on one side of each ring, so one point of it, the
// centre of its largest face, decides for all of its faces.
void MarkInside(Cdt& cdt, const std::vector<Ring>& rings) {
  std::vector<Cdt::Face_handle> largest;
  std::vector<Cdt::Face_handle> pending;
  for (Cdt::Face_handle start : cdt.finite_face_handles()) {
    if (start->info().region >= 0) continue;
    const int region = static_cast<int>(largest.size());
    largest.push_back(start);
    start->info().region = region;
    pending.push_back(start);
    while (!pending.empty()) {
      Cdt::Face_handle f = pending.back();
      pending.pop_back();
      if (TwiceArea(f) > TwiceArea(largest[region])) largest[region] = f;
      for (int i = 0; i < 3; ++i) {
        Cdt::Face_handle next = f->neighbor(i);
        if (cdt.is_infinite(next) || next->info().region >= 0 || cdt.is_constrained(Cdt::Edge(f, i)))
          continue;
        next->info().region = region;
        pending.push_back(next);
      }
    }
  }
  std::vector<bool> inside(largest.size());
  for (std::size_t r = 0; r < largest.size(); ++r) {
    const Cdt::Face_handle f = largest[r];
    double x = 0, y = 0;
    for (int k = 0; k < 3; ++k) {
      x += f->vertex(k)->point().x() / 3;
      y -= f->vertex(k)->point().y() / 3;  // back out of the mirror
    }
    bool in = InsideRing(x, y, rings[0]);
    for (std::size_t h = 1; in && h < rings.size(); ++h) in = !InsideRing(x, y, rings[h]);
    inside[r] = in;
  }
  for (Cdt::Face_handle f : cdt.finite_face_handles()) f->info().inside = inside[f->info().region];
}

bloom::Mesh Triangulate(const std::vector<Ring>& rings) {
  Cdt cdt;
  std::vector<Cdt::Vertex_handle> handles;
  for (const Ring& ring : rings) {
    handles.clear();
    Cdt::Face_handle hint;
    for (bloom::Vec2 point : ring) {
      Cdt::Vertex_handle v = cdt.insert(Cdt::Point(point.x, -point.y), hint);
      if (!v->info().recordPoint) v->info().recordPoint = point;
      hint = v->face();
      handles.push_back(v);
    }
    for (std::size_t i = 0; i < handles.size(); ++i) {
      Cdt::Vertex_handle a = handles[i], b = handles[(i + 1) % handles.size()];
      if (a != b) cdt.insert_constraint(a, b);
    }
  }
  MarkInside(cdt, rings);

  bloom::Mesh mesh;
  for (Cdt::Face_handle f : cdt.finite_face_handles()) {
    if (!f->info().inside) continue;
    for (int k = 0; k < 3; ++k) {
      VertexInfo& info = f->vertex(k)->info();
      if (info.meshIndex < 0) {
        info.meshIndex = static_cast<int>(mesh.vertices.size());
        const Cdt::Point& p = f->vertex(k)->point();
        const bloom::Vec2 v =
            info.recordPoint.value_or(bloom::Vec2(static_cast<float>(p.x()), static_cast<float>(-p.y())));
        mesh.vertices.emplace_back(v, 0.0f);
      }
      mesh.triangles.push_back(info.meshIndex);
    }
  }
  return mesh;
}

}  // namespace

bloom::Mesh TriangulationWrapper::CreateMesh(const Polygon& record) {
  const std::vector<bloom::Vec2> points = RecordPoints(record), uvs = RecordUVs(record);
  int dropped = 0;
  const std::vector<Ring> rings = FiniteRings(record, dropped);
  if (dropped > 0)
    bloom::log::Warning("triangulation: dropped " + std::to_string(dropped) + " non-finite points");
  bloom::Mesh mesh;
  if (dropped == 0 && IsSingleTriangle(record)) {
    for (int i = 0; i < 3; ++i) {
      mesh.vertices.emplace_back(record.outside[i], 0.0f);
      mesh.triangles.push_back(i);
    }
  } else {
    try {
      mesh = Triangulate(rings);
    } catch (const std::exception& e) {
      bloom::log::Warning(std::string("triangulation failed, the mesh stays empty: ") + e.what());
      mesh = {};
    }
    if (mesh.triangles.empty()) bloom::log::Warning("triangulation: no triangle lies inside the outline");
  }
  AssignUVs(points, uvs, mesh);
  mesh.RecalculateBounds();
  return mesh;
}

}  // namespace game
