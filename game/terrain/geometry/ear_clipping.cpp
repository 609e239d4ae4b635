#include "game/terrain/geometry/ear_clipping.h"

#include <algorithm>
#include <numeric>

namespace game {
namespace {

double Cross(bloom::Vec2 o, bloom::Vec2 a, bloom::Vec2 b) {
  return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
         (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

double SignedArea(const std::vector<bloom::Vec2>& outline) {
  double area = 0;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
    area +=
        static_cast<double>(outline[j].x) * outline[i].y - static_cast<double>(outline[i].x) * outline[j].y;
  return area / 2;
}

// p inside or on the counter-clockwise triangle abc.
bool InTriangle(bloom::Vec2 p, bloom::Vec2 a, bloom::Vec2 b, bloom::Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// The corner at ring[v] (between ring[u] and ring[w]) is convex and no other
// remaining point lies in it.
bool IsEar(const std::vector<bloom::Vec2>& outline, const std::vector<int>& ring, std::size_t u,
           std::size_t v, std::size_t w) {
  const bloom::Vec2 a = outline[ring[u]], b = outline[ring[v]], c = outline[ring[w]];
  if (Cross(a, b, c) <= 0) return false;
  for (std::size_t k = 0; k < ring.size(); ++k) {
    if (k == u || k == v || k == w) continue;
    if (InTriangle(outline[ring[k]], a, b, c)) return false;
  }
  return true;
}

}  // namespace

std::vector<int> ClipEars(const std::vector<bloom::Vec2>& outline) {
  std::vector<int> triangles;
  if (outline.size() < 3) return triangles;
  // The remaining corners, counter-clockwise.
  std::vector<int> ring(outline.size());
  std::iota(ring.begin(), ring.end(), 0);
  if (SignedArea(outline) < 0) std::reverse(ring.begin(), ring.end());

  std::size_t v = 0;
  // Corners tried since the last ear; a full round without one ends it.
  std::size_t triedSinceEar = 0;
  while (ring.size() > 2 && triedSinceEar < ring.size()) {
    const std::size_t u = (v + ring.size() - 1) % ring.size(), w = (v + 1) % ring.size();
    if (IsEar(outline, ring, u, v, w)) {
      triangles.insert(triangles.end(), {ring[u], ring[w], ring[v]});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(v));
      if (v == ring.size()) v = 0;
      triedSinceEar = 0;
    } else {
      v = (v + 1) % ring.size();
      ++triedSinceEar;
    }
  }
  return triangles;
}

}  // namespace game
