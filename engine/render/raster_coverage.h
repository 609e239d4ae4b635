#pragma once
// Which pixels a triangle, or a whole mesh, covers, in exact integer
// arithmetic: positions in 1/256 pixel, each row walked as spans of whole
// pixels. Used by the rasterizer only.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace bloom::raster {

inline constexpr int kSubpixelBits = 8;
inline constexpr std::int64_t kSubpixels = std::int64_t{1} << kSubpixelBits;  // fixed-point steps per pixel
inline constexpr std::int64_t kHalfPixel = kSubpixels / 2;

struct FixedPoint {
  std::int64_t x = 0, y = 0;
  constexpr bool operator==(const FixedPoint&) const = default;
};

// Rounds towards negative infinity; d > 0.
constexpr std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
  const std::int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

constexpr std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { return -FloorDiv(-n, d); }

// Twice the signed area; positive when a, b, c run counter-clockwise (y up).
constexpr std::int64_t Cross(FixedPoint a, FixedPoint b, FixedPoint c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Follows one non-horizontal edge upwards row by row. column() is the first
// pixel whose centre lies on or to the right of the edge at the current row's
// pixel centre: ceil((x - 1/2) / 1) in pixels, where x is the edge's exact
// position there. Kept as quotient and remainder, so a row costs a few adds
// and no rounding ever drifts.
class EdgeWalker {
 public:
  // a.y < b.y.
  EdgeWalker(FixedPoint a, FixedPoint b, std::int64_t row) {
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    denominator_ = dy * kSubpixels;
    const std::int64_t numerator = (a.x - kHalfPixel) * dy + (row * kSubpixels + kHalfPixel - a.y) * dx;
    column_ = CeilDiv(numerator, denominator_);
    remainder_ = column_ * denominator_ - numerator;
    stepColumns_ = FloorDiv(dx, dy);
    stepRemainder_ = (dx - stepColumns_ * dy) * kSubpixels;
  }

  std::int64_t column() const { return column_; }

  void NextRow() {
    column_ += stepColumns_;
    remainder_ -= stepRemainder_;
    if (remainder_ < 0) {
      ++column_;
      remainder_ += denominator_;
    }
  }

 private:
  std::int64_t column_ = 0;
  std::int64_t remainder_ = 0;  // column_ * denominator_ - exact numerator, in [0, denominator_)
  std::int64_t denominator_ = 1;
  std::int64_t stepColumns_ = 0;
  std::int64_t stepRemainder_ = 0;
};

// Calls span(row, begin, end) for every row of the triangle with pixels inside
// [0, width) x [0, height), bottom row first, begin < end. A row belongs to the
// triangle when its centre line lies above the lowest vertex and not above the
// highest one; within a row the span runs from the left edge's column() to the
// right edge's column(), so left edges include centres on them and right edges
// do not. Degenerate triangles cover nothing.
template <class SpanFn>
void WalkTriangle(FixedPoint p0, FixedPoint p1, FixedPoint p2, int width, int height, SpanFn&& span) {
  if (p1.y < p0.y) std::swap(p0, p1);
  if (p2.y < p1.y) std::swap(p1, p2);
  if (p1.y < p0.y) std::swap(p0, p1);
  const FixedPoint lo = p0, mid = p1, hi = p2;
  const std::int64_t side = Cross(lo, hi, mid);
  if (side == 0) return;
  const bool midOnLeft = side > 0;

  const std::int64_t firstRow = std::max<std::int64_t>(FloorDiv(lo.y - kHalfPixel, kSubpixels) + 1, 0);
  const std::int64_t lastRow = std::min<std::int64_t>(FloorDiv(hi.y - kHalfPixel, kSubpixels), height - 1);
  if (firstRow > lastRow) return;
  const std::int64_t lastLowerRow = FloorDiv(mid.y - kHalfPixel, kSubpixels);

  EdgeWalker longEdge(lo, hi, firstRow);
  auto walk = [&](FixedPoint a, FixedPoint b, std::int64_t from, std::int64_t to) {
    if (from > to) return;
    EdgeWalker shortEdge(a, b, from);
    for (std::int64_t row = from; row <= to; ++row) {
      const std::int64_t left = midOnLeft ? shortEdge.column() : longEdge.column();
      const std::int64_t right = midOnLeft ? longEdge.column() : shortEdge.column();
      const std::int64_t begin = std::max<std::int64_t>(left, 0);
      const std::int64_t end = std::min<std::int64_t>(right, width);
      if (begin < end) span(static_cast<int>(row), static_cast<int>(begin), static_cast<int>(end));
      shortEdge.NextRow();
      longEdge.NextRow();
    }
  };
  walk(lo, mid, firstRow, std::min(lastLowerRow, lastRow));
  walk(mid, hi, std::max(lastLowerRow + 1, firstRow), lastRow);
}

// The pixels covered by at least one of a set of triangles, walked as merged
// spans. They are exactly the pixels that walking each triangle alone covers,
// but an edge that two triangles of a mesh share cancels out before the walk,
// so a mesh costs about as much as its outline.
class CoverageUnion {
 public:
  // Sizes the edge lookup for up to this many triangles.
  explicit CoverageUnion(std::size_t triangles);

  // Shared edges are recognised by their vertex indices.
  void Add(int i0, int i1, int i2, FixedPoint p0, FixedPoint p1, FixedPoint p2);

  // Calls span(row, begin, end) for every run of covered pixels inside
  // [0, width) x [0, height), rows from the bottom, runs from the left.
  template <class SpanFn>
  void ForEachSpan(int width, int height, SpanFn&& span) const;

 private:
  // A non-horizontal edge, lo below hi. On each pixel row, every pixel counts
  // the edges whose column() lies at or left of it, by weight: +1 for a left
  // edge of a triangle, -1 for a right edge. A pixel is covered where the sum
  // is positive; an edge shared by two triangles sums to weight 0.
  struct Edge {
    FixedPoint lo, hi;
    std::uint64_t key;
    int weight;
  };
  struct Pending {
    std::int64_t firstRow, lastRow;
    const Edge* edge;
  };
  struct Active {
    EdgeWalker walker;
    std::int64_t lastRow;
    int weight;
  };
  struct Crossing {
    std::int64_t column;
    int weight;
  };

  void AddEdge(int from, int to, FixedPoint a, FixedPoint b);
  std::vector<Pending> EdgesByFirstRow(int height) const;
  template <class SpanFn>
  static void SweepRow(std::int64_t row, const std::vector<Active>& active, int width,
                       std::vector<Crossing>& crossings, SpanFn& span);

  std::vector<Edge> edges_;
  std::vector<int> slots_;  // open-addressing table of indices into edges_, -1 when free
};

template <class SpanFn>
void CoverageUnion::ForEachSpan(int width, int height, SpanFn&& span) const {
  const std::vector<Pending> pending = EdgesByFirstRow(height);
  std::vector<Active> active;
  std::vector<Crossing> crossings;
  std::size_t next = 0;
  std::int64_t row = 0;
  while (next < pending.size() || !active.empty()) {
    if (active.empty()) row = pending[next].firstRow;
    for (; next < pending.size() && pending[next].firstRow == row; ++next) {
      const Edge& e = *pending[next].edge;
      active.push_back({EdgeWalker(e.lo, e.hi, row), pending[next].lastRow, e.weight});
    }
    if (active.size() == 2 && active[0].weight + active[1].weight == 0 &&
        (active[0].weight == 1 || active[0].weight == -1)) {
      // The usual row of a convex outline: one left and one right edge.
      const std::int64_t c0 = std::clamp<std::int64_t>(active[0].walker.column(), 0, width);
      const std::int64_t c1 = std::clamp<std::int64_t>(active[1].walker.column(), 0, width);
      const std::int64_t begin = active[0].weight > 0 ? c0 : c1, end = active[0].weight > 0 ? c1 : c0;
      if (begin < end) span(static_cast<int>(row), static_cast<int>(begin), static_cast<int>(end));
    } else {
      SweepRow(row, active, width, crossings, span);
    }
    for (std::size_t i = 0; i < active.size();) {
      if (active[i].lastRow == row) {
        active[i] = active.back();
        active.pop_back();
      } else {
        active[i++].walker.NextRow();
      }
    }
    ++row;
  }
}

template <class SpanFn>
void CoverageUnion::SweepRow(std::int64_t row, const std::vector<Active>& active, int width,
                             std::vector<Crossing>& crossings, SpanFn& span) {
  crossings.clear();
  for (const Active& a : active)
    crossings.push_back({std::clamp<std::int64_t>(a.walker.column(), 0, width), a.weight});
  // A handful of crossings a row: insertion sort.
  for (std::size_t i = 1; i < crossings.size(); ++i) {
    for (std::size_t j = i; j > 0 && crossings[j].column < crossings[j - 1].column; --j) {
      std::swap(crossings[j], crossings[j - 1]);
    }
  }
  int count = 0;
  std::int64_t begin = 0;
  for (std::size_t i = 0; i < crossings.size();) {
    const std::int64_t column = crossings[i].column;
    const bool wasCovered = count > 0;
    for (; i < crossings.size() && crossings[i].column == column; ++i) count += crossings[i].weight;
    const bool covered = count > 0;
    if (!wasCovered && covered) begin = column;
    if (wasCovered && !covered && begin < column) {
      span(static_cast<int>(row), static_cast<int>(begin), static_cast<int>(column));
    }
  }
}

}  // namespace bloom::raster
