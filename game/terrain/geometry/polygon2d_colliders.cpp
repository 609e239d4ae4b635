// Outlines of the physics colliders as polygons, and polygons written back
// into a polygon collider. Angles are summed in 32-bit degrees on purpose:
// the point counts of circles and capsules depend on that rounding.

#include "game/terrain/geometry/polygon2d_colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/edge_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "game/terrain/geometry/math2d.h"

namespace game {
namespace {

// The result divides 360 into the angle step, so defaultCircleVerticesCount must stay at 1 or
// more: a negative step would never reach the end angle.
int EdgeCount(int pointsCount) {
  return pointsCount < 1 ? Polygon2D::defaultCircleVerticesCount : pointsCount;
}

void AddOffsetPoint(Polygon2D& polygon, bloom::Vec2 offset, float x, float y) {
  // Widening before the addition keeps the sum from being rounded to 32 bits.
  polygon.AddPoint(MakePoint(static_cast<double>(x) + offset.x, static_cast<double>(y) + offset.y));
}

Polygon2D PolygonFromPath(const std::vector<bloom::Vec2>& path, bloom::Vec2 offset) {
  Polygon2D polygon;
  polygon.points().reserve(path.size());
  for (bloom::Vec2 p : path)
    polygon.AddPoint(MakePoint(static_cast<double>(p.x) + offset.x, static_cast<double>(p.y) + offset.y));
  return polygon;
}

struct Bounds {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

Bounds BoundsOf(const PointList& points) {
  // The box starts inverted so that the first point sets all four sides. An empty list leaves it
  // inverted, and BoundsMeet then finds that it meets nothing.
  Bounds b{1e300, 1e300, -1e300, -1e300};
  for (const Vector2DRef& p : points) {
    b.minX = std::min(b.minX, p->x);
    b.minY = std::min(b.minY, p->y);
    b.maxX = std::max(b.maxX, p->x);
    b.maxY = std::max(b.maxY, p->y);
  }
  return b;
}

// A point strictly outside an outline's bounds is outside the outline: the
// quadrant count sums to zero for it.
bool SomePointOutside(const PointList& points, const Bounds& b) {
  // The comparisons are strict: a point exactly on the border is not decided here and goes on to
  // the full test.
  for (const Vector2DRef& p : points)
    if (p->x < b.minX || p->x > b.maxX || p->y < b.minY || p->y > b.maxY) return true;
  return false;
}

// Segments of two rings whose bounds lie further apart than this cannot pass
// the segment test, whatever the rounding.
constexpr double kBoundsMargin = 1e-6;

bool BoundsMeet(const Bounds& a, const Bounds& b) {
  // Boxes meet when their ranges overlap on both axes. With a.maxX = 1, a box starting at x =
  // 1.0000005 still meets it, one starting at 1.1 does not.
  return a.minX <= b.maxX + kBoundsMargin && b.minX <= a.maxX + kBoundsMargin &&
         a.minY <= b.maxY + kBoundsMargin && b.minY <= a.maxY + kBoundsMargin;
}

// The first path with the holes found so far, and their bounds. inside()
// answers Polygon2D::PolyInPoly, skipping the outline tests that the bounds
// already decide: traced colliders bring many paths, and each is tested
// against the outline and every hole before it.
class FirstPolygon {
 public:
  // Shares the polygon's lists: holes added here are the polygon's own.
  explicit FirstPolygon(const Polygon2D& polygon) : polygon_(polygon), bounds_(BoundsOf(polygon.points())) {}

  // Runs the cheapest test first: one point outside the bounds settles the answer, then come the
  // holes whose bounds meet the path's, and last the full outline test.
  bool Holds(const Polygon2D& path) const {
    if (SomePointOutside(path.points(), bounds_)) return false;
    const Bounds pathBounds = BoundsOf(path.points());
    for (std::size_t h = 0; h < holeBounds_.size(); ++h)
      if (BoundsMeet(pathBounds, holeBounds_[h]) && Math2D::PolyIntersectPoly(path, polygon_.holes()[h]))
        return false;
    return Math2D::PolyInPoly(polygon_, path);
  }
  void AddHole(Polygon2D hole) {
    // The bounds must be taken before the move, which leaves hole without its point list.
    holeBounds_.push_back(BoundsOf(hole.points()));
    polygon_.AddHole(std::move(hole));
  }

 private:
  Polygon2D polygon_;
  // Taken once in the constructor, so the outline must not change while this object is in use.
  Bounds bounds_;
  // Entry h belongs to polygon_.holes()[h]. This holds because the polygon comes in without holes
  // and gets them through AddHole alone.
  std::vector<Bounds> holeBounds_;
};

// The first path takes as holes the later paths that lie inside it; the
// others stand alone. toSpace moves each path before the test.
template <class ToSpace>
PolygonList GroupPaths(const bloom::PolygonCollider2D* collider, ToSpace toSpace) {
  PolygonList result;
  if (!collider || collider->pathCount() == 0) return result;
  const bloom::Vec2 offset = collider->offset();
  result.push_back(toSpace(PolygonFromPath(collider->paths()[0], offset)));
  // Holds a handle of its own, so later growth of result cannot invalidate it, and holes added
  // through it show up in result.front() because the hole list is shared.
  FirstPolygon first(result.front());
  for (int i = 1; i < collider->pathCount(); ++i) {
    Polygon2D path = toSpace(PolygonFromPath(collider->paths()[static_cast<std::size_t>(i)], offset));
    // Paths are compared with path 0 and its holes, not with the other standalone paths. If path 0
    // spans 0 to 10 on both axes, path 1 spans 2 to 4 and path 2 spans 20 to 22, the result is two
    // polygons, the first with one hole.
    if (first.Holds(path))
      first.AddHole(std::move(path));
    else
      result.push_back(std::move(path));
  }
  return result;
}

template <class Collider>
const Collider* Find(const bloom::GameObject& object) {
  return object.GetComponent<Collider>();
}

}  // namespace

Polygon2D::ColliderType GetColliderType(const bloom::GameObject& object) {
  if (Find<bloom::EdgeCollider2D>(object)) return Polygon2D::ColliderType::Edge;
  if (Find<bloom::PolygonCollider2D>(object)) return Polygon2D::ColliderType::Polygon;
  if (Find<bloom::BoxCollider2D>(object)) return Polygon2D::ColliderType::Box;
  if (Find<bloom::CircleCollider2D>(object)) return Polygon2D::ColliderType::Circle;
  if (Find<bloom::CapsuleCollider2D>(object)) return Polygon2D::ColliderType::Capsule;
  return Polygon2D::ColliderType::None;
}

bloom::PolygonCollider2D& CreatePolygonCollider(const Polygon2D& polygon, bloom::GameObject& object) {
  auto* collider = object.GetComponent<bloom::PolygonCollider2D>();
  if (!collider) collider = object.AddComponent<bloom::PolygonCollider2D>();
  // Sized before any SetPath so that every index exists: two holes need three paths, 0 to 2.
  collider->SetPathCount(1 + static_cast<int>(polygon.holes().size()));
  // Stays disabled while the paths are written, and ends up enabled even if it was disabled before
  // the call.
  collider->SetEnabled(false);
  auto narrow = [](const PointList& points) {
    std::vector<bloom::Vec2> path;
    path.reserve(points.size());
    for (const Vector2DRef& p : points) path.push_back(p->ToVec2());
    return path;
  };
  collider->SetPath(0, narrow(polygon.points()));
  for (std::size_t i = 0; i < polygon.holes().size(); ++i)
    collider->SetPath(static_cast<int>(i) + 1, narrow(polygon.holes()[i].points()));
  collider->SetEnabled(true);
  return *collider;
}

PolygonList Polygon2DList::CreateFromGameObject(const bloom::GameObject& object) {
  return CreateFromGameObject(object, GetColliderType(object));
}

PolygonList Polygon2DList::CreateFromGameObject(const bloom::GameObject& object,
                                                Polygon2D::ColliderType type) {
  // A type the object lacks gives an empty list for Polygon, but a list with one empty polygon for
  // the four single-outline kinds.
  switch (type) {
    case ColliderType::Polygon:
      return CreateFromPolygonColliderToLocalSpace(Find<bloom::PolygonCollider2D>(object));
    case ColliderType::Box:
      return {CreateFromBoxCollider(Find<bloom::BoxCollider2D>(object))};
    case ColliderType::Circle:
      return {CreateFromCircleCollider(Find<bloom::CircleCollider2D>(object))};
    case ColliderType::Capsule:
      return {CreateFromCapsuleCollider(Find<bloom::CapsuleCollider2D>(object))};
    case ColliderType::Edge:
      return {CreateFromEdgeCollider(Find<bloom::EdgeCollider2D>(object))};
    case ColliderType::None:
      break;
  }
  return {};
}

PolygonList Polygon2DList::CreateFromPolygonColliderToLocalSpace(const bloom::PolygonCollider2D* collider) {
  return GroupPaths(collider, [](Polygon2D path) { return path; });
}

PolygonList Polygon2DList::CreateFromPolygonColliderToWorldSpace(const bloom::PolygonCollider2D* collider) {
  // GroupPaths checks for null too, but the transform is read from the collider before that call.
  if (!collider) return {};
  const bloom::Transform& transform = collider->transform();
  return GroupPaths(collider, [&transform](const Polygon2D& path) { return path.ToWorldSpace(transform); });
}

Polygon2D Polygon2DList::CreateFromEdgeCollider(const bloom::EdgeCollider2D* collider) {
  Polygon2D polygon;
  if (!collider) return polygon;
  const bloom::Vec2 offset = collider->offset();
  for (bloom::Vec2 p : collider->points()) AddOffsetPoint(polygon, offset, p.x, p.y);
  // Repeats the first position as a new point at the end, so three collider points give four.
  // Being a separate point, it moves once under in-place changes, like the others. The check is
  // needed because front() requires a non-empty list.
  if (!collider->points().empty())
    AddOffsetPoint(polygon, offset, collider->points().front().x, collider->points().front().y);
  return polygon;
}

Polygon2D Polygon2DList::CreateFromBoxCollider(const bloom::BoxCollider2D* collider) {
  Polygon2D polygon;
  if (!collider) return polygon;
  const bloom::Vec2 h = collider->size() * 0.5f;
  const bloom::Vec2 offset = collider->offset();
  // Clockwise from the lower left. Size (4, 2) with offset (1, 0) gives (-1, -1), (-1, 1), (3, 1),
  // (3, -1).
  AddOffsetPoint(polygon, offset, -h.x, -h.y);
  AddOffsetPoint(polygon, offset, -h.x, h.y);
  AddOffsetPoint(polygon, offset, h.x, h.y);
  AddOffsetPoint(polygon, offset, h.x, -h.y);
  return polygon;
}

Polygon2D Polygon2DList::CreateFromCircleCollider(const bloom::CircleCollider2D* collider, int pointsCount) {
  Polygon2D polygon;
  if (!collider) return polygon;
  const float step = 360.0f / static_cast<float>(EdgeCount(pointsCount));
  const float radius = collider->radius();
  const bloom::Vec2 offset = collider->offset();
  // Counter-clockwise from the rightmost point; four edges give 0, 90, 180 and 270 degrees. The
  // end is left out because it would repeat the start, but a rounded sum that lands just below 360
  // still adds a point.
  for (float angle = 0; angle < 360.0f; angle += step) {
    const float rad = angle * bloom::kDegToRad;
    AddOffsetPoint(polygon, offset, radius * std::cos(rad), radius * std::sin(rad));
  }
  return polygon;
}

Polygon2D Polygon2DList::CreateFromCapsuleCollider(const bloom::CapsuleCollider2D* collider,
                                                   int pointsCount) {
  Polygon2D polygon;
  if (!collider) return polygon;
  const float step = 360.0f / static_cast<float>(EdgeCount(pointsCount));
  const bloom::Vec2 size = collider->size();
  const bloom::Vec2 h = size * 0.5f;
  const bloom::Vec3 scale = collider->transform().localScale();
  const bloom::Vec2 offset = collider->offset();
  auto add = [&](float x, float y) { AddOffsetPoint(polygon, offset, x, y); };
  switch (static_cast<int>(collider->direction())) {
    case static_cast<int>(bloom::CapsuleDirection2D::Vertical): {
      // The caps stay round under a non-uniform scale of the object.
      const float radius = h.x * (scale.x / scale.y);
      // Distance of each cap's centre from the middle: size (2, 6) gives 2. A capsule no taller
      // than wide has no straight part, so both caps share one centre.
      const float extent = size.x < size.y ? (size.y - size.x) / 2 : 0.0f;
      float angle = 0;
      for (; angle < 180.0f; angle += step) {
        const float rad = angle * bloom::kDegToRad;
        add(radius * std::cos(rad), extent + radius * std::sin(rad));
      }
      // The angle runs on from the upper cap without a reset, so the step stays even across the
      // halves. The straight sides need no points of their own: they are the edge between the two
      // caps and the closing edge. With four edges, size (2, 6), uniform scale and no offset, the
      // points are (1, 2), (0, 3), (-1, -2), (0, -3).
      for (; angle < 360.0f; angle += step) {
        const float rad = angle * bloom::kDegToRad;
        add(radius * std::cos(rad), radius * std::sin(rad) - extent);
      }
      break;
    }
    case static_cast<int>(bloom::CapsuleDirection2D::Horizontal): {
      const float radius = h.y * (scale.y / scale.x);
      const float extent = size.y < size.x ? (size.x - size.y) / 2 : 0.0f;
      // Starting at -90 puts the whole right cap in the first loop and the left cap, from 90 to
      // 270, in the second, so each loop has one fixed centre.
      float angle = -90.0f;
      for (; angle < 90.0f; angle += step) {
        const float rad = angle * bloom::kDegToRad;
        add(extent + radius * std::cos(rad), radius * std::sin(rad));
      }
      for (; angle < 270.0f; angle += step) {
        const float rad = angle * bloom::kDegToRad;
        add(radius * std::cos(rad) - extent, radius * std::sin(rad));
      }
      break;
    }
    default:
      // Any other direction value leaves the polygon empty.
      break;
  }
  return polygon;
}

}  // namespace game
