#include "engine/liquid/internal/particle_grid.h"

#include <algorithm>

namespace bloom {

void ParticleGrid::Build(std::span<const Vec2> positions, float cell) {
  cell_ = cell;
  inverseCell_ = 1.0f / cell;
  count_ = static_cast<std::uint32_t>(positions.size());
  std::uint32_t buckets = 64;
  while (buckets < 2 * count_) buckets *= 2;
  mask_ = buckets - 1;
  cellX_.resize(count_);
  cellY_.resize(count_);
  starts_.assign(buckets + 1, 0);
  sorted_.resize(count_);
  for (std::uint32_t i = 0; i < count_; ++i) {
    // Far-flung or broken positions share the outermost cells instead of overflowing.
    constexpr float kLimit = 1e8f;
    const float x = std::clamp(positions[i].x * inverseCell_, -kLimit, kLimit);
    const float y = std::clamp(positions[i].y * inverseCell_, -kLimit, kLimit);
    cellX_[i] = std::isnan(x) ? 0 : static_cast<int>(std::floor(x));
    cellY_[i] = std::isnan(y) ? 0 : static_cast<int>(std::floor(y));
    ++starts_[Bucket(cellX_[i], cellY_[i]) + 1];
  }
  for (std::uint32_t b = 0; b < buckets; ++b) starts_[b + 1] += starts_[b];
  std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
  for (std::uint32_t i = 0; i < count_; ++i) sorted_[next[Bucket(cellX_[i], cellY_[i])]++] = i;
}

}  // namespace bloom
