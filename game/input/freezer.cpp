#include "game/input/freezer.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/liquid/fluid_world.h"
#include "engine/physics/physics_world.h"
#include "game/play/signals.h"

namespace game {

void Freezer::Start() {
  if (!signalBus) {
    bloom::log::Error("Freezer: the scene has no signal bus (is a GameInstaller in the scene?)");
    return;
  }
  signalBus->Subscribe<InputDownSignal>(*this, [this] { OnTouchDown(); });
  signalBus->Subscribe<InputUpSignal>(*this, [this] { OnTouchUp(); });
}

void Freezer::UpdateFreezeObjects() {
  freezeObjects_.emplace();
  const bloom::PhysicsWorld* world = bloom::PhysicsWorld::Of(gameObject());
  if (!world) return;
  for (bloom::Rigidbody2D* body : world->rigidbodies()) freezeObjects_->push_back({body, body->bodyType()});
}

void Freezer::OnTouchDown() {
  // A press that never got its release (the input was locked) left its bodies
  // static; this press records them as they are now.
  UpdateFreezeObjects();
  for (const FreezeObject& frozen : *freezeObjects_)
    if (bloom::Rigidbody2D* body = frozen.rigidBody.get()) body->SetBodyType(bloom::RigidbodyType2D::Static);
  // The drops the fluid moves are physics bodies too.
  if (bloom::FluidWorld* fluid = bloom::FluidWorld::Of(gameObject().scene())) {
    fluidWasFrozen_ = fluid->frozen();
    fluid->SetFrozen(true);
  }
}

void Freezer::OnTouchUp() {
  if (!freezeObjects_) return;
  for (const FreezeObject& frozen : *freezeObjects_)
    if (bloom::Rigidbody2D* body = frozen.rigidBody.get()) body->SetBodyType(frozen.rigidbodyType);
  if (bloom::FluidWorld* fluid = bloom::FluidWorld::Of(gameObject().scene()))
    fluid->SetFrozen(fluidWasFrozen_);
}

}  // namespace game
