#pragma once
// A point or vector of the terrain geometry, in double precision.
//
// Points are shared by reference: point lists, pairs and polygons hold
// Vector2DRef, so an operation that moves a point in place moves it for every
// holder. Exchanges with the engine (transforms, colliders, meshes, drawing)
// go through 32-bit bloom::Vec2.

#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct Vector2D;
using Vector2DRef = std::shared_ptr<Vector2D>;
using PointList = std::vector<Vector2DRef>;

struct Vector2D {
  double x = 0;
  double y = 0;

  Vector2D() = default;
  Vector2D(double x_, double y_) : x(x_), y(y_) {}
  explicit Vector2D(bloom::Vec2 v) : x(v.x), y(v.y) {}

  // A new shared point at (0, 0).
  static Vector2DRef Zero();
  // A new shared point with this point's coordinates.
  Vector2DRef Copy() const;

  void Set(double x_, double y_) {
    x = x_;
    y = y_;
  }
  void Set(const Vector2D& p) { Set(p.x, p.y); }
  void Inc(double dx, double dy) {
    x += dx;
    y += dy;
  }
  void Inc(const Vector2D& p) { Inc(p.x, p.y); }
  void Dec(double dx, double dy) {
    x -= dx;
    y -= dy;
  }
  void Dec(const Vector2D& p) { Dec(p.x, p.y); }

  // Moves the point by distance in direction rot (radians).
  void Push(double rot, double distance);
  // The same with each axis of the step stretched by scale.
  void Push(double rot, double distance, bloom::Vec2 scale);

  // The point narrowed to the engine's 32-bit vector.
  bloom::Vec2 ToVec2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

  static double Distance(const Vector2D& a, const Vector2D& b);
  // Direction from b to a, radians.
  static double Atan2(const Vector2D& a, const Vector2D& b);
  static double Atan2(bloom::Vec2 a, bloom::Vec2 b);
  // A new shared unit vector pointing at rotation (radians).
  static Vector2DRef RotToVec(double rotation);
  static double VecToRot(bloom::Vec2 v);
};

inline Vector2D operator+(const Vector2D& a, const Vector2D& b) { return {a.x + b.x, a.y + b.y}; }

inline Vector2DRef MakePoint(double x, double y) { return std::make_shared<Vector2D>(x, y); }
inline Vector2DRef MakePoint(bloom::Vec2 v) { return std::make_shared<Vector2D>(v); }
// count new points at (0, 0), allocated together: each is a point of its
// own, but their memory is one block that lives until the last is dropped.
PointList MakePoints(std::size_t count);

}  // namespace game
