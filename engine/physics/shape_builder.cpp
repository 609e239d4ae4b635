/*
 * Turns collider geometry in local space into Box2D fixtures on one body. The Add methods place
 * the geometry with the ShapeFrame, check it, and pass finished shapes to Create, which applies
 * the material and appends the fixture to the output list. Geometry that fails a check is left out
 * while the rest is still built. Fixtures get their densities here but the body's mass is not
 * updated, so the caller has to recompute it once the shapes are on.
 */
#include "engine/physics/internal/shape_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal/convex_piece_fit.h"

namespace bloom {

namespace {

// Smaller polygons make Box2D divide by a vanishing area.
constexpr float kMinPolygonArea = 0.5f * b2_linearSlop * b2_linearSlop;

b2Vec2 ToB2Point(Vec2 v) { return {v.x, v.y}; }

// Shoelace formula: positive for counter-clockwise points, negative for clockwise. The modulo
// joins the last point to the first. The square (0,0), (1,0), (1,1), (0,1) sums to 2, so its area
// is 1.
float SignedArea(const std::vector<b2Vec2>& points) {
  float twice = 0;
  for (size_t i = 0, n = points.size(); i < n; ++i) twice += b2Cross(points[i], points[(i + 1) % n]);
  return 0.5f * twice;
}

// Drops points of a closed loop closer than the slop to the one kept before,
// as chains and edges need.
std::vector<b2Vec2> WeldLoop(const std::vector<b2Vec2>& points) {
  // Box2D asserts that neighbouring chain points are more than the slop apart; the extra one
  // percent leaves room for rounding.
  constexpr float kWeld = 1.01f * b2_linearSlop;
  std::vector<b2Vec2> kept;
  for (const b2Vec2& p : points)
    if (kept.empty() || b2DistanceSquared(p, kept.back()) > kWeld * kWeld) kept.push_back(p);
  while (kept.size() > 1 && b2DistanceSquared(kept.front(), kept.back()) <= kWeld * kWeld) kept.pop_back();
  return kept;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// The order is scale, then rotation, then translation. Local (1, 0) with scale (2, 1), a quarter
// turn and position (5, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec2 ShapeFrame::Apply(Vec2 local) const {
  const Vec2 s{local.x * scale.x, local.y * scale.y};
  const float c = std::cos(angle), n = std::sin(angle);
  return {position.x + c * s.x - n * s.y, position.y + n * s.x + c * s.y};
}

bool ShapeFrame::NearlyEquals(const ShapeFrame& o) const {
  // Loose enough for the rounding of poses computed through the hierarchy.
  constexpr float kDistance = 1e-4f, kAngle = 1e-5f, kScale = 1e-6f;
  // The tolerance grows with the scale, as rounding errors do: at scale (100, 100) it is about
  // 2e-4.
  const float scaleTolerance = kScale * (1 + std::fabs(scale.x) + std::fabs(scale.y));
  // The remainder brings the angle difference into half a turn either way, so poses a full turn
  // apart count as equal. A NaN makes the comparison false, so such frames are never nearly equal.
  return (position - o.position).LengthSquared() < kDistance * kDistance &&
         std::fabs(std::remainder(angle - o.angle, 2 * kPi)) < kAngle &&
         std::fabs(scale.x - o.scale.x) < scaleTolerance && std::fabs(scale.y - o.scale.y) < scaleTolerance;
}

ShapeBuilder::ShapeBuilder(b2Body& body, const ShapeFrame& frame, const FixtureMaterial& material,
                           StaticPolygonShapes polygonShapes, std::string what, std::vector<b2Fixture*>& out)
    : body_(body),
      frame_(frame),
      material_(material),
      polygonShapes_(polygonShapes),
      what_(std::move(what)),
      out_(out) {}

void ShapeBuilder::Warn(const std::string& message) {
  // One warning per builder: a polygon with a hundred bad pieces logs only the first.
  if (warned_) return;
  warned_ = true;
  log::Warning(what_ + ": " + message);
}

b2Fixture* ShapeBuilder::Create(const b2Shape& shape, float densityFactor) {
  b2FixtureDef def;
  def.shape = &shape;
  // Density is set afterwards: the body's mass is computed once, after every fixture is on.
  def.density = 0;
  def.friction = material_.friction;
  def.restitution = material_.bounciness;
  def.isSensor = material_.isTrigger;
  def.userData.pointer = material_.owner;
  // Box2D clones the shape, so callers can pass one that lives on the stack.
  b2Fixture* f = body_.CreateFixture(&def);
  // Box2D does not accept negative densities. A NaN product gives 0 as well, because std::max
  // keeps its first argument when the comparison fails.
  f->SetDensity(std::max(0.0f, material_.density * densityFactor));
  out_.push_back(f);
  return f;
}

void ShapeBuilder::AddCircle(Vec2 center, float radius) {
  // A circle cannot become an ellipse, so the larger axis wins: radius 1 at scale (2, -3) gives 3.
  const float r = radius * std::max(std::fabs(frame_.scale.x), std::fabs(frame_.scale.y));
  const Vec2 c = frame_.Apply(center);
  // Written as !(r > 0) so that a NaN radius is caught too.
  if (!(r > 0) || !std::isfinite(r) || !Finite(c)) {
    Warn("the radius must be a positive number; the circle is left out");
    return;
  }
  b2CircleShape shape;
  shape.m_p = ToB2Point(c);
  shape.m_radius = r;
  Create(shape);
}

void ShapeBuilder::AddBox(Vec2 center, Vec2 size) {
  // SetAsBox takes half extents; the absolute value keeps them positive under a mirroring scale.
  const float hx = 0.5f * std::fabs(size.x * frame_.scale.x);
  const float hy = 0.5f * std::fabs(size.y * frame_.scale.y);
  const Vec2 c = frame_.Apply(center);
  // 4 * hx * hy is the full area. Testing the product for finiteness also catches two finite sides
  // whose area overflows.
  if (!(4 * hx * hy > kMinPolygonArea) || !std::isfinite(hx * hy) || !Finite(c)) {
    Warn("the box is too small or not a number; it is left out");
    return;
  }
  b2PolygonShape shape;
  shape.SetAsBox(hx, hy, ToB2Point(c), frame_.angle);
  Create(shape);
}

void ShapeBuilder::AddCapsule(Vec2 center, Vec2 size, CapsuleDirection2D direction) {
  if (direction != CapsuleDirection2D::Vertical && direction != CapsuleDirection2D::Horizontal) {
    Warn("the direction must be 0 (vertical) or 1 (horizontal); the capsule is left out");
    return;
  }
  const bool vertical = direction == CapsuleDirection2D::Vertical;
  const Vec2 s{std::fabs(size.x * frame_.scale.x), std::fabs(size.y * frame_.scale.y)};
  const Vec2 c = frame_.Apply(center);
  if (!(s.x > 0 && s.y > 0) || !std::isfinite(s.x * s.y) || !Finite(c)) {
    Warn("the size must be positive numbers; the capsule is left out");
    return;
  }
  // The width across gives the radius, and half is the distance from the centre to each end
  // circle. A vertical capsule of size (1, 3) has radius 0.5 and half 1; one of size (2, 1) has
  // radius 1 and half clamped to 0.
  const float radius = 0.5f * (vertical ? s.x : s.y);
  const float half = std::max(0.0f, 0.5f * (vertical ? s.y : s.x) - radius);
  b2CircleShape end;
  end.m_radius = radius;
  // The middle box would be too flat for Box2D, so one circle at full density replaces all three
  // shapes.
  if (half < b2_linearSlop) {
    end.m_p = ToB2Point(c);
    Create(end);
    return;
  }
  const float ca = std::cos(frame_.angle), sa = std::sin(frame_.angle);
  // The long axis in the body's frame: local (0, 1) or (1, 0) turned by the angle.
  const Vec2 axis = vertical ? Vec2{-sa, ca} : Vec2{ca, sa};
  b2PolygonShape middle;
  middle.SetAsBox(vertical ? radius : half, vertical ? half : radius, ToB2Point(c), frame_.angle);
  Create(middle);
  // Each end circle overlaps the middle by half: half the density keeps the mass right.
  for (float sign : {1.0f, -1.0f}) {
    end.m_p = ToB2Point(c + axis * (sign * half));
    Create(end, 0.5f);
  }
}

void ShapeBuilder::AddEdges(const std::vector<Vec2>& points, Vec2 offset) {
  std::vector<b2Vec2> placed;
  for (Vec2 p : points) {
    const Vec2 q = frame_.Apply(p + offset);
    // One bad point rejects the whole line; skipping just that point would join its neighbours
    // with an edge nobody asked for.
    if (!Finite(q)) {
      Warn("a point is not a number; the edge is left out");
      return;
    }
    placed.push_back(ToB2Point(q));
  }
  if (placed.size() < 2) {
    Warn("an edge needs at least two points");
    return;
  }
  for (size_t i = 0; i + 1 < placed.size(); ++i) {
    // Segments no longer than the slop are skipped, which leaves a gap too small to matter. The
    // line stays open: last and first point are not joined.
    if (b2DistanceSquared(placed[i], placed[i + 1]) <= b2_linearSlop * b2_linearSlop) continue;
    b2EdgeShape edge;
    edge.SetTwoSided(placed[i], placed[i + 1]);
    Create(edge);
  }
}

void ShapeBuilder::AddConvexPieces(const std::vector<std::vector<Vec2>>& pieces, Vec2 offset) {
  // In the body's frame, where Box2D welds and wraps: the scale and rotation
  // may have brought corners closer or straightened them.
  constexpr PieceTolerances kBodyTolerances{.weldDistance = b2_linearSlop,
                                            .straightDistance = 1e-4f,
                                            .minArea = kMinPolygonArea,
                                            .maxCorners = b2_maxPolygonVertices};
  std::vector<Vec2> placed;
  for (const auto& piece : pieces) {
    placed.clear();
    bool finite = true;
    for (Vec2 p : piece) {
      const Vec2 q = frame_.Apply(p + offset);
      finite = finite && Finite(q);
      placed.push_back(q);
    }
    if (!finite) {
      Warn("a point is not a number; that piece is left out");
      continue;
    }
    // A mirroring scale flips the winding of the corners; reversing them restores the one the
    // piece came with.
    if (frame_.mirrored()) std::reverse(placed.begin(), placed.end());
    const auto fitted = FitConvexPieceForBox2D(placed, kBodyTolerances);
    if (!fitted) {
      Warn("a convex piece is too thin or too small for the physics engine; it is left out");
      continue;
    }
    std::vector<b2Vec2> corners;
    corners.reserve(fitted->size());
    for (Vec2 p : *fitted) corners.push_back(ToB2Point(p));
    b2PolygonShape shape;
    // Set takes at most b2_maxPolygonVertices corners, the limit given to the fitting through
    // maxCorners.
    shape.Set(corners.data(), static_cast<int32>(corners.size()));
    Create(shape);
  }
}

void ShapeBuilder::AddOutlineLoops(const std::vector<std::vector<Vec2>>& paths,
                                   const std::vector<int>& depths, Vec2 offset) {
  for (size_t i = 0; i < paths.size(); ++i) {
    std::vector<b2Vec2> placed;
    bool finite = true;
    for (Vec2 p : paths[i]) {
      const Vec2 q = frame_.Apply(p + offset);
      finite = finite && Finite(q);
      placed.push_back(ToB2Point(q));
    }
    if (!finite) {
      Warn("a point is not a number; that path is left out");
      continue;
    }
    std::vector<b2Vec2> loop = WeldLoop(placed);
    // Paths that are empty or collapse when welded are skipped without a warning.
    if (loop.size() < 3 || std::fabs(SignedArea(loop)) <= kMinPolygonArea) continue;
    // Box2D's one-sided edges collide on their right: counter-clockwise around
    // solid ground, clockwise around a hole.
    const bool solidInside = i >= depths.size() || depths[i] % 2 == 0;
    // Depths 0 and 2 are solid inside, depth 1 is a hole, and a path without a depth counts as
    // solid. The area is measured after placement, so a mirroring scale needs no separate
    // handling.
    if ((SignedArea(loop) > 0) != solidInside) std::reverse(loop.begin(), loop.end());
    if (polygonShapes_ == StaticPolygonShapes::ChainLoops) {
      b2ChainShape chain;
      chain.CreateLoop(loop.data(), static_cast<int32>(loop.size()));
      Create(chain);
    } else {
      // One fixture per side, with the modulo closing the loop. These edges are two-sided, so the
      // winding does not matter to them.
      for (size_t k = 0; k < loop.size(); ++k) {
        b2EdgeShape edge;
        edge.SetTwoSided(loop[k], loop[(k + 1) % loop.size()]);
        Create(edge);
      }
    }
  }
}

}  // namespace bloom
