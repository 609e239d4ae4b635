#pragma once
// Internal: a uniform grid of square cells over the particles, in rows, with
// the particles sorted by cell (a counting sort). The grid spans the
// particles' bounds; when a few drops fly far off it spans most of them and
// puts the rest in its border cells, which keeps neighbours neighbours.
// Queries visit particles in a fixed order: by row, by cell, by index.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace bloom {

class ParticleGrid {
 public:
  void Build(std::span<const Vec2> positions, float cell);
  float cell() const { return cell_; }

  // The particles' indices sorted by cell, and each particle's place there.
  std::span<const std::uint32_t> sorted() const { return sorted_; }
  std::span<const std::uint32_t> rank() const { return rank_; }

  // Places in sorted() of the particles in cells x0..x1 of row y (clamped to the grid).
  struct Range {
    std::uint32_t begin, end;
  };
  int CellX(float x) const;
  int CellY(float y) const;
  Range RowRange(int x0, int x1, int y) const {
    return {starts_[static_cast<size_t>(y) * width_ + x0], starts_[static_cast<size_t>(y) * width_ + x1 + 1]};
  }
  int width() const { return width_; }
  int height() const { return height_; }

  // Calls fn(index) for every particle in the cells that [lo, hi] overlaps.
  template <class Fn>
  void ForEachInBox(Vec2 lo, Vec2 hi, Fn&& fn) const {
    if (sorted_.empty()) return;
    const int x0 = CellX(lo.x), x1 = CellX(hi.x), y0 = CellY(lo.y), y1 = CellY(hi.y);
    for (int y = y0; y <= y1; ++y) {
      const Range r = RowRange(x0, x1, y);
      for (std::uint32_t k = r.begin; k < r.end; ++k) fn(static_cast<int>(sorted_[k]));
    }
  }

 private:
  float cell_ = 1, inverseCell_ = 1;
  float originX_ = 0, originY_ = 0;  // in cells
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> cellOf_, starts_, next_, sorted_, rank_;
};

}  // namespace bloom
