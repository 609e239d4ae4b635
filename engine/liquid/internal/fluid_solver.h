#pragma once
// Internal: a position-based fluid (density constraints relaxed by Jacobi
// iterations) over particles in fixed index order. What the water meets is
// the boundary's business: it stops fast particles at solids and pushes
// particles out of them after every iteration. Single-threaded, and the same
// input gives the same output bit for bit.

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/liquid/fluid_settings.h"
#include "engine/liquid/internal/particle_grid.h"

namespace bloom {

class FluidSolver;

// A particle near a wall that takes part in its density: a moving body, so
// that the water's pressure reaches it (buoyancy) and pushes it.
struct WallContact {
  int particle;
  int wall;
};

class FluidBoundary {
 public:
  virtual ~FluidBoundary() = default;
  // A new substep of `dt`, the grid built over the predicted positions: list
  // the particles within the kernel radius of a wall, by particle.
  virtual void BeginSubstep(FluidSolver& /*solver*/, float /*dt*/, std::vector<WallContact>& /*walls*/) {}
  // Signed distance from p to the wall and its outward normal.
  virtual float WallDistance(int /*wall*/, Vec2 /*p*/, Vec2& /*normal*/) { return 1e30f; }
  // The wall's pressure would move the particle at p by `move`; the wall
  // takes its share of it and returns the share the particle keeps.
  virtual float ShareWallPush(int /*wall*/, Vec2 /*p*/, Vec2 /*move*/) { return 1; }
  // Shortens the moves from `from` to `to` that would pass into a solid.
  virtual void Sweep(std::span<const Vec2> from, std::span<Vec2> to) = 0;
  // Moves particles that lie in a solid, or nearer to it than their radius, out.
  virtual void Project(FluidSolver& solver, std::span<Vec2> positions) = 0;
};

class FluidSolver {
 public:
  explicit FluidSolver(const FluidSettings& settings = {});

  const FluidSettings& settings() const { return settings_; }
  size_t size() const { return position_.size(); }
  // Index of the new particle: the last one.
  int Add(Vec2 position, Vec2 velocity = {});
  // The last particle takes the removed one's index.
  void RemoveSwap(int index);
  void SetPosition(int index, Vec2 position) { position_[index] = position; }
  void SetVelocity(int index, Vec2 velocity) { velocity_[index] = velocity; }
  std::span<const Vec2> positions() const { return position_; }
  std::span<const Vec2> velocities() const { return velocity_; }
  // The most an iteration moves a particle by its neighbours' pressure.
  float maxCorrection() const { return 0.5f * settings_.restSpacing; }

  void Step(float dt, Vec2 gravity, FluidBoundary& boundary);

  // Over the positions after the last step (or substep, while stepping).
  const ParticleGrid& grid() const { return grid_; }

 private:
  void Substep(float dt, Vec2 gravity, FluidBoundary& boundary);
  void FindNeighbours();
  void Gather(std::span<const Vec2> from, std::vector<Vec2>& to) const;
  void Scatter(std::span<const Vec2> from, std::vector<Vec2>& to) const;
  void Relax(FluidBoundary& boundary);
  void ApplyViscosity();
  float Kernel(float r2) const;
  float KernelGradient(float r) const;  // d/dr of the gradient kernel (negative)
  // Density a wall at distance d adds, as if rows of particles filled it, and its slope in d.
  float WallDensity(float d, float& slope) const;

  FluidSettings settings_;
  float h_, h2_, poly6_, spiky_;
  float mass_ = 1;  // makes the rest density 1
  std::vector<Vec2> position_, velocity_;
  std::vector<Vec2> predicted_;
  // Scratch, per particle in the grid's cell order: neighbours lie near in memory.
  std::vector<Vec2> sortedPosition_, sortedVelocity_, correction_, velocityScratch_;
  std::vector<float> lambda_, density_, wallDensity_, gradientSum_, sortedX_, sortedY_;
  std::vector<Vec2> gradientSelf_;
  std::vector<float> pairGradient_;  // per neighbour pair, this iteration
  std::vector<int> neighbourStart_, neighbours_;
  std::vector<WallContact> walls_;
  std::vector<Vec2> wallGradient_;  // per wall contact, this iteration
  std::vector<float> wallTable_;    // wall density by distance, over [0, h]
  ParticleGrid grid_;
};

}  // namespace bloom
