/*
 * Holds the physics settings for all scenes and passes engine events on to the PhysicsWorld of
 * each scene. Changes go both to the stored settings, from which later worlds are built, and to
 * the worlds that already exist.
 */
#include "engine/physics/physics_module.h"

#include "engine/physics/polygon_collider2d.h"

namespace bloom {

void PhysicsModule::SetIterations(int velocityIterations, int positionIterations) {
  settings_.velocityIterations = velocityIterations;
  settings_.positionIterations = positionIterations;
  Engine::Current().ForEachScene([&](Scene& scene) {
    // A scene without a world is skipped. The module keeps the counts as given, while each world
    // raises its own to at least 1.
    if (auto* world = scene.FindService<PhysicsWorld>())
      world->SetIterations(velocityIterations, positionIterations);
  });
}

void PhysicsModule::SetGravity(Vec2 gravity) {
  settings_.gravity = gravity;
  Engine::Current().ForEachScene([&](Scene& scene) {
    if (auto* world = scene.FindService<PhysicsWorld>()) world->SetGravity(gravity);
  });
}

void PhysicsModule::OnSceneCreated(Scene& scene) { scene.AddService<PhysicsWorld>(settings_); }

void PhysicsModule::OnComponentsCreated(Scene&, const std::vector<Component*>& created) {
  // Traced at once, so that the paths are there as soon as the collider is.
  for (Component* c : created)
    if (auto* polygon = dynamic_cast<PolygonCollider2D*>(c)) polygon->TraceSpriteIfNoPaths();
}

void PhysicsModule::FixedStep(float dt) {
  Engine::Current().ForEachScene([dt](Scene& scene) {
    if (auto* world = scene.FindService<PhysicsWorld>()) world->Step(dt);
  });
}

}  // namespace bloom
