#include "engine/render/polygon_fill.h"

#include <algorithm>
#include <numeric>

namespace bloom {
namespace {

double Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (double{b.x} - a.x) * (double{c.y} - a.y) - (double{b.y} - a.y) * (double{c.x} - a.x);
}

double TwiceArea(const std::vector<Vec2>& outline) {
  double twice = 0;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
    twice += double{outline[j].x} * outline[i].y - double{outline[i].x} * outline[j].y;
  return twice;
}

// p inside or on triangle abc (counter-clockwise).
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

class EarClipper {
 public:
  explicit EarClipper(const std::vector<Vec2>& outline) : points_(outline), ring_(outline.size()) {
    std::iota(ring_.begin(), ring_.end(), 0);
    if (TwiceArea(outline) < 0) std::reverse(ring_.begin(), ring_.end());
  }

  std::vector<int> Run() {
    std::vector<int> triangles;
    triangles.reserve(3 * (ring_.size() > 2 ? ring_.size() - 2 : 0));
    // Where the search for the next ear starts: just behind the last one,
    // which keeps the whole clipping near linear for smooth outlines.
    std::size_t at = 0;
    while (ring_.size() > 3) {
      const std::size_t n = ring_.size();
      std::size_t ear = n;
      for (std::size_t k = 0; k < n && ear == n; ++k)
        if (IsEar((at + k) % n)) ear = (at + k) % n;
      // No ear (a crossing or a collinear remainder): cut the next corner
      // anyway, so the loop always ends.
      if (ear == n) ear = at % n;
      const std::size_t before = (ear + n - 1) % n, after = (ear + 1) % n;
      if (Cross(points_[ring_[before]], points_[ring_[ear]], points_[ring_[after]]) > 0)
        triangles.insert(triangles.end(), {ring_[before], ring_[ear], ring_[after]});
      ring_.erase(ring_.begin() + static_cast<std::ptrdiff_t>(ear));
      at = ear == 0 ? 0 : ear - 1;
    }
    if (ring_.size() == 3 && Cross(points_[ring_[0]], points_[ring_[1]], points_[ring_[2]]) > 0)
      triangles.insert(triangles.end(), {ring_[0], ring_[1], ring_[2]});
    return triangles;
  }

 private:
  bool IsEar(std::size_t i) const {
    const std::size_t n = ring_.size();
    const Vec2 a = points_[ring_[(i + n - 1) % n]], b = points_[ring_[i]], c = points_[ring_[(i + 1) % n]];
    if (Cross(a, b, c) <= 0) return false;
    for (std::size_t k = 0; k < n; ++k) {
      const int index = ring_[k];
      if (index == ring_[(i + n - 1) % n] || index == ring_[i] || index == ring_[(i + 1) % n]) continue;
      const Vec2 p = points_[index];
      if (p == a || p == b || p == c) continue;
      if (InTriangle(p, a, b, c)) return false;
    }
    return true;
  }

  const std::vector<Vec2>& points_;
  std::vector<int> ring_;
};

}  // namespace

std::vector<int> FillPolygon(const std::vector<Vec2>& outline) {
  if (outline.size() < 3) return {};
  return EarClipper(outline).Run();
}

}  // namespace bloom
