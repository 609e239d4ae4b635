/*
 * Turns a collider's polygons, circles and segments into world-space pieces and answers distance
 * and containment queries on them. WorldPieces fills in the geometry of a piece first and calls
 * FinishBounds last, because the bounds are computed from it. Distance is negative inside a circle
 * or polygon; a segment has no inside, so its distance is never negative and it contains nothing.
 * The polygon queries need points and normals in step: normals[i] belongs to the edge from
 * points[i] to the next point, wrapping at the end.
 */
#include "engine/liquid/internal/shape_piece.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider_shapes.h"

namespace bloom {
namespace {

// Distance from p to the segment ab, and the direction from the segment to p.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b, Vec2& direction) {
  const Vec2 ab = b - a;
  const float length2 = ab.LengthSquared();
  // t is the place of the nearest point along ab, clamped to the ends. For a = (0, 0), b = (4, 0),
  // p = (6, 3) it is 24 / 16 = 1.5, cut to 1, so b is nearest. A zero-length segment counts as the
  // point a.
  const float t = length2 > 0 ? std::clamp(Dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  const Vec2 d = p - (a + ab * t);
  const float distance = d.Length();
  if (distance > 1e-9f) {
    direction = d / distance;
  } else {
    // On the segment: either side will do; take the left normal.
    const float l = std::sqrt(length2);
    direction = l > 0 ? Vec2{-ab.y / l, ab.x / l} : Vec2{0, 1};
  }
  return distance;
}

void FinishBounds(ShapePiece& piece) {
  if (piece.kind == ShapePiece::Kind::Circle) {
    piece.min = piece.center - Vec2{piece.radius, piece.radius};
    piece.max = piece.center + Vec2{piece.radius, piece.radius};
    return;
  }
  // Starts from a real point, so the list must not be empty.
  piece.min = piece.max = piece.points.front();
  for (Vec2 p : piece.points) {
    piece.min = {std::min(piece.min.x, p.x), std::min(piece.min.y, p.y)};
    piece.max = {std::max(piece.max.x, p.x), std::max(piece.max.y, p.y)};
  }
}

}  // namespace

float ShapePiece::Distance(Vec2 p, Vec2& normal) const {
  switch (kind) {
    case Kind::Circle: {
      const Vec2 d = p - center;
      const float length = d.Length();
      // At the centre no direction is nearer than another; up keeps the normal at unit length.
      normal = length > 1e-9f ? d / length : Vec2{0, 1};
      return length - radius;
    }
    case Kind::Segment:
      return SegmentDistance(p, points[0], points[1], normal);
    case Kind::Polygon:
      break;
  }
  // Inside: the nearest edge's plane; outside: the nearest edge.
  const size_t n = points.size();
  // Each s is the signed distance to one edge's line, and the largest belongs to the nearest edge
  // when p is inside. In a 2 x 2 square, 0.5 from the right side, the values are -0.5, -1.5, -1
  // and -1, so the result is -0.5 with the right side's normal.
  float deepest = -1e30f;
  size_t deepestEdge = 0;
  for (size_t i = 0; i < n; ++i) {
    const float s = Dot(p - points[i], normals[i]);
    if (s > deepest) deepest = s, deepestEdge = i;
  }
  if (deepest <= 0) {
    normal = normals[deepestEdge];
    return deepest;
  }
  float best = 1e30f;
  for (size_t i = 0; i < n; ++i) {
    // On a convex polygon the nearest edge is one that p lies in front of, so the others are
    // skipped. Since deepest is above 0, at least one edge remains. Near a corner the direction
    // runs from the corner to p, not along an edge normal.
    if (Dot(p - points[i], normals[i]) <= 0) continue;
    Vec2 direction;
    const float d = SegmentDistance(p, points[i], points[(i + 1) % n], direction);
    if (d < best) best = d, normal = direction;
  }
  return best;
}

bool ShapePiece::Contains(Vec2 p) const {
  switch (kind) {
    case Kind::Circle:
      return (p - center).LengthSquared() <= radius * radius;
    case Kind::Segment:
      return false;
    case Kind::Polygon:
      break;
  }
  for (size_t i = 0; i < points.size(); ++i)
    if (Dot(p - points[i], normals[i]) > 0) return false;
  return true;
}

bool ShapePiece::SameAs(const ShapePiece& other) const {
  // The comparison is exact, so the slightest move counts as a change. Normals and bounds are left
  // out because they follow from the compared values.
  return kind == other.kind && points == other.points && center == other.center && radius == other.radius;
}

std::vector<ShapePiece> WorldPieces(const ColliderShapes& shapes) {
  std::vector<ShapePiece> out;
  out.reserve(shapes.polygons.size() + shapes.circles.size() + shapes.segments.size());
  for (const auto& polygon : shapes.polygons) {
    // Fewer than three points enclose no area.
    if (polygon.size() < 3) continue;
    ShapePiece piece;
    for (Vec2 p : polygon) piece.points.push_back(shapes.ToWorld(p));
    // Box2D keeps polygons counter-clockwise; a mirrored body frame does not occur.
    const size_t n = piece.points.size();
    for (size_t i = 0; i < n; ++i) {
      const Vec2 e = piece.points[(i + 1) % n] - piece.points[i];
      const float l = e.Length();
      // A quarter turn clockwise points outward on a counter-clockwise polygon: the bottom edge
      // (2, 0) gets (0, -1).
      piece.normals.push_back(l > 0 ? Vec2{e.y / l, -e.x / l} : Vec2{0, 0});
    }
    FinishBounds(piece);
    out.push_back(std::move(piece));
  }
  for (const ShapeCircle& c : shapes.circles) {
    ShapePiece piece;
    piece.kind = ShapePiece::Kind::Circle;
    piece.center = shapes.ToWorld(c.center);
    piece.radius = c.radius;
    FinishBounds(piece);
    out.push_back(std::move(piece));
  }
  for (const ShapeSegment& s : shapes.segments) {
    ShapePiece piece;
    piece.kind = ShapePiece::Kind::Segment;
    // normals stays empty here; the segment cases return before they would read it.
    piece.points = {shapes.ToWorld(s.a), shapes.ToWorld(s.b)};
    FinishBounds(piece);
    out.push_back(std::move(piece));
  }
  return out;
}

}  // namespace bloom
