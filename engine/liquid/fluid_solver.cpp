#include "engine/liquid/internal/fluid_solver.h"

#include <algorithm>
#include <cmath>

namespace bloom {
namespace {

constexpr int kWallSamples = 64;
constexpr float kMaxCompression = 0.5f;

}  // namespace

FluidSolver::FluidSolver(const FluidSettings& settings) : settings_(settings) {
  settings_.substeps = std::max(1, settings_.substeps);
  settings_.iterations = std::max(1, settings_.iterations);
  h_ = settings_.kernelRadius;
  h2_ = h_ * h_;
  poly6_ = 4.0f / (kPi * std::pow(h_, 8.0f));
  spiky_ = -30.0f / (kPi * std::pow(h_, 5.0f));
  // Rest density: what a drop feels inside a hexagonal packing at the rest
  // spacing. The mass is chosen so that it reads 1.
  const float s = settings_.restSpacing;
  const int reach = static_cast<int>(std::ceil(h_ / s)) + 1;
  float sum = 0;
  for (int j = -2 * reach; j <= 2 * reach; ++j)
    for (int i = -2 * reach; i <= 2 * reach; ++i) {
      const Vec2 p{(static_cast<float>(i) + 0.5f * static_cast<float>(j & 1)) * s,
                   static_cast<float>(j) * s * 0.8660254f};
      const float r2 = p.LengthSquared();
      if (r2 < h2_) sum += Kernel(r2);
    }
  mass_ = 1.0f / sum;
  // A wall as rows of particles at the rest packing beyond its surface, the
  // first half a row deep, each row's kernel sum taken along its length.
  const float row = s * 0.8660254f;
  wallTable_.resize(kWallSamples + 1);
  for (int k = 0; k <= kWallSamples; ++k) {
    const float d = h_ * static_cast<float>(k) / kWallSamples;
    float w = 0;
    for (float y = d + 0.5f * row; y < h_; y += row) {
      const float reach = std::sqrt(h2_ - y * y);
      constexpr int kSteps = 32;
      float line = 0;
      for (int i = 0; i < kSteps; ++i) {
        const float x = -reach + (static_cast<float>(i) + 0.5f) * (2 * reach / kSteps);
        line += Kernel(x * x + y * y);
      }
      w += line * (2 * reach / kSteps) / s;
    }
    wallTable_[k] = w * mass_;
  }
}

float FluidSolver::WallDensity(float d, float& slope) const {
  const float step = h_ / kWallSamples;
  const float t = std::clamp(d, 0.0f, h_) / step;
  const int k = std::min(static_cast<int>(t), kWallSamples - 1);
  // Inside the wall it pushes as hard as at its surface.
  slope = d >= h_ ? 0.0f : (wallTable_[k + 1] - wallTable_[k]) / step;
  return wallTable_[k] + (wallTable_[k + 1] - wallTable_[k]) * (t - static_cast<float>(k));
}

float FluidSolver::Kernel(float r2) const {
  const float d = h2_ - r2;
  return d > 0 ? poly6_ * d * d * d : 0.0f;
}

float FluidSolver::KernelGradient(float r) const {
  const float d = h_ - r;
  return d > 0 ? spiky_ * d * d : 0.0f;
}

int FluidSolver::Add(Vec2 position, Vec2 velocity) {
  position_.push_back(position);
  velocity_.push_back(velocity);
  return static_cast<int>(position_.size()) - 1;
}

void FluidSolver::RemoveSwap(int index) {
  position_[index] = position_.back();
  velocity_[index] = velocity_.back();
  position_.pop_back();
  velocity_.pop_back();
}

void FluidSolver::Step(float dt, Vec2 gravity, FluidBoundary& boundary) {
  if (position_.empty() || !(dt > 0)) return;
  const float sub = dt / static_cast<float>(settings_.substeps);
  for (int s = 0; s < settings_.substeps; ++s) Substep(sub, gravity, boundary);
  grid_.Build(position_, h_);
}

void FluidSolver::Substep(float dt, Vec2 gravity, FluidBoundary& boundary) {
  const size_t n = position_.size();
  predicted_.resize(n);
  const float maxSpeed = settings_.maxSpeed;
  for (size_t i = 0; i < n; ++i) {
    Vec2 v = velocity_[i] + gravity * dt;
    const float speed2 = v.LengthSquared();
    if (speed2 > maxSpeed * maxSpeed) v = v * (maxSpeed / std::sqrt(speed2));
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = {};
    velocity_[i] = v;
    predicted_[i] = position_[i] + v * dt;
  }
  boundary.Sweep(position_, predicted_);
  grid_.Build(predicted_, h_);
  walls_.clear();
  boundary.BeginSubstep(*this, dt, walls_);
  const auto rank = grid_.rank();
  for (WallContact& w : walls_) w.particle = static_cast<int>(rank[w.particle]);
  std::sort(walls_.begin(), walls_.end(), [](const WallContact& a, const WallContact& b) {
    return a.particle != b.particle ? a.particle < b.particle : a.wall < b.wall;
  });
  Gather(predicted_, sortedPosition_);
  FindNeighbours();
  for (int it = 0; it < settings_.iterations; ++it) {
    Relax(boundary);
    Scatter(sortedPosition_, predicted_);
    boundary.Project(*this, predicted_);
    Gather(predicted_, sortedPosition_);
  }
  const float inverseDt = 1.0f / dt;
  for (size_t i = 0; i < n; ++i) velocity_[i] = (predicted_[i] - position_[i]) * inverseDt;
  ApplyViscosity();
  position_.swap(predicted_);
}

void FluidSolver::Gather(std::span<const Vec2> from, std::vector<Vec2>& to) const {
  const auto sorted = grid_.sorted();
  to.resize(sorted.size());
  for (size_t k = 0; k < sorted.size(); ++k) to[k] = from[sorted[k]];
}

void FluidSolver::Scatter(std::span<const Vec2> from, std::vector<Vec2>& to) const {
  const auto sorted = grid_.sorted();
  for (size_t k = 0; k < sorted.size(); ++k) to[sorted[k]] = from[k];
}

// Each pair of neighbours once, from the particle with the lower sorted
// place: the rest of its own cell and the next cell of its row, and the three
// cells of the row above, are each one run of sorted particles with higher places.
void FluidSolver::FindNeighbours() {
  const size_t n = sortedPosition_.size();
  sortedX_.resize(n);
  sortedY_.resize(n);
  for (size_t k = 0; k < n; ++k) sortedX_[k] = sortedPosition_[k].x, sortedY_[k] = sortedPosition_[k].y;
  neighbourStart_.assign(n + 1, 0);
  neighbours_.clear();
  const int width = grid_.width(), height = grid_.height();
  auto keepNear = [&](std::uint32_t begin, std::uint32_t end, float px, float py) {
    const size_t at = neighbours_.size();
    neighbours_.resize(at + (end - begin));
    int* out = neighbours_.data() + at;
    size_t kept = 0;
    // Room for every candidate, then a branch-free keep of the near ones.
    for (std::uint32_t m = begin; m < end; ++m) {
      const float dx = sortedX_[m] - px, dy = sortedY_[m] - py;
      out[kept] = static_cast<int>(m);
      kept += dx * dx + dy * dy < h2_;
    }
    neighbours_.resize(at + kept);
  };
  for (size_t k = 0; k < n; ++k) {
    const float px = sortedX_[k], py = sortedY_[k];
    const int cx = grid_.CellX(px), cy = grid_.CellY(py);
    const int x0 = std::max(cx - 1, 0), x1 = std::min(cx + 1, width - 1);
    keepNear(static_cast<std::uint32_t>(k) + 1, grid_.RowRange(cx, x1, cy).end, px, py);
    if (cy + 1 < height) {
      const ParticleGrid::Range above = grid_.RowRange(x0, x1, cy + 1);
      keepNear(above.begin, above.end, px, py);
    }
    neighbourStart_[k + 1] = static_cast<int>(neighbours_.size());
  }
}

// One Jacobi sweep of the density constraints: each particle's density over
// rest density, clamped below at 1 so that a free surface does not pull
// particles together, is driven back to 1 by moving it and its neighbours
// along the constraint's gradient. Each pair is worked out once, for both.
void FluidSolver::Relax(FluidBoundary& boundary) {
  const size_t n = sortedPosition_.size();
  lambda_.resize(n);
  density_.assign(n, Kernel(0));
  gradientSelf_.assign(n, Vec2{});
  gradientSum_.assign(n, 0.0f);
  correction_.assign(n, Vec2{});
  wallGradient_.resize(walls_.size());
  pairGradient_.resize(neighbours_.size());
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p = sortedPosition_[i];
    for (int k = neighbourStart_[i]; k < neighbourStart_[i + 1]; ++k) {
      const int j = neighbours_[k];
      const Vec2 d = p - sortedPosition_[j];
      const float r2 = d.LengthSquared();
      const float w = Kernel(r2);
      const float r = std::sqrt(r2);
      // The gradient's size over the distance, kept for the second sweep.
      const float g = r > 1e-6f ? mass_ * KernelGradient(r) / r : 0.0f;
      pairGradient_[k] = g;
      density_[i] += w;
      density_[j] += w;
      gradientSelf_[i] += d * g;
      gradientSelf_[j] -= d * g;
      gradientSum_[i] += r2 * g * g;
      gradientSum_[j] += r2 * g * g;
    }
  }
  wallDensity_.assign(n, 0.0f);
  for (size_t w = 0; w < walls_.size(); ++w) {
    const int i = walls_[w].particle;
    Vec2 normal;
    const float d = boundary.WallDistance(walls_[w].wall, sortedPosition_[i], normal);
    float slope;
    wallDensity_[i] += WallDensity(d, slope);
    wallGradient_[w] = normal * slope;
    gradientSelf_[i] += wallGradient_[w];
  }
  for (size_t i = 0; i < n; ++i) {
    const float rho = density_[i] * mass_ + wallDensity_[i];
    // Bounded above too: a particle crushed into a corner must not fling its neighbours.
    const float c = std::clamp(rho - 1.0f, 0.0f, kMaxCompression);
    lambda_[i] = -c / (gradientSum_[i] + gradientSelf_[i].LengthSquared() + settings_.relaxation);
  }
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p = sortedPosition_[i];
    for (int k = neighbourStart_[i]; k < neighbourStart_[i + 1]; ++k) {
      const int j = neighbours_[k];
      const Vec2 d = p - sortedPosition_[j];
      if (pairGradient_[k] == 0) {
        if (d.LengthSquared() >= h2_) continue;
        // Two particles on one spot: part them, opposite ways along a direction fixed by the pair.
        const float a = static_cast<float>((i * 7 + static_cast<size_t>(j) * 13) % 16) * (kPi / 8);
        const Vec2 away = Vec2{std::cos(a), std::sin(a)} * (0.01f * settings_.restSpacing);
        correction_[i] += away;
        correction_[j] -= away;
        continue;
      }
      const Vec2 move = d * ((lambda_[i] + lambda_[j]) * pairGradient_[k]);
      correction_[i] += move;
      correction_[j] -= move;
    }
  }
  // The wall mirrors the particle's own pressure back at it.
  for (size_t w = 0; w < walls_.size(); ++w) {
    const int i = walls_[w].particle;
    const Vec2 push = wallGradient_[w] * (2 * lambda_[i]);
    if (push.LengthSquared() > 0)
      correction_[i] += push * boundary.ShareWallPush(walls_[w].wall, sortedPosition_[i], push);
  }
  const float maxMove = maxCorrection();
  for (size_t i = 0; i < n; ++i) {
    Vec2 move = correction_[i];
    const float length2 = move.LengthSquared();
    if (length2 > maxMove * maxMove) move = move * (maxMove / std::sqrt(length2));
    sortedPosition_[i] += move;
  }
}

// XSPH: each particle takes a share of the velocity differences to its
// neighbours, which damps the noise of the position corrections.
void FluidSolver::ApplyViscosity() {
  if (settings_.viscosity <= 0) return;
  Gather(velocity_, sortedVelocity_);
  const size_t n = sortedPosition_.size();
  velocityScratch_.assign(n, Vec2{});
  const float share = settings_.viscosity * mass_;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p = sortedPosition_[i], v = sortedVelocity_[i];
    for (int k = neighbourStart_[i]; k < neighbourStart_[i + 1]; ++k) {
      const int j = neighbours_[k];
      const Vec2 dv = (sortedVelocity_[j] - v) * Kernel((p - sortedPosition_[j]).LengthSquared());
      velocityScratch_[i] += dv;
      velocityScratch_[j] -= dv;
    }
  }
  for (size_t i = 0; i < n; ++i) velocityScratch_[i] = sortedVelocity_[i] + velocityScratch_[i] * share;
  Scatter(velocityScratch_, velocity_);
}

}  // namespace bloom
