#pragma once
// Polygons from the colliders of scene objects, and back into a polygon
// collider. Every outline is in the collider's object's local space with the
// collider's offset added.

#include <vector>

#include "game/terrain/geometry/polygon2d.h"

namespace bloom {
class BoxCollider2D;
class CapsuleCollider2D;
class CircleCollider2D;
class EdgeCollider2D;
class GameObject;
class PolygonCollider2D;
}  // namespace bloom

namespace game {

// The first collider kind the object has, looked for in the order edge,
// polygon, box, circle, capsule.
Polygon2D::ColliderType GetColliderType(const bloom::GameObject& object);

// Writes the outline into path 0 and hole i into path i + 1 of the object's
// polygon collider (added when it has none) and returns that collider.
bloom::PolygonCollider2D& CreatePolygonCollider(const Polygon2D& polygon, bloom::GameObject& object);

class Polygon2DList : public Polygon2D {
 public:
  // The outlines of the object's first collider kind (GetColliderType order);
  // empty when it has none.
  static PolygonList CreateFromGameObject(const bloom::GameObject& object);
  static PolygonList CreateFromGameObject(const bloom::GameObject& object, Polygon2D::ColliderType type);

  // Path 0 is the first polygon; a later path inside it becomes one of its
  // holes, any other path a polygon of its own. Null gives an empty list.
  static PolygonList CreateFromPolygonColliderToLocalSpace(const bloom::PolygonCollider2D* collider);
  // The same with every path moved to world space before the hole test.
  static PolygonList CreateFromPolygonColliderToWorldSpace(const bloom::PolygonCollider2D* collider);

  // Single outlines; a pointsCount below 1 means defaultCircleVerticesCount.
  // Null colliders give empty polygons.
  static Polygon2D CreateFromEdgeCollider(const bloom::EdgeCollider2D* collider);
  static Polygon2D CreateFromBoxCollider(const bloom::BoxCollider2D* collider);
  static Polygon2D CreateFromCircleCollider(const bloom::CircleCollider2D* collider, int pointsCount = -1);
  static Polygon2D CreateFromCapsuleCollider(const bloom::CapsuleCollider2D* collider, int pointsCount = -1);
};

}  // namespace game
