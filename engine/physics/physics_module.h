#pragma once
// Joins physics to the frame: every scene gets a PhysicsWorld service, every
// fixed step advances the worlds of the active and persistent scenes, and a
// polygon collider added to an object that shows a sprite is traced from it.

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace bloom {

class PhysicsModule : public EngineModule {
 public:
  explicit PhysicsModule(const PhysicsSettings& settings = {}) : settings_(settings) {}

  const PhysicsSettings& settings() const { return settings_; }
  // Applies to every world, present and future.
  void SetIterations(int velocityIterations, int positionIterations);
  void SetGravity(Vec2 gravity);

  void OnSceneCreated(Scene& scene) override;
  void OnComponentsCreated(Scene& scene, const std::vector<Component*>& created) override;
  void FixedStep(float dt) override;

 private:
  PhysicsSettings settings_;
};

}  // namespace bloom
