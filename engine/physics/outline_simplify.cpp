#include "engine/physics/internal/outline_simplify.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

namespace bloom::outline {
namespace {

constexpr int kCellSize = 32;  // half pixels

std::int64_t Orientation(HalfPoint a, HalfPoint b, HalfPoint p) {
  return static_cast<std::int64_t>(b.x - a.x) * (p.y - a.y) -
         static_cast<std::int64_t>(b.y - a.y) * (p.x - a.x);
}

double DistanceSquaredToSegment(HalfPoint p, HalfPoint a, HalfPoint b) {
  const double abx = b.x - a.x, aby = b.y - a.y, apx = p.x - a.x, apy = p.y - a.y;
  const double length2 = abx * abx + aby * aby;
  double t = length2 > 0 ? (apx * abx + apy * aby) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = apx - t * abx, dy = apy - t * aby;
  return dx * dx + dy * dy;
}

bool OnSegment(HalfPoint p, HalfPoint a, HalfPoint b) {
  return Orientation(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

void AddWinding(HalfPoint a, HalfPoint b, HalfPoint p, int& winding) {
  if (a.y <= p.y) {
    if (b.y > p.y && Orientation(a, b, p) > 0) ++winding;
  } else if (b.y <= p.y && Orientation(a, b, p) < 0) {
    --winding;
  }
}

// Winding number of p around points[first..last] (indices modulo the size)
// closed by the shortcut from the last back to the first.
int SpanWinding(const std::vector<HalfPoint>& points, int first, int last, HalfPoint p) {
  const int n = static_cast<int>(points.size());
  int winding = 0;
  for (int k = first; k < last; ++k) AddWinding(points[k % n], points[(k + 1) % n], p, winding);
  AddWinding(points[last % n], points[first], p, winding);
  return winding;
}

}  // namespace

void OutlineSimplifier::Prepare(std::span<const Contour* const> outlines, int width, int height,
                                std::span<const PointBox> near) {
  outlines_.assign(outlines.begin(), outlines.end());
  // The cells cover the picture, or only the part of it near the outlines
  // to simplify, where all their shortcuts lie.
  PointBox grid{{0, 0}, {2 * width, 2 * height}};
  if (!near.empty()) {
    PointBox around = near.front();
    for (const PointBox& box : near) {
      around.low = {std::min(around.low.x, box.low.x), std::min(around.low.y, box.low.y)};
      around.high = {std::max(around.high.x, box.high.x), std::max(around.high.y, box.high.y)};
    }
    grid = {{std::max(grid.low.x, around.low.x), std::max(grid.low.y, around.low.y)},
            {std::max(std::min(grid.high.x, around.high.x), grid.low.x),
             std::max(std::min(grid.high.y, around.high.y), grid.low.y)}};
  }
  origin_ = grid.low;
  columns_ = (grid.high.x - grid.low.x) / kCellSize + 1;
  rows_ = (grid.high.y - grid.low.y) / kCellSize + 1;
  const std::size_t cells = static_cast<std::size_t>(columns_) * rows_;
  // The cells that meet a box of `near`; their points are kept, the others'
  // lie too far from every outline to simplify to matter.
  auto cellRange = [this](const PointBox& box) {
    return std::array<int, 4>{std::clamp((box.low.x - origin_.x) / kCellSize, 0, columns_ - 1),
                              std::clamp((box.low.y - origin_.y) / kCellSize, 0, rows_ - 1),
                              std::clamp((box.high.x - origin_.x) / kCellSize, 0, columns_ - 1),
                              std::clamp((box.high.y - origin_.y) / kCellSize, 0, rows_ - 1)};
  };
  cellWanted_.assign(cells, near.empty() ? 1 : 0);
  for (const PointBox& box : near) {
    if (box.high.x < grid.low.x || box.high.y < grid.low.y || box.low.x > grid.high.x ||
        box.low.y > grid.high.y)
      continue;
    const auto [x0, y0, x1, y1] = cellRange(box);
    for (int row = y0; row <= y1; ++row)
      std::fill_n(cellWanted_.begin() + row * columns_ + x0, x1 - x0 + 1, 1);
  }
  auto inGrid = [&](HalfPoint p) {
    return grid.low.x <= p.x && p.x <= grid.high.x && grid.low.y <= p.y && p.y <= grid.high.y;
  };
  auto cellOf = [this](HalfPoint p) {
    return ((p.y - origin_.y) / kCellSize) * columns_ + (p.x - origin_.x) / kCellSize;
  };
  auto chunkWanted = [&](const PointBox& box) {
    if (near.empty()) return true;
    if (box.high.x < grid.low.x || box.high.y < grid.low.y || box.low.x > grid.high.x ||
        box.low.y > grid.high.y)
      return false;
    const auto [x0, y0, x1, y1] = cellRange(box);
    for (int row = y0; row <= y1; ++row)
      for (int column = x0; column <= x1; ++column)
        if (cellWanted_[row * columns_ + column]) return true;
    return false;
  };
  // Calls visit(outline, index, cell) for every point kept, chunk by chunk.
  auto forEachKept = [&](auto visit) {
    for (int o = 0; o < static_cast<int>(outlines_.size()); ++o) {
      const Contour& outline = *outlines_[o];
      const int n = static_cast<int>(outline.points.size());
      for (std::size_t c = 0; c < outline.chunks.size(); ++c) {
        if (!chunkWanted(outline.chunks[c])) continue;
        const int first = static_cast<int>(c * Contour::kChunkPoints);
        const int end = std::min(n, first + static_cast<int>(Contour::kChunkPoints));
        for (int i = first; i < end; ++i) {
          const HalfPoint p = outline.points[i];
          if (!inGrid(p)) continue;
          const int cell = cellOf(p);
          if (cellWanted_[cell]) visit(o, i, cell);
        }
      }
    }
  };
  cellBegin_.assign(cells + 1, 0);
  forEachKept([&](int, int, int cell) { ++cellBegin_[cell + 1]; });
  for (std::size_t i = 1; i < cellBegin_.size(); ++i) cellBegin_[i] += cellBegin_[i - 1];
  entries_.resize(cellBegin_.back());
  std::vector<int> fill(cellBegin_.begin(), cellBegin_.end() - 1);
  forEachKept([&](int o, int i, int cell) { entries_[fill[cell]++] = {o, i}; });
}

// The shortcut from point `first` to point `last` (which may equal the size:
// the first point again) is clear when no outline point outside the span lies
// on it or in the area between it and the span. Such a point lies within the
// tolerance of the shortcut, so only the cells along it are searched.
bool OutlineSimplifier::ShortcutIsClear(int outline, int first, int last, double tolerance) const {
  const auto& points = outlines_[outline]->points;
  const int n = static_cast<int>(points.size());
  const HalfPoint a = points[first], b = points[last % n];
  const double tolerance2 = tolerance * tolerance;
  const int rowLow =
      std::max(0, static_cast<int>(std::floor((std::min(a.y, b.y) - tolerance - origin_.y) / kCellSize)));
  const int rowHigh = std::min(
      rows_ - 1, static_cast<int>(std::floor((std::max(a.y, b.y) + tolerance - origin_.y) / kCellSize)));
  for (int row = rowLow; row <= rowHigh; ++row) {
    // The part of the shortcut within reach of this row of cells.
    const double slabLow = origin_.y + row * kCellSize - tolerance;
    const double slabHigh = origin_.y + (row + 1) * kCellSize + tolerance;
    double t0 = 0, t1 = 1;
    if (a.y == b.y) {
      if (a.y < slabLow || a.y > slabHigh) continue;
    } else {
      t0 = (slabLow - a.y) / (b.y - a.y);
      t1 = (slabHigh - a.y) / (b.y - a.y);
      if (t0 > t1) std::swap(t0, t1);
      t0 = std::max(t0, 0.0);
      t1 = std::min(t1, 1.0);
      if (t0 > t1) continue;
    }
    const double x0 = a.x + t0 * (b.x - a.x), x1 = a.x + t1 * (b.x - a.x);
    const int columnLow =
        std::max(0, static_cast<int>(std::floor((std::min(x0, x1) - tolerance - origin_.x) / kCellSize)));
    const int columnHigh = std::min(
        columns_ - 1, static_cast<int>(std::floor((std::max(x0, x1) + tolerance - origin_.x) / kCellSize)));
    for (int column = columnLow; column <= columnHigh; ++column) {
      const int cell = row * columns_ + column;
      for (int e = cellBegin_[cell]; e < cellBegin_[cell + 1]; ++e) {
        const Entry entry = entries_[e];
        if (entry.outline == outline &&
            ((first <= entry.index && entry.index <= last) || (entry.index == 0 && last == n))) {
          continue;
        }
        const HalfPoint p = outlines_[entry.outline]->points[entry.index];
        if (DistanceSquaredToSegment(p, a, b) > tolerance2) continue;
        if (OnSegment(p, a, b) || SpanWinding(points, first, last, p) != 0) return false;
      }
    }
  }
  return true;
}

std::vector<HalfPoint> OutlineSimplifier::Simplify(int outline, double tolerance,
                                                   const EarlierSimplification* earlier,
                                                   SimplifyRecord* record) const {
  const Contour& contour = *outlines_[outline];
  const auto& points = contour.points;
  const int n = static_cast<int>(points.size());
  if (record) *record = {};
  if (n <= 3) return points;
  // A sliver keeps its body: the tolerance is at most its mean half width.
  double perimeter = 0;
  for (int i = 0; i < n; ++i) {
    const double dx = points[(i + 1) % n].x - points[i].x, dy = points[(i + 1) % n].y - points[i].y;
    perimeter += std::sqrt(dx * dx + dy * dy);
  }
  tolerance = std::min(tolerance, std::abs(static_cast<double>(contour.twiceArea)) / (2 * perimeter));
  const double tolerance2 = tolerance * tolerance;
  if (record) record->tolerance = tolerance;
  if (earlier && (!earlier->record || earlier->record->tolerance != tolerance)) earlier = nullptr;

  auto farthest = [&](int first, int last) {
    const HalfPoint a = points[first], b = points[last % n];
    std::pair<int, double> best{first + 1, -1.0};
    for (int k = first + 1; k < last; ++k) {
      const double d = DistanceSquaredToSegment(points[k], a, b);
      if (d > best.second) best = {k, d};
    }
    return best;
  };
  auto boxOf = [&](int first, int last) {
    PointBox box{points[first], points[first]};
    for (int k = first + 1; k <= last; ++k) {
      const HalfPoint p = points[k % n];
      box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y)};
      box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y)};
    }
    return box;
  };

  // The earlier decision on the same span of the same points, if any: the
  // span lies among the first points that stayed, or among the last ones
  // (with the first point again), or the outline did not change.
  const bool unchanged = earlier && earlier->earlierCount == n && earlier->prefix + earlier->suffix >= n;
  auto earlierSpan = [&](int first, int last) -> const SimplifyRecord::Span* {
    int shift;
    if (unchanged || last < earlier->prefix) {
      shift = 0;
    } else if (first >= n - earlier->suffix) {
      shift = earlier->earlierCount - n;
    } else {
      return nullptr;
    }
    const int from = first + shift, to = last + shift;
    const auto& spans = earlier->record->spans;
    const auto at =
        std::lower_bound(spans.begin(), spans.end(), std::pair{from, to}, [](const auto& span, auto key) {
          return span.first != key.first ? span.first < key.first : span.last > key.second;
        });
    return at != spans.end() && at->first == from && at->last == to ? &*at : nullptr;
  };
  // A moved point within twice the tolerance of the box (and so within the
  // tolerance of a shortcut inside it) could change what its neighbours say.
  const int margin = static_cast<int>(std::ceil(2 * tolerance)) + 1;
  auto nearMoved = [&](const PointBox& box) {
    return std::any_of(earlier->moved.begin(), earlier->moved.end(), [&](const PointBox& m) {
      return m.low.x - margin <= box.high.x && box.low.x <= m.high.x + margin &&
             m.low.y - margin <= box.high.y && box.low.y <= m.high.y + margin;
    });
  };

  std::vector<char> keep(n + 1, 0);
  std::vector<std::pair<int, int>> spans;
  // Spans are taken in order, each before the spans inside it, so the
  // decisions are recorded in the order the record keeps them.
  auto refine = [&](int first, int last, bool recorded) {
    spans.push_back({first, last});
    while (!spans.empty()) {
      const auto [i, j] = spans.back();
      spans.pop_back();
      if (j - i < 2) continue;
      const SimplifyRecord::Span* before = earlier && recorded ? earlierSpan(i, j) : nullptr;
      if (before && !nearMoved(before->box)) {
        // Every decision inside the span holds: they are taken over whole.
        const int shift = i - before->first;
        const auto& old = earlier->record->spans;
        for (auto it = old.begin() + (before - old.data()); it != old.begin() + before->end; ++it) {
          if (!it->taken) keep[it->farthest + shift] = 1;
          if (record) {
            SimplifyRecord::Span span = *it;
            span.first += shift;
            span.last += shift;
            span.farthest += shift;
            record->spans.push_back(span);
          }
        }
        continue;
      }
      SimplifyRecord::Span span{i, j, 0, false, false, {}, 0};
      if (before) {
        span.farthest = before->farthest + i - before->first;
        span.asked = before->asked;
        span.box = before->box;
      } else {
        const auto [k, d] = farthest(i, j);
        span.farthest = k;
        span.asked = d <= tolerance2;
        span.box = boxOf(i, j);
      }
      span.taken = span.asked && ShortcutIsClear(outline, i, j, tolerance);
      if (record && recorded) record->spans.push_back(span);
      if (span.taken) continue;
      keep[span.farthest] = 1;
      spans.push_back({span.farthest, j});
      spans.push_back({i, span.farthest});
    }
  };

  int split = 1;
  std::int64_t splitDistance = -1;
  for (int k = 1; k < n; ++k) {
    const std::int64_t dx = points[k].x - points[0].x, dy = points[k].y - points[0].y;
    if (dx * dx + dy * dy > splitDistance) {
      splitDistance = dx * dx + dy * dy;
      split = k;
    }
  }
  keep[0] = keep[split] = keep[n] = 1;
  refine(0, split, true);
  refine(split, n, true);
  if (record) {
    // Where each span's decisions end: just past those of the spans inside it.
    auto& made = record->spans;
    for (int q = static_cast<int>(made.size()) - 1; q >= 0; --q) {
      int end = q + 1;
      while (end < static_cast<int>(made.size()) && made[end].first >= made[q].first &&
             made[end].last <= made[q].last)
        end = made[end].end;
      made[q].end = end;
    }
  }
  if (std::count(keep.begin(), keep.end() - 1, 1) < 3) {
    // Both sides fell onto one segment (a sliver thinner than the tolerance):
    // keep the widest point of each side so the sliver keeps its body.
    for (const auto& [first, last] : {std::pair{0, split}, std::pair{split, n}}) {
      if (last - first < 2) continue;
      const int k = farthest(first, last).first;
      keep[k] = 1;
      refine(first, k, false);
      refine(k, last, false);
    }
  }

  std::vector<HalfPoint> kept;
  for (int k = 0; k < n; ++k) {
    if (keep[k]) kept.push_back(points[k]);
  }
  std::int64_t twiceArea = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const HalfPoint a = kept[i], b = kept[(i + 1) % kept.size()];
    twiceArea += static_cast<std::int64_t>(a.x) * b.y - static_cast<std::int64_t>(b.x) * a.y;
  }
  // A result that turned over is not a fair likeness: keep the outline whole.
  if (twiceArea == 0 || (twiceArea < 0) != contour.IsHole()) return points;
  return kept;
}

}  // namespace bloom::outline
