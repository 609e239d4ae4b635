/*
 * Keeps a body's settings in component fields and passes them on to a Box2D body while one exists.
 * OnEnable checks the loaded numbers and adds the body to the world; OnDisable saves its motion
 * and removes it. In between, the motion getters read the live body, and without one they fall
 * back to the stored fields. Angular velocity is in degrees here and in radians in Box2D, so it is
 * converted at each crossing. The mass getters first let the world build queued shapes.
 */
#include "engine/physics/rigidbody2d.h"

#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/internal/physics_world_impl.h"

namespace bloom {

namespace {

// The counter is shared by the whole process and atomic, so bodies constructed on different
// threads still get distinct indices.
std::uint64_t NextCreationIndex() {
  static std::atomic<std::uint64_t> next{0};
  return next++;
}

// A number outside the enum ends up as a dynamic body.
b2BodyType ToB2(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

// The flag is one for the whole process, not one per object: after the first warning, other bodies
// without a world stay silent.
void WarnNoWorld(const GameObject& object) {
  static bool warned = false;
  if (warned) return;
  warned = true;
  log::Warning("Rigidbody2D on '" + object.path() + "': the scene has no physics world (no PhysicsModule)");
}

// Bad numbers are refused with a warning; the setting keeps its value.
bool Accept(float value, bool mustBeNonNegative, const char* what, const GameObject& object) {
  // Infinity would pass a plain check for value >= 0, hence the finite test. A value of -0.5 is
  // refused as drag but accepted as gravity scale.
  if (std::isfinite(value) && (!mustBeNonNegative || value >= 0)) return true;
  log::Warning("Rigidbody2D on '" + object.path() + "': " + what + " " + std::to_string(value) + " refused");
  return false;
}

}  // namespace

Rigidbody2D::Rigidbody2D() : creationIndex_(NextCreationIndex()), state_(std::make_unique<BodyState>()) {}
// The header only forward declares BodyState, and unique_ptr needs the complete type to delete it,
// so the destructor is defined here.
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::Reflect(Reflector& r) {
  r("bodyType", bodyType_);
  r("drag", drag_);
  r("angularDrag", angularDrag_);
  r("gravityScale", gravityScale_);
  r("constraints", constraints_);
  r("collisionDetection", collisionDetection_);
  r("autoCenterOfMass", autoCenterOfMass_);
  r("centerOfMass", centerOfMass_);
}

void Rigidbody2D::OnEnable() {
  PhysicsWorld* world = PhysicsWorld::Of(gameObject());
  if (!world) {
    WarnNoWorld(gameObject());
    return;
  }
  // Content may have loaded bad numbers: fall back to the defaults.
  if (!Accept(drag_, true, "drag", gameObject())) drag_ = 0;
  if (!Accept(angularDrag_, true, "angular drag", gameObject())) angularDrag_ = 0.05f;
  if (!Accept(gravityScale_, false, "gravity scale", gameObject())) gravityScale_ = 1;
  // Comes after the checks, so the world sees only finite damping and gravity values.
  world->impl().AddBody(*this);
}

void Rigidbody2D::OnDisable() {
  if (!state_->world) return;
  // Keep the motion for when the body comes back; a static body already keeps it.
  if (bodyType_ != RigidbodyType2D::Static) {
    // Has to be read before RemoveBody takes the body out of the world.
    velocity_ = FromB2(state_->body->GetLinearVelocity());
    angularVelocity_ = state_->body->GetAngularVelocity() * kRadToDeg;
  }
  state_->world->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == bodyType_) return;
  const RigidbodyType2D previous = bodyType_;
  bodyType_ = type;
  b2Body* body = state_->body;
  if (!body) return;
  PhysicsWorld::Impl& world = *state_->world;
  if (type == RigidbodyType2D::Static) {
    // Saved before SetType, because Box2D zeroes the velocities of a body that becomes static.
    velocity_ = FromB2(body->GetLinearVelocity());
    angularVelocity_ = body->GetAngularVelocity() * kRadToDeg;
  }
  // Whatever rests on the body must notice that it moves, or stops moving.
  world.WakeNeighbours(*body, nullptr);
  {
    // SetType destroys the body's contacts. The inner scope limits the Rebuild cause to those, so
    // contacts that end later are not marked with it.
    ScopedEndCause changing(world.contacts, ContactEndCause::Rebuild);
    body->SetType(ToB2(type));
  }
  // SetType makes Box2D recompute the mass from the fixtures, which would lose a centre of mass
  // set by hand.
  world.UpdateMass(*this);
  if (previous == RigidbodyType2D::Static) {
    // Restored after the mass is settled: when the centre of mass of a spinning body shifts, Box2D
    // adjusts its linear velocity.
    body->SetLinearVelocity(ToB2(velocity_));
    body->SetAngularVelocity(angularVelocity_ * kDegToRad);
  }
  if (type != RigidbodyType2D::Static) body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
  SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

Vec2 Rigidbody2D::velocity() const {
  if (!state_->body) return velocity_;
  // The kept motion stays hidden meanwhile: a body moving at (3, 0) reports (0, 0) while static
  // and (3, 0) again once made dynamic.
  if (bodyType_ == RigidbodyType2D::Static) return {};
  return FromB2(state_->body->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
  // A static body does not move; it keeps the motion it had before it stopped.
  if (bodyType_ == RigidbodyType2D::Static) return;
  if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) {
    log::Warning("Rigidbody2D on '" + gameObject().path() + "': a velocity that is not a number refused");
    return;
  }
  // With a body, the field is left as it is; OnDisable and a switch to static copy the live
  // velocity into it.
  if (state_->body)
    state_->body->SetLinearVelocity(ToB2(velocity));
  else
    velocity_ = velocity;
}

float Rigidbody2D::angularVelocity() const {
  if (!state_->body) return angularVelocity_;
  if (bodyType_ == RigidbodyType2D::Static) return 0;
  return state_->body->GetAngularVelocity() * kRadToDeg;
}

// Negative values are allowed and turn the body clockwise.
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (bodyType_ == RigidbodyType2D::Static) return;
  if (!Accept(degreesPerSecond, false, "angular velocity", gameObject())) return;
  if (state_->body)
    state_->body->SetAngularVelocity(degreesPerSecond * kDegToRad);
  else
    angularVelocity_ = degreesPerSecond;
}

void Rigidbody2D::SetDrag(float drag) {
  if (!Accept(drag, true, "drag", gameObject())) return;
  drag_ = drag;
  if (state_->body) state_->body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float angularDrag) {
  if (!Accept(angularDrag, true, "angular drag", gameObject())) return;
  angularDrag_ = angularDrag;
  if (state_->body) state_->body->SetAngularDamping(angularDrag);
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (!Accept(scale, false, "gravity scale", gameObject())) return;
  gravityScale_ = scale;
  if (state_->body) state_->body->SetGravityScale(scale);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D constraints) {
  constraints_ = constraints;
  if (!state_->body) return;
  // FreezeAll counts as well, since 7 & 4 is 4.
  const bool fixed = HasConstraint(constraints, RigidbodyConstraints2D::FreezeRotation);
  // Changes to the position flags alone, such as FreezePositionX to FreezePosition, end here and
  // leave the mass data untouched.
  if (state_->body->IsFixedRotation() == fixed) return;
  state_->body->SetFixedRotation(fixed);
  // SetFixedRotation also recomputes the mass from the fixtures, so a centre set by hand must be
  // applied again.
  state_->world->UpdateMass(*this);
}

void Rigidbody2D::SetCollisionDetection(CollisionDetectionMode2D mode) {
  collisionDetection_ = mode;
  if (state_->body) state_->body->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

float Rigidbody2D::mass() const {
  if (!state_->body) return 0;
  // Shapes may still be waiting to be built; without this the mass would leave them out.
  state_->world->BuildQueued();
  return state_->body->GetMass();
}

Vec2 Rigidbody2D::centerOfMass() const {
  if (!autoCenterOfMass_) return centerOfMass_;
  if (!state_->body) return {};
  state_->world->BuildQueued();
  const Vec3 scale = transform().lossyScale();
  const b2Vec2 c = state_->body->GetLocalCenter();
  // Fixtures are built with the object's scale applied, so Box2D's centre is divided by it: 3 at
  // scale 2 gives 1.5. An axis scaled to zero gives 0 instead of a division by zero.
  return {scale.x != 0 ? c.x / scale.x : 0, scale.y != 0 ? c.y / scale.y : 0};
}

void Rigidbody2D::SetCenterOfMass(Vec2 local) {
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) {
    log::Warning("Rigidbody2D on '" + gameObject().path() +
                 "': a centre of mass that is not a number refused");
    return;
  }
  autoCenterOfMass_ = false;
  centerOfMass_ = local;
  if (state_->body) state_->world->UpdateMass(*this);
}

void Rigidbody2D::ResetCenterOfMass() {
  autoCenterOfMass_ = true;
  if (state_->body) state_->world->UpdateMass(*this);
}

float Rigidbody2D::inertia() const {
  if (!state_->body) return 0;
  state_->world->BuildQueued();
  const b2Body& body = *state_->body;
  // Box2D's GetInertia is about the body's origin; the parallel axis theorem moves it to the
  // centre of mass. Inertia 12, mass 2 and centre (1, 2) give 12 - 2 * 5 = 2.
  return body.GetInertia() - body.GetMass() * b2Dot(body.GetLocalCenter(), body.GetLocalCenter());
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
  // Without a body there are no masses to average, so the object's position is used.
  if (!state_->body) return transform().position().xy();
  return FromB2(state_->body->GetWorldCenter());
}

void Rigidbody2D::ApplyImpulse(Vec2 impulse, Vec2 worldPoint) {
  if (!state_->body || state_->body->GetType() != b2_dynamicBody) return;
  // A single NaN would spread into the body's velocity and from there into its position.
  if (!std::isfinite(impulse.x) || !std::isfinite(impulse.y)) return;
  // The last argument wakes a sleeping body; Box2D ignores impulses on one that stays asleep.
  state_->body->ApplyLinearImpulse(ToB2(impulse), ToB2(worldPoint), true);
}

Vec2 Rigidbody2D::position() const {
  if (state_->body) return FromB2(state_->body->GetPosition());
  return transform().position().xy();
}

float Rigidbody2D::rotationDegrees() const {
  if (state_->body) return state_->body->GetAngle() * kRadToDeg;
  return transform().eulerZDegrees();
}

bool Rigidbody2D::isSleeping() const { return state_->body && !state_->body->IsAwake(); }

}  // namespace bloom
