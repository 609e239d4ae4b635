#pragma once
// A water particle: marks its object as part of the level's water. On an
// object with a rigid body (a small dynamic circle) Box2D moves it; on one
// without, the scene's fluid (FluidWorld) does. The scene keeps a list of its
// enabled particles, which the water renderer draws and game code counts.

#include <span>
#include <vector>

#include "engine/core/component.h"

namespace bloom {

class Scene;
class LiquidParticleList;

class LiquidParticle : public Component {
 public:
  // The enabled particles of a scene, in no particular order.
  static std::span<LiquidParticle* const> EnabledIn(Scene& scene);

  // True the first time only: whatever takes the particle out of play (a
  // sink soaking it up) claims it here, so a particle touching two sinks, or
  // one sink's several shapes, in the same step counts once.
  bool TryAbsorb();
  bool absorbed() const { return absorbed_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class LiquidParticleList;
  friend class FluidWorld;
  bool absorbed_ = false;
  int fluidIndex_ = -1;  // index in the scene's fluid, while it moves the particle
  LiquidParticleList* list_ = nullptr;
  size_t slot_ = 0;
};

}  // namespace bloom
