/*
 * Answers containment, winding and area questions about a polygon with holes, and moves, turns,
 * scales or meshes it. Single points are tested through Math2D, whole outlines through
 * ring::FlatRing copies of their coordinates. One signed sum over the outline's edges gives both
 * winding and area, and Normalize relies on its sign. Moving, normalising and measuring recurse
 * into the holes, while ToRotation and ToScale work on the outline alone.
 */
#include "game/terrain/geometry/polygon2d.h"

#include <algorithm>
#include <cmath>

#include "game/terrain/geometry/math2d.h"
#include "game/terrain/geometry/polygon_triangulator2d.h"
#include "game/terrain/geometry/ring_queries.h"

namespace game {
namespace {

// Twice the signed area, positive for a clockwise outline.
double WindingSum(const PointList& points) {
  if (points.empty()) return 0;
  double sum = 0;
  const Vector2D* a = points.back().get();
  for (const Vector2DRef& p : points) {
    // Each edge adds its width times the sum of its end heights, twice the area between it and the
    // x axis. The clockwise unit square (0,0), (0,1), (1,1), (1,0) gets 2 from its top edge and 0
    // from the others.
    sum += (p->x - a->x) * (p->y + a->y);
    a = p.get();
  }
  return sum;
}

}  // namespace

Polygon2D::Polygon2D()
    : pointsList(std::make_shared<PointList>()), holesList(std::make_shared<PolygonList>()) {}

Polygon2D::Polygon2D(std::shared_ptr<PointList> points)
    : pointsList(points ? std::move(points) : std::make_shared<PointList>()),
      holesList(std::make_shared<PolygonList>()) {}

Polygon2D::Polygon2D(PointList points)
    : pointsList(std::make_shared<PointList>(std::move(points))),
      holesList(std::make_shared<PolygonList>()) {}

void Polygon2D::AddPoints(const PointList& points) {
  // Adds the references, so both lists then share the points. The argument must not be this
  // polygon's own list: a vector cannot insert a range of itself.
  pointsList->insert(pointsList->end(), points.begin(), points.end());
}

bool Polygon2D::PointInPoly(const Vector2D& point) const {
  if (PointInHole(point)) return false;
  return Math2D::PointInPoly(point, *this);
}

std::optional<Polygon2D> Polygon2D::PointInHole(const Vector2D& point) const {
  for (const Polygon2D& hole : holes())
    if (Math2D::PointInPoly(point, hole)) return hole;
  return std::nullopt;
}

bool Polygon2D::PolyInPoly(const Polygon2D& poly) const {
  const ring::FlatRing inner(poly.points());
  for (const Polygon2D& hole : holes())
    if (ring::RingsIntersect(inner, ring::FlatRing(hole.points()))) return false;
  return ring::RingInRing(ring::FlatRing(points()), inner);
}

Polygon2D Polygon2D::ToOffset(const Vector2D& pos) {
  // Every list entry is moved, so a point must be listed once to move once.
  for (const Vector2DRef& p : points()) p->Inc(pos);
  Polygon2D result(pointsList);
  for (Polygon2D& hole : holes()) {
    hole.ToOffset(pos);
    result.AddHole(hole);
  }
  return result;
}

Polygon2D Polygon2D::ToRotation(float rotation, const Vector2D& center) const {
  const float cx = static_cast<float>(center.x), cy = static_cast<float>(center.y);
  PointList rotated;
  rotated.reserve(points().size());
  for (const Vector2DRef& p : points()) {
    const float r = static_cast<float>(Vector2D::Distance(*p, center));
    const float angle = static_cast<float>(Vector2D::Atan2(*p, center)) + rotation;
    rotated.push_back(MakePoint(cx + r * std::cos(angle), cy + r * std::sin(angle)));
  }
  return Polygon2D(std::move(rotated));
}

Polygon2D Polygon2D::ToScale(bloom::Vec2 scale, const Vector2D& center) const {
  const float cx = static_cast<float>(center.x), cy = static_cast<float>(center.y);
  PointList scaled;
  scaled.reserve(points().size());
  for (const Vector2DRef& p : points()) {
    const float r = static_cast<float>(Vector2D::Distance(*p, center));
    const float angle = static_cast<float>(Vector2D::Atan2(*p, center));
    // r * cos(angle) is the x distance from center, so scale (2, 1) about the origin takes (3, 4)
    // to about (6, 4).
    scaled.push_back(MakePoint(cx + scale.x * r * std::cos(angle), cy + scale.y * r * std::sin(angle)));
  }
  return Polygon2D(std::move(scaled));
}

bool Polygon2D::IsClockwise() const { return WindingSum(points()) > 0; }

void Polygon2D::Normalize() {
  // An outline of zero area counts as not clockwise and is reversed on each call.
  if (!IsClockwise()) std::reverse(points().begin(), points().end());
  for (Polygon2D& hole : holes()) hole.Normalize();
}

double Polygon2D::GetArea() const {
  double holesArea = 0;
  for (const Polygon2D& hole : holes()) holesArea += hole.GetArea();
  // A hole's GetArea is already absolute, so its winding has no effect: a clockwise outline of 4
  // with a hole of 1 gives 3.
  return std::fabs(WindingSum(points()) / 2 - holesArea);
}

bloom::Rect Polygon2D::GetBounds() const { return Math2D::GetBounds(points()); }

Polygon2D Polygon2D::CreateFromRect(bloom::Vec2 size) {
  Polygon2D rect;
  rect.AddPoint(-size.x, -size.y);
  rect.AddPoint(size.x, -size.y);
  rect.AddPoint(size.x, size.y);
  rect.AddPoint(-size.x, size.y);
  return rect;
}

std::optional<bloom::Mesh> Polygon2D::CreateMesh(bloom::Vec2 uvScale, bloom::Vec2 uvOffset,
                                                 Triangulation triangulation) {
  return PolygonTriangulator2D::Triangulate(*this, uvScale, uvOffset, triangulation);
}

}  // namespace game
