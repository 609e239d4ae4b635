#include "game/terrain/geometry/polygon_triangulator2d.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "game/terrain/geometry/ear_clipping.h"
#include "game/terrain/geometry/pair2d.h"
#include "game/terrain/geometry/ring_queries.h"
#include "game/terrain/geometry/triangulation_wrapper.h"

namespace game {
namespace {

// Outline edges shorter than this lose their first point.
constexpr float kMinEdgeLength = 0.005f;
// How far past a vertex the moved edges are stretched to meet.
constexpr double kReach = 10;

// The shortest decimal (not exponent) form that reads back as the same value.
std::string Decimal(double value) {
  char text[512];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return std::string(text, written.ptr);
}

// One step of Vector2D::Push, worked out once for several points.
struct Step {
  double dx, dy;
  Step(double rot, double distance) : dx(std::cos(rot) * distance), dy(std::sin(rot) * distance) {}
};
Vector2D operator+(const Vector2D& p, const Step& s) { return {p.x + s.dx, p.y + s.dy}; }

// Removes the first point of every outline edge shorter than kMinEdgeLength,
// walking the edges of the outline as it was (closing edge first) and never
// going below 3 points. On a too-small polygon this is the caller's own list.
void DropTooClosePoints(Polygon2D& polygon) {
  const PointList original = polygon.points();
  PointList& outline = polygon.points();
  for (std::size_t k = 0; k < original.size(); ++k) {
    if (outline.size() < 4) break;
    const Vector2DRef& from = original[k == 0 ? original.size() - 1 : k - 1];
    const Vector2DRef& to = original[k];
    if (static_cast<float>(Vector2D::Distance(*from, *to)) < kMinEdgeLength) {
      bloom::log::Warning("polygon points are too close for advanced triangulation, dropping one");
      if (auto at = std::find(outline.begin(), outline.end(), from); at != outline.end()) outline.erase(at);
    }
  }
}

bloom::Vec2 TextureCoordinate(bloom::Vec2 p, bloom::Vec2 uvScale, bloom::Vec2 uvOffset) {
  return {uvOffset.x + p.x / uvScale.x + 0.5f, uvOffset.y + p.y / uvScale.y + 0.5f};
}

void AddRing(const PointList& points, bloom::Vec2 uvScale, bloom::Vec2 uvOffset,
             std::vector<bloom::Vec2>& ring, std::vector<bloom::Vec2>& uvs) {
  for (const Vector2DRef& p : points) {
    const bloom::Vec2 v = p->ToVec2();
    ring.push_back(v);
    uvs.push_back(TextureCoordinate(v, uvScale, uvOffset));
  }
}

bloom::Mesh AdvancedMesh(Polygon2D& polygon, bloom::Vec2 uvScale, bloom::Vec2 uvOffset) {
  PointList prepared = PolygonTriangulator2D::PreparePolygon(polygon);
  Polygon2D shape;
  if (prepared.size() <= 2) {
    bloom::log::Warning(
        "mesh is too small for advanced triangulation, using simplified triangulations instead (size: " +
        Decimal(polygon.GetArea()) + ")");
    shape = polygon;
  } else {
    shape = Polygon2D(std::move(prepared));
    for (const Polygon2D& hole : polygon.holes())
      shape.AddHole(Polygon2D(PolygonTriangulator2D::PreparePolygon(hole)));
  }
  DropTooClosePoints(shape);

  TriangulationWrapper::Polygon record;
  AddRing(shape.points(), uvScale, uvOffset, record.outside, record.outsideUVs);
  for (const Polygon2D& hole : shape.holes())
    AddRing(hole.points(), uvScale, uvOffset, record.holes.emplace_back(), record.holesUVs.emplace_back());
  return TriangulationWrapper::CreateMesh(record);
}

bloom::Mesh LegacyMesh(const Polygon2D& polygon) {
  bloom::Mesh mesh;
  std::vector<bloom::Vec2> outline;
  for (const Vector2DRef& p : polygon.points()) outline.push_back(p->ToVec2());
  for (bloom::Vec2 v : outline) mesh.vertices.emplace_back(v, 0.0f);
  mesh.triangles = ClipEars(outline);
  mesh.RecalculateBounds();
  return mesh;
}

}  // namespace

std::optional<bloom::Mesh> PolygonTriangulator2D::Triangulate(Polygon2D polygon, bloom::Vec2 uvScale,
                                                              bloom::Vec2 uvOffset,
                                                              Triangulation triangulation) {
  switch (triangulation) {
    case Triangulation::Advanced:
      return AdvancedMesh(polygon, uvScale, uvOffset);
    case Triangulation::Legacy:
      return LegacyMesh(polygon);
  }
  return std::nullopt;
}

PointList PolygonTriangulator2D::PreparePolygon(Polygon2D polygon) {
  polygon.Normalize();
  const PointList& points = polygon.points();
  const std::vector<NeighbourIndex> around = NeighbourIndices(points);
  const double inset = precision;
  constexpr float kQuarterTurn = bloom::kPi / 2;
  PointList prepared;
  prepared.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector2D& a = *points[around[i].previous];
    const Vector2D& b = *points[i];
    const Vector2D& c = *points[around[i].next];
    // The ring is clockwise: inwards is right of a->b and left of c->b.
    const float rotA = static_cast<float>(Vector2D::Atan2(b, a));
    const float rotC = static_cast<float>(Vector2D::Atan2(b, c));
    const Step inA(rotA - kQuarterTurn, inset), inC(rotC + kQuarterTurn, inset);
    const Vector2D a0 = a + inA, a1 = b + inA + Step(rotA, kReach);
    const Vector2D c0 = c + inC, c1 = b + inC + Step(rotC, kReach);
    const ring::Crossing corner = ring::IntersectSegments(a0.x, a0.y, a1.x, a1.y, c0.x, c0.y, c1.x, c1.y);
    if (corner.hit) prepared.push_back(MakePoint(corner.x, corner.y));
  }
  return prepared;
}

}  // namespace game
