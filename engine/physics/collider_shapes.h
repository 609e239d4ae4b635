#pragma once
// Public: the water reads every collider through Collider2D::shapes().
// The shapes a collider has in the physics world, as the simulation sees
// them: circles, convex polygons (counter-clockwise) and two-sided segments
// in the frame of the body that carries them, with that body's pose. Other
// simulations that share the world (the water) collide against these.

#include <vector>

#include "engine/core/math.h"

namespace bloom {

struct ShapeCircle {
  Vec2 center;
  float radius = 0;
};

struct ShapeSegment {
  Vec2 a, b;
};

struct ColliderShapes {
  Vec2 bodyPosition{};  // world pose of the carrying body
  float bodyAngle = 0;  // radians
  std::vector<ShapeCircle> circles;
  std::vector<std::vector<Vec2>> polygons;
  std::vector<ShapeSegment> segments;
  // A polygon collider's closed outlines in the same frame: the boundary of
  // its solid, which changes only where its picture changed, while its convex
  // pieces may all change.
  std::vector<std::vector<Vec2>> outlines;

  bool empty() const { return circles.empty() && polygons.empty() && segments.empty(); }
  // A point of the body frame in world space.
  Vec2 ToWorld(Vec2 local) const;
};

}  // namespace bloom
