/*
 * Sorts particles into a uniform grid with a counting sort, so that particles of one cell lie side
 * by side. Build takes the grid's origin and size from the particles' extent, numbers each
 * particle's cell through CellX and CellY, then turns the counts into offsets. Cell c owns sorted_
 * from starts_[c] up to, but not including, starts_[c + 1], and rank_ leads from a particle index
 * back to its place in sorted_. Positions beyond the grid fall into its border cells.
 */
#include "engine/liquid/internal/particle_grid.h"

#include <algorithm>
#include <cmath>

namespace bloom {
namespace {

// More cells than this, and the grid spans the middle 98% of the particles instead.
constexpr std::int64_t kMaxCells = 1 << 21;

// NaN and infinity count as 0: one of them would spoil the extent, and casting it to int is
// undefined.
float Clean(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

int ParticleGrid::CellX(float x) const {
  // The origin is counted in cells, not world units: with cell 0.5 and originX_ -4, x = -1.3 gives
  // floor(-2.6 + 4) = 1. Clamping comes before the cast, so a far-off position cannot overflow the
  // int.
  const float c = std::floor(Clean(x) * inverseCell_ - originX_);
  return static_cast<int>(std::clamp(c, 0.0f, static_cast<float>(width_ - 1)));
}

int ParticleGrid::CellY(float y) const {
  const float c = std::floor(Clean(y) * inverseCell_ - originY_);
  return static_cast<int>(std::clamp(c, 0.0f, static_cast<float>(height_ - 1)));
}

void ParticleGrid::Build(std::span<const Vec2> positions, float cell) {
  cell_ = cell;
  inverseCell_ = 1.0f / cell;
  const size_t n = positions.size();
  sorted_.resize(n);
  rank_.resize(n);
  cellOf_.resize(n);
  if (n == 0) {
    // Without particles there is still one valid, empty cell: both of its offsets are 0.
    width_ = height_ = 1;
    starts_.assign(2, 0);
    return;
  }
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (Vec2 p : positions) {
    const float x = Clean(p.x), y = Clean(p.y);
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  auto cellsOver = [&](float x0, float x1, float y0, float y1) {
    return (static_cast<std::int64_t>(std::floor(x1 * inverseCell_) - std::floor(x0 * inverseCell_)) + 1) *
           (static_cast<std::int64_t>(std::floor(y1 * inverseCell_) - std::floor(y0 * inverseCell_)) + 1);
  };
  if (cellsOver(minX, maxX, minY, maxY) > kMaxCells) {
    std::vector<float> xs(n), ys(n);
    for (size_t i = 0; i < n; ++i) xs[i] = Clean(positions[i].x), ys[i] = Clean(positions[i].y);
    // 250 particles give ranks 2 and 247; below 100 particles nothing is trimmed.
    const size_t lo = n / 100, hi = n - 1 - n / 100;
    auto pick = [](std::vector<float>& v, size_t k) {
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
      return v[k];
    };
    minX = pick(xs, lo), maxX = pick(xs, hi), minY = pick(ys, lo), maxY = pick(ys, hi);
    // Still too wide (drops spread over a huge area): a square of the largest allowed size on the middle.
    const float side = std::sqrt(static_cast<float>(kMaxCells)) * cell * 0.9f;
    if (maxX - minX > side) minX = 0.5f * (minX + maxX) - 0.5f * side, maxX = minX + side;
    if (maxY - minY > side) minY = 0.5f * (minY + maxY) - 0.5f * side, maxY = minY + side;
  }
  originX_ = std::floor(minX * inverseCell_);
  originY_ = std::floor(minY * inverseCell_);
  width_ = static_cast<int>(std::floor(maxX * inverseCell_) - originX_) + 1;
  height_ = static_cast<int>(std::floor(maxY * inverseCell_) - originY_) + 1;
  starts_.assign(static_cast<size_t>(width_) * height_ + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    cellOf_[i] = static_cast<std::uint32_t>(CellY(positions[i].y) * width_ + CellX(positions[i].x));
    // Counting one slot higher makes the running sum below yield starts: counts 2, 0, 3 become 0,
    // 2, 2, 5.
    ++starts_[cellOf_[i] + 1];
  }
  for (size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
  // The fill advances these cursors, so it works on a copy and leaves starts_ intact. Going
  // through i upwards keeps particles of a cell in index order.
  next_.assign(starts_.begin(), starts_.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    const std::uint32_t k = next_[cellOf_[i]]++;
    sorted_[k] = static_cast<std::uint32_t>(i);
    rank_[i] = k;
  }
}

}  // namespace bloom
