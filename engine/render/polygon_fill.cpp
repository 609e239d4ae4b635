/*
 * Sweeps an outline from its lowest y to its highest, slab by slab: the sides crossing a slab are
 * collected, sorted by x and taken in pairs, and each pair adds four points and up to two
 * triangles. Trapezoids share no points, so their indices count from their own first point. Fewer
 * than three points, or points all at one height, give an empty mesh.
 */
#include "engine/render/polygon_fill.h"

#include <algorithm>

namespace bloom {
namespace {

struct Crossing {
  double middle, bottom, top;  // x at the slab's middle, bottom and top
};

double XAt(Vec2 a, Vec2 b, double y) {
  return double{a.x} + (y - a.y) * (double{b.x} - a.x) / (double{b.y} - a.y);
}

void AddTriangle(PolygonFillMesh& mesh, int a, int b, int c) {
  const Vec2 pa = mesh.points[a], pb = mesh.points[b], pc = mesh.points[c];
  const double twice =
      (double{pb.x} - pa.x) * (double{pc.y} - pa.y) - (double{pb.y} - pa.y) * (double{pc.x} - pa.x);
  // Where two sides meet in a tip, two corners coincide and one triangle has no area; it is
  // dropped here.
  if (twice > 0) mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
}

}  // namespace

PolygonFillMesh FillPolygon(const std::vector<Vec2>& outline) {
  PolygonFillMesh mesh;
  const std::size_t n = outline.size();
  if (n < 3) return mesh;
  std::vector<float> heights;
  heights.reserve(n);
  for (const Vec2& p : outline) heights.push_back(p.y);
  std::sort(heights.begin(), heights.end());
  // Repeated heights would make slabs of no height.
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());

  std::vector<Crossing> crossings;
  for (std::size_t s = 0; s + 1 < heights.size(); ++s) {
    const float bottom = heights[s], top = heights[s + 1];
    // Halved in double, so that even neighbouring floats have a middle strictly between them.
    const double middle = (double{bottom} + top) / 2;
    crossings.clear();
    // No outline point lies inside the slab, so every side crossing its
    // middle runs from its bottom to its top.
    for (std::size_t i = 0; i < n; ++i) {
      const Vec2 a = outline[i], b = outline[(i + 1) % n];
      // Also skips level sides, for which XAt would divide by zero.
      if ((a.y < middle) == (b.y < middle)) continue;
      crossings.push_back({XAt(a, b, middle), XAt(a, b, bottom), XAt(a, b, top)});
    }
    // Sorted at the middle because sides sharing an outline point tie at the bottom or top.
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.middle < r.middle; });
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const Crossing& left = crossings[k];
      const Crossing& right = crossings[k + 1];
      const int base = static_cast<int>(mesh.points.size());
      mesh.points.push_back({static_cast<float>(left.bottom), bottom});
      mesh.points.push_back({static_cast<float>(right.bottom), bottom});
      mesh.points.push_back({static_cast<float>(right.top), top});
      mesh.points.push_back({static_cast<float>(left.top), top});
      AddTriangle(mesh, base, base + 1, base + 2);
      AddTriangle(mesh, base, base + 2, base + 3);
    }
  }
  return mesh;
}

}  // namespace bloom
