#pragma once
// Internal: a uniform grid of square cells over the particles, stored as a
// hash table sorted by cell (a counting sort), so that its size follows the
// number of particles and not the area they cover. Queries visit particles
// in a fixed order.

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace bloom {

class ParticleGrid {
 public:
  void Build(std::span<const Vec2> positions, float cell);
  float cell() const { return cell_; }

  // Calls fn(index) for every particle in the cells that [lo, hi] overlaps.
  template <class Fn>
  void ForEachInBox(Vec2 lo, Vec2 hi, Fn&& fn) const {
    if (count_ == 0) return;
    const int x0 = CellOf(lo.x), y0 = CellOf(lo.y), x1 = CellOf(hi.x), y1 = CellOf(hi.y);
    // A huge box: every particle (the cells of the table are fewer).
    if (static_cast<std::int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<std::int64_t>(starts_.size())) {
      for (std::uint32_t i = 0; i < count_; ++i)
        if (cellX_[i] >= x0 && cellX_[i] <= x1 && cellY_[i] >= y0 && cellY_[i] <= y1) fn(static_cast<int>(i));
      return;
    }
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const std::uint32_t bucket = Bucket(x, y);
        for (std::uint32_t k = starts_[bucket]; k < starts_[bucket + 1]; ++k) {
          const std::uint32_t i = sorted_[k];
          if (cellX_[i] == x && cellY_[i] == y) fn(static_cast<int>(i));
        }
      }
  }

  int CellOf(float v) const { return static_cast<int>(std::floor(v * inverseCell_)); }

 private:
  std::uint32_t Bucket(int x, int y) const {
    return (static_cast<std::uint32_t>(x) * 92837111u ^ static_cast<std::uint32_t>(y) * 689287499u) & mask_;
  }

  float cell_ = 1, inverseCell_ = 1;
  std::uint32_t count_ = 0, mask_ = 0;
  std::vector<int> cellX_, cellY_;
  std::vector<std::uint32_t> starts_, sorted_;
};

}  // namespace bloom
