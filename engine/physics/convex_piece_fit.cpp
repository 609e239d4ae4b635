#include "engine/physics/internal/convex_piece_fit.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstddef>

namespace bloom {

namespace {

double Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

double DistanceSquared(Vec2 a, Vec2 b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}

double TwiceArea(const std::vector<Vec2>& ring) {
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return sum;
}

// The index of a corner to drop for being too close to another one, or -1.
// Of a close pair the corner that spans less area with its neighbours goes.
int CloseCorner(const std::vector<Vec2>& p, double weld2) {
  const std::size_t n = p.size();
  auto span = [&](std::size_t i) { return std::abs(Cross(p[(i + n - 1) % n], p[i], p[(i + 1) % n])); };
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (DistanceSquared(p[i], p[j]) < weld2) return static_cast<int>(span(i) < span(j) ? i : j);
    }
  }
  return -1;
}

// The index of a corner that turns the wrong way or lies closer than
// `straight` to the line through its neighbours, or -1.
int StraightCorner(const std::vector<Vec2>& p, double straight) {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
    const double chord2 = DistanceSquared(a, c);
    const double turn = Cross(a, b, c);
    // turn / |ac| is b's distance from the line ac.
    if (turn <= 0 || turn * turn < straight * straight * chord2) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::optional<std::vector<Vec2>> FitConvexPiece(std::vector<Vec2> piece, const PieceTolerances& t) {
  const double weld2 = static_cast<double>(t.weldDistance) * t.weldDistance;
  while (piece.size() >= 3) {
    int drop = CloseCorner(piece, weld2);
    if (drop < 0) drop = StraightCorner(piece, t.straightDistance);
    if (drop < 0) break;
    piece.erase(piece.begin() + drop);
  }
  if (piece.size() < 3 || static_cast<int>(piece.size()) > t.maxCorners ||
      TwiceArea(piece) < 2.0 * t.minArea) {
    return std::nullopt;
  }
  return piece;
}

std::optional<std::vector<Vec2>> FitConvexPieceForBox2D(std::vector<Vec2> piece, const PieceTolerances& t) {
  auto fitted = FitConvexPiece(std::move(piece), t);
  if (!fitted || Box2DTakesPolygon(*fitted)) return fitted;
  std::optional<std::vector<Vec2>> best;
  double bestArea = 0;
  for (std::size_t i = 0; i < fitted->size(); ++i) {
    std::vector<Vec2> fewer = *fitted;
    fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
    auto candidate = FitConvexPiece(std::move(fewer), t);
    if (!candidate || !Box2DTakesPolygon(*candidate)) continue;
    const double area = TwiceArea(*candidate);
    if (!best || area > bestArea) {
      bestArea = area;
      best = std::move(candidate);
    }
  }
  return best;
}

bool Box2DTakesPolygon(const std::vector<Vec2>& points) {
  if (points.size() < 3 || points.size() > b2_maxPolygonVertices) return false;
  // The weld: a point closer than half the slop to one already kept is left out.
  constexpr float kWeld = 0.5f * b2_linearSlop;
  std::vector<b2Vec2> kept;
  for (Vec2 p : points) {
    const b2Vec2 v(p.x, p.y);
    bool unique = true;
    for (const b2Vec2& q : kept) unique = unique && b2DistanceSquared(v, q) >= kWeld * kWeld;
    if (unique) kept.push_back(v);
  }
  const int n = static_cast<int>(kept.size());
  if (n < 3) return false;

  // The hull, wrapped from the rightmost (then lowest) point: each step takes
  // the point that no other lies to the right of, the farther one when two
  // lie on one line. Box2D asserts when it needs more than 8 steps.
  int start = 0;
  for (int i = 1; i < n; ++i) {
    if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y)) start = i;
  }
  std::vector<b2Vec2> hull;
  for (int current = start;;) {
    if (static_cast<int>(hull.size()) >= b2_maxPolygonVertices) return false;
    hull.push_back(kept[current]);
    int next = 0;
    for (int j = 1; j < n; ++j) {
      if (next == current) {
        next = j;
        continue;
      }
      const b2Vec2 r = kept[next] - kept[current], v = kept[j] - kept[current];
      const float c = b2Cross(r, v);
      if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) next = j;
    }
    current = next;
    if (current == start) break;
  }
  const int m = static_cast<int>(hull.size());
  if (m < 3) return false;
  for (int i = 0; i < m; ++i) {
    const b2Vec2 edge = hull[(i + 1) % m] - hull[i];
    if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon)) return false;
  }
  // The area as Box2D sums it for the centroid and the mass: triangles fanned
  // from the first corner, in floats.
  float area = 0;
  for (int i = 0; i < m; ++i) {
    const b2Vec2 e1 = hull[i] - hull[0], e2 = hull[(i + 1) % m] - hull[0];
    area += 0.5f * b2Cross(e1, e2);
  }
  return area > b2_epsilon;
}

}  // namespace bloom
