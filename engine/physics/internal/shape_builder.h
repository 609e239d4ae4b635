#pragma once
// Internal: turns a collider's local-space geometry into Box2D fixtures on the
// body that carries it. The frame maps the collider's local space into the
// body's: scale first (the object's lossy scale), then rotation and position.
// Geometry Box2D cannot take (too small, degenerate) is left out with a warning.

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/physics_world.h"

namespace bloom {

struct ShapeFrame {
  Vec2 position{};
  float angle = 0;  // radians
  Vec2 scale{1, 1};

  Vec2 Apply(Vec2 local) const;
  bool mirrored() const { return scale.x * scale.y < 0; }
  bool NearlyEquals(const ShapeFrame& other) const;
};

// What the fixtures of one collider share.
struct FixtureMaterial {
  float density = 1;
  float friction = 0.4f;
  float bounciness = 0;
  bool isTrigger = false;
  std::uintptr_t owner = 0;  // the collider, as fixture user data
};

class ShapeBuilder {
 public:
  // `polygonShapes` is how outlines are built on this body; `what` names the
  // collider in warnings.
  ShapeBuilder(b2Body& body, const ShapeFrame& frame, const FixtureMaterial& material,
               StaticPolygonShapes polygonShapes, std::string what, std::vector<b2Fixture*>& out);

  StaticPolygonShapes polygonShapes() const { return polygonShapes_; }

  void AddCircle(Vec2 center, float radius);
  void AddBox(Vec2 center, Vec2 size);
  void AddCapsule(Vec2 center, Vec2 size, CapsuleDirection2D direction);
  // Two-sided segments between consecutive points.
  void AddEdges(const std::vector<Vec2>& points, Vec2 offset);
  // Convex polygons, each at most 8 points.
  void AddConvexPieces(const std::vector<std::vector<Vec2>>& pieces, Vec2 offset);
  // Closed outlines as loops (ChainLoops facing away from the solid side, or
  // TwoSidedEdges); `depths` gives how many outlines enclose each one.
  void AddOutlineLoops(const std::vector<std::vector<Vec2>>& paths, const std::vector<int>& depths,
                       Vec2 offset);

 private:
  b2Fixture* Create(const b2Shape& shape, float densityFactor = 1);
  void Warn(const std::string& message);

  b2Body& body_;
  ShapeFrame frame_;
  FixtureMaterial material_;
  StaticPolygonShapes polygonShapes_;
  std::string what_;
  std::vector<b2Fixture*>& out_;
  bool warned_ = false;
};

}  // namespace bloom
