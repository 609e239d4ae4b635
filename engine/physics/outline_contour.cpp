#include "engine/physics/internal/outline_contour.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace bloom::outline {
namespace {

bool TestBit(const std::vector<std::uint64_t>& bits, std::size_t index) {
  return (bits[index >> 6] >> (index & 63)) & 1u;
}
void SetBit(std::vector<std::uint64_t>& bits, std::size_t index) {
  bits[index >> 6] |= std::uint64_t{1} << (index & 63);
}
void ClearBit(std::vector<std::uint64_t>& bits, std::size_t index) {
  bits[index >> 6] &= ~(std::uint64_t{1} << (index & 63));
}

// The direction of a step between outline points, as one of nine codes.
int DirectionCode(int dx, int dy) { return (dx > 0) - (dx < 0) + 3 * ((dy > 0) - (dy < 0)); }

// Marching squares cuts every corner by half a pixel. Where two straight runs
// of at least two pixels meet, the cut is put back: rectangles keep their
// corners and a flat floor stays flat once simplified. A corner shared by two
// diagonal opaque pixels keeps its cut, which keeps their outlines apart.
void SquareLongCorners(const OpaqueMask& mask, std::vector<HalfPoint>& points) {
  constexpr int kMinRun = 4;  // half pixels
  const std::size_t n = points.size();
  if (n < 4) return;
  auto edge = [&](std::size_t i) {
    const HalfPoint a = points[i % n], b = points[(i + 1) % n];
    return HalfPoint{b.x - a.x, b.y - a.y};
  };
  auto longStraight = [](HalfPoint e) {
    return (e.x == 0 && std::abs(e.y) >= kMinRun) || (e.y == 0 && std::abs(e.x) >= kMinRun);
  };
  std::vector<char> squared(n, 0);
  std::vector<HalfPoint> corner(n);
  for (std::size_t i = 0; i < n; ++i) {
    const HalfPoint e = edge(i), before = edge(i + n - 1), after = edge(i + 1);
    if (std::abs(e.x) != 1 || std::abs(e.y) != 1 || !longStraight(before) || !longStraight(after)) continue;
    const HalfPoint a = points[i], b = points[(i + 1) % n];
    const HalfPoint c = before.y == 0 ? HalfPoint{b.x, a.y} : HalfPoint{a.x, b.y};
    const int px = c.x / 2, py = c.y / 2;
    const bool lowLeft = mask.Opaque(px - 1, py - 1), lowRight = mask.Opaque(px, py - 1);
    const bool highLeft = mask.Opaque(px - 1, py), highRight = mask.Opaque(px, py);
    if (lowLeft == highRight && lowRight == highLeft && lowLeft != lowRight) continue;
    squared[i] = 1;
    corner[i] = c;
  }
  std::vector<HalfPoint> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (squared[(i + n - 1) % n]) continue;
    out.push_back(squared[i] ? corner[i] : points[i]);
  }
  points = std::move(out);
}

void FinishContour(Contour& out) {
  auto& points = out.points;
  const auto lowest = std::min_element(points.begin(), points.end(), [](HalfPoint a, HalfPoint b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  std::rotate(points.begin(), lowest, points.end());
  std::int64_t twiceArea = 0;
  HalfPoint low = points[0], high = points[0];
  for (std::size_t i = 0; i < points.size(); ++i) {
    const HalfPoint a = points[i], b = points[(i + 1) % points.size()];
    twiceArea += static_cast<std::int64_t>(a.x) * b.y - static_cast<std::int64_t>(b.x) * a.y;
    low = {std::min(low.x, a.x), std::min(low.y, a.y)};
    high = {std::max(high.x, a.x), std::max(high.y, a.y)};
  }
  out.twiceArea = twiceArea;
  out.low = low;
  out.high = high;
  out.chunks.clear();
  for (std::size_t first = 0; first < points.size(); first += Contour::kChunkPoints) {
    PointBox box{points[first], points[first]};
    for (std::size_t i = first; i <= std::min(points.size(), first + Contour::kChunkPoints); ++i) {
      const HalfPoint p = points[i % points.size()];
      box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y)};
      box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y)};
    }
    out.chunks.push_back(box);
  }
}

}  // namespace

ContourTracer::ContourTracer(const OpaqueMask& mask) : mask_(mask) {
  const std::size_t w = mask.width(), h = mask.height();
  rowCracks_.assign(((w + 1) * h + 63) / 64, 0);
  columnCracks_.assign((w * (h + 1) + 63) / 64, 0);
}

void ContourTracer::ForgetTraced(int x0, int y0, int x1, int y1) {
  const int w = mask_.width(), h = mask_.height();
  for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(w, x1); ++x)
      ClearBit(rowCracks_, static_cast<std::size_t>(y) * (w + 1) + x);
  for (int y = std::max(0, y0); y <= std::min(h, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x)
      ClearBit(columnCracks_, static_cast<std::size_t>(y) * w + x);
}

bool ContourTracer::RowCrackTraced(int x, int y) const {
  return TestBit(rowCracks_, static_cast<std::size_t>(y) * (mask_.width() + 1) + x);
}

bool ContourTracer::ColumnCrackTraced(int x, int y) const {
  return TestBit(columnCracks_, static_cast<std::size_t>(y) * mask_.width() + x);
}

bool ContourTracer::TraceFromRowCrack(int x, int y, Contour& out) {
  if (x < 0 || x > mask_.width() || y < 0 || y >= mask_.height()) return false;
  const bool right = mask_.Opaque(x, y), left = mask_.Opaque(x - 1, y);
  if (right == left || RowCrackTraced(x, y)) return false;
  return right ? Trace(x, y, x - 1, y, out) : Trace(x - 1, y, x, y, out);
}

bool ContourTracer::TraceFromColumnCrack(int x, int y, Contour& out) {
  if (x < 0 || x >= mask_.width() || y < 0 || y > mask_.height()) return false;
  const bool above = mask_.Opaque(x, y), below = mask_.Opaque(x, y - 1);
  if (above == below || ColumnCrackTraced(x, y)) return false;
  return above ? Trace(x, y, x, y - 1, out) : Trace(x, y - 1, x, y, out);
}

// Walks from crack to crack with the opaque pixel o on the left and the
// transparent pixel t on the right. Of the two pixels ahead, a (ahead of o)
// and b (ahead of t): a opaque and b transparent goes straight on, both
// opaque turns right, a transparent turns left. When only b is opaque (o and
// b touch at a corner) the walk turns left as well: diagonal neighbours stay
// apart, which makes opaque regions 4-connected and holes 8-connected.
bool ContourTracer::Trace(int ox, int oy, int tx, int ty, Contour& out) {
  out.points.clear();
  out.runStarts.clear();
  const int startOx = ox, startOy = oy, startTx = tx, startTy = ty;
  const std::size_t rowStride = mask_.width() + 1, columnStride = mask_.width();
  [[maybe_unused]] const std::size_t stepLimit = 4 * (rowStride + 1) * (mask_.height() + 2);
  HalfPoint here{ox + tx + 1, oy + ty + 1};
  int firstDirection = -100, lastDirection = -100;
  for (std::size_t steps = 0;; ++steps) {
    assert(steps < stepLimit && "an outline must close");
    if (oy == ty) {
      SetBit(rowCracks_, static_cast<std::size_t>(oy) * rowStride + std::max(ox, tx));
      if (ox > tx) out.runStarts.push_back({ox, oy});
    } else {
      SetBit(columnCracks_, static_cast<std::size_t>(std::max(oy, ty)) * columnStride + ox);
    }
    // Heading: o - t turned clockwise by a quarter.
    const int dx = oy - ty, dy = tx - ox;
    const int ax = ox + dx, ay = oy + dy, bx = tx + dx, by = ty + dy;
    if (mask_.Opaque(ax, ay)) {
      if (mask_.Opaque(bx, by)) {
        ox = bx;
        oy = by;
      } else {
        ox = ax;
        oy = ay;
        tx = bx;
        ty = by;
      }
    } else {
      tx = ax;
      ty = ay;
    }
    const HalfPoint next{ox + tx + 1, oy + ty + 1};
    const int direction = DirectionCode(next.x - here.x, next.y - here.y);
    if (out.points.empty()) {
      firstDirection = direction;
      out.points.push_back(here);
    } else if (direction != lastDirection) {
      out.points.push_back(here);
    }
    lastDirection = direction;
    here = next;
    if (ox == startOx && oy == startOy && tx == startTx && ty == startTy) break;
  }
  if (lastDirection == firstDirection) out.points.erase(out.points.begin());
  SquareLongCorners(mask_, out.points);
  FinishContour(out);
  return true;
}

}  // namespace bloom::outline
