#pragma once
// The particle fluid of a scene: moves every water drop (LiquidParticle)
// whose object has no rigid body of its own. It steps right after each
// physics step of the scene's PhysicsWorld: drops flow, collide with the
// static solids through a distance field and with bodies directly (moving
// bodies push the water, the water pushes light dynamic bodies back),
// their first touch of a collider is delivered as a contact start to both
// sides, and their positions are written back to their objects.

#include <memory>

#include "engine/core/math.h"
#include "engine/liquid/fluid_settings.h"

namespace bloom {

class Scene;
class LiquidParticle;

class FluidWorld {
 public:
  explicit FluidWorld(Scene& scene);
  ~FluidWorld();
  FluidWorld(const FluidWorld&) = delete;
  FluidWorld& operator=(const FluidWorld&) = delete;

  // The scene's fluid, or nullptr before its first drop joined.
  static FluidWorld* Of(Scene& scene);
  // The scene's fluid, made on first use.
  static FluidWorld& In(Scene& scene);

  const FluidSettings& settings() const;

  // While frozen the water stands still: no motion, no new touches. Drops
  // keep their velocity for when it thaws.
  bool frozen() const;
  void SetFrozen(bool frozen);

  int dropCount() const;
  Vec2 VelocityOf(const LiquidParticle& particle) const;
  void SetVelocityOf(const LiquidParticle& particle, Vec2 velocity);
  // How many times the static solids' distance field was drawn, whole or in part.
  int fieldRebuilds() const;
  // Signed distance from a point to the static solids as the water sees them
  // (band-limited; for checks and tools).
  float StaticSolidDistance(Vec2 point) const;

  // The liquid particle joins or leaves (its OnEnable and OnDisable).
  void Add(LiquidParticle& particle);
  void Remove(LiquidParticle& particle);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace bloom
