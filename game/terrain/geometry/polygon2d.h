#pragma once
// A polygon with holes in double precision, the working shape of the
// destructible terrain.
//
// A Polygon2D is a light handle on two shared lists, its outline points and
// its holes: copying a polygon gives one that shares both lists, and a
// polygon made from a point list keeps that very list. In-place operations
// (ToOffset, Normalize, AddPoint) are therefore seen through every handle;
// the others return polygons over new points. Mutating members are non-const;
// a function that changes a caller's polygon takes the handle by value.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "game/terrain/geometry/triangulation_mode.h"
#include "game/terrain/geometry/vector2d.h"

namespace bloom {
class Transform;
}

namespace game {

class Polygon2D;
using PolygonList = std::vector<Polygon2D>;

class Polygon2D {
 public:
  enum class ColliderType : std::int32_t {
    Polygon = 0,
    Box = 1,
    Circle = 2,
    Capsule = 3,
    Edge = 4,
    None = 5
  };
  enum class PolygonType : std::int32_t { Rectangle = 0, Circle = 1, Pentagon = 2, Hexagon = 3 };

  // Edge count of circles and capsules when the caller gives none.
  static inline int defaultCircleVerticesCount = 25;

  // The outline in order, either winding; the edge from the last point back
  // to the first belongs to it.
  std::shared_ptr<PointList> pointsList;
  // Holes in the same space; they have no holes of their own.
  std::shared_ptr<PolygonList> holesList;

  // A polygon with two new empty lists.
  Polygon2D();
  // Keeps the given list itself (no copy); a null list becomes a new empty one.
  explicit Polygon2D(std::shared_ptr<PointList> points);
  // A new list holding the given point references.
  explicit Polygon2D(PointList points);

  const PointList& points() const { return *pointsList; }
  PointList& points() { return *pointsList; }
  const PolygonList& holes() const { return *holesList; }
  PolygonList& holes() { return *holesList; }

  void AddPoint(Vector2DRef point) { pointsList->push_back(std::move(point)); }
  void AddPoint(bloom::Vec2 point) { pointsList->push_back(MakePoint(point)); }
  void AddPoint(float x, float y) { pointsList->push_back(MakePoint(x, y)); }
  void AddPoints(const PointList& points);
  void AddHole(Polygon2D hole) { holesList->push_back(std::move(hole)); }

  // Inside the outline and in none of the holes.
  bool PointInPoly(const Vector2D& point) const;
  // The first hole whose outline contains the point.
  std::optional<Polygon2D> PointInHole(const Vector2D& point) const;
  // poly lies inside this outline and crosses none of the holes; a polygon
  // wholly inside a hole still counts as inside.
  bool PolyInPoly(const Polygon2D& poly) const;

  // New polygons over new points, holes mapped as well (the transform's
  // local space to world space, and back).
  Polygon2D ToWorldSpace(const bloom::Transform& transform) const;
  Polygon2D ToLocalSpace(const bloom::Transform& transform) const;
  // Moves this polygon's points and its holes' points by pos in place; the
  // result shares this point list and holds the moved holes.
  Polygon2D ToOffset(const Vector2D& pos);
  // New polygons of the outline rotated (radians) or scaled about center, in
  // 32-bit steps; holes are not carried over.
  Polygon2D ToRotation(float rotation, const Vector2D& center = Vector2D()) const;
  Polygon2D ToScale(bloom::Vec2 scale, const Vector2D& center = Vector2D()) const;

  bool IsClockwise() const;
  // Makes the outline and every hole clockwise, reversing lists in place.
  void Normalize();
  // |signed outline area - sum of hole areas|.
  double GetArea() const;
  // Axis-aligned bounds of the outline in 32-bit floats.
  bloom::Rect GetBounds() const;

  // The rectangle of half-extents size about the origin, counter-clockwise
  // from the lower left.
  static Polygon2D CreateFromRect(bloom::Vec2 size);

  // The triangulation of this polygon (PolygonTriangulator2D::Triangulate,
  // which normalises the polygon in place).
  std::optional<bloom::Mesh> CreateMesh(bloom::Vec2 uvScale, bloom::Vec2 uvOffset,
                                        Triangulation triangulation = Triangulation::Advanced);
};

}  // namespace game
