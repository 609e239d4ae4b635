/*
 * Keeps one scene's Box2D world in line with its rigid bodies, colliders and transforms. Adding a
 * body or collider only queues colliders; Step builds their fixtures before it simulates. Step
 * then corrects the result, writes poses back to the transforms and tells contact handlers and
 * listeners last, when no loop over the bodies is running. The state kept on each rigid body and
 * collider points at the other and at Box2D objects, so both sides must be updated together.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/internal/physics_world_impl.h"
#include "engine/physics/rigidbody2d.h"

namespace bloom {

namespace {

// Positions match when less than 1e-6 units apart (1e-12 is that distance squared). The angle
// difference is first wrapped to within half a turn, so a body at 2 * pi matches a transform at 0.
bool SamePose(const b2Body& body, Vec2 position, float angle) {
  const b2Vec2 p = body.GetPosition();
  const float dx = p.x - position.x, dy = p.y - position.y;
  return dx * dx + dy * dy < 1e-12f && std::fabs(std::remainder(body.GetAngle() - angle, 2 * kPi)) < 1e-6f;
}

// The collider's local space in the frame of the body that carries it.
ShapeFrame FrameOf(const Collider2D& collider, const Rigidbody2D* rigidbody) {
  const Transform& t = collider.transform();
  const Vec3 scale = t.lossyScale();
  ShapeFrame frame;
  frame.scale = {scale.x, scale.y};
  // Without a rigid body, or on the body's own object, the collider sits at the body's origin and
  // only the scale matters.
  if (!rigidbody || &rigidbody->gameObject() == &collider.gameObject()) return frame;
  Vec2 position, bodyPosition;
  float angle, bodyAngle;
  WorldPose(t, position, angle);
  WorldPose(rigidbody->transform(), bodyPosition, bodyAngle);
  const Vec2 d = position - bodyPosition;
  // Turns the world offset back by the body's angle. With the body at (2, 0) turned 90 degrees and
  // the collider at (2, 3), d is (0, 3) and the frame position becomes (3, 0).
  const float c = std::cos(-bodyAngle), s = std::sin(-bodyAngle);
  frame.position = {c * d.x - s * d.y, s * d.x + c * d.y};
  frame.angle = std::remainder(angle - bodyAngle, 2 * kPi);
  return frame;
}

std::string Describe(const Collider2D& collider) {
  const std::string& kind = collider.kindName();
  return (kind.empty() ? std::string("Collider2D") : kind) + " on '" + collider.gameObject().path() + "'";
}

}  // namespace

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

void WorldPose(const Transform& transform, Vec2& position, float& angle) {
  position = transform.position().xy();
  angle = transform.angleZ();
}

// ---- PhysicsWorld -----------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const GameObject& object) {
  return object.scene().FindService<PhysicsWorld>();
}

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }

void PhysicsWorld::SetGravity(Vec2 gravity) {
  impl_->settings.gravity = gravity;
  impl_->world.SetGravity(ToB2(gravity));
}

// Counts below 1 are raised to 1, so a request for 0 still runs one pass. The next Step reads the
// new values.
void PhysicsWorld::SetIterations(int velocityIterations, int positionIterations) {
  impl_->settings.velocityIterations = std::max(1, velocityIterations);
  impl_->settings.positionIterations = std::max(1, positionIterations);
}

void PhysicsWorld::SetStaticPolygonShapes(StaticPolygonShapes shapes) {
  impl_->settings.staticPolygonShapes = shapes;
}

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }

// RemoveBody leaves null entries until the next CompactLists, so the copy skips them.
std::vector<Rigidbody2D*> PhysicsWorld::rigidbodies() const {
  std::vector<Rigidbody2D*> out;
  out.reserve(impl_->bodies.size());
  for (Rigidbody2D* r : impl_->bodies)
    if (r) out.push_back(r);
  return out;
}

std::vector<Collider2D*> PhysicsWorld::colliders() const {
  std::vector<Collider2D*> out;
  out.reserve(impl_->colliders.size());
  for (Collider2D* c : impl_->colliders)
    if (c) out.push_back(c);
  return out;
}

void PhysicsWorld::AddStepListener(std::weak_ptr<PhysicsStepListener> listener) {
  impl_->stepListeners.push_back(std::move(listener));
}

// ---- Impl: membership ---------------------------------------------------------

PhysicsWorld::Impl::Impl(const PhysicsSettings& s) : settings(s), world(ToB2(s.gravity)) {
  world.SetContactListener(&contacts);
  world.SetAllowSleeping(true);
}

void PhysicsWorld::Impl::AddBody(Rigidbody2D& rigidbody) {
  BodyState& state = rigidbody.physicsState();
  Vec2 position;
  float angle;
  WorldPose(rigidbody.transform(), position, angle);
  b2BodyDef def;
  def.type = rigidbody.bodyType() == RigidbodyType2D::Dynamic     ? b2_dynamicBody
             : rigidbody.bodyType() == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                  : b2_staticBody;
  def.position = ToB2(position);
  def.angle = angle;
  if (def.type != b2_staticBody) {
    def.linearVelocity = ToB2(rigidbody.velocity());
    // The component's angular velocity is in degrees, Box2D's in radians.
    def.angularVelocity = rigidbody.angularVelocity() * kDegToRad;
  }
  def.linearDamping = rigidbody.drag();
  def.angularDamping = rigidbody.angularDrag();
  def.gravityScale = rigidbody.gravityScale();
  def.fixedRotation = HasConstraint(rigidbody.constraints(), RigidbodyConstraints2D::FreezeRotation);
  def.bullet = rigidbody.collisionDetection() == CollisionDetectionMode2D::Continuous;
  // The raw address leads from the Box2D body back to its component, so the component must not
  // move in memory while the body exists.
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rigidbody);
  state.body = world.CreateBody(&def);
  state.world = this;

  // Gaps must go first, because the search below reads creationIndex through the entries it meets.
  // The list stays sorted by that index: with 3, 7 and 9 present, a body 5 that is enabled again
  // goes in before 7.
  CompactLists();
  auto at =
      std::upper_bound(bodies.begin(), bodies.end(), rigidbody.creationIndex(),
                       [](std::uint64_t index, const Rigidbody2D* r) { return index < r->creationIndex(); });
  bodies.insert(at, &rigidbody);
  // Colliders on this object and below it may now belong to this body instead of a static one or
  // none, so they are built again.
  QueueTree(rigidbody.gameObject());
}

// Clears every pointer to the Box2D body and its fixtures, since destroying the body frees them
// all. Expects the body to be in this world, as state.body is used without a null check.
void PhysicsWorld::Impl::RemoveBody(Rigidbody2D& rigidbody) {
  BodyState& state = rigidbody.physicsState();
  // The colliders lose their fixtures with the body; they find their new place before the next step.
  for (Collider2D* c : state.colliders) {
    ColliderState& cs = c->physicsState();
    cs.fixtures.clear();
    cs.body = nullptr;
    cs.rigidbody = nullptr;
    if (cs.world == this) Queue(*c);
  }
  state.colliders.clear();
  // Must come before DestroyBody, which takes the contact list with it. Sleeping bodies that
  // rested on this one would otherwise have no reason to fall.
  WakeNeighbours(*state.body, nullptr);
  world.DestroyBody(state.body);
  state.body = nullptr;
  state.world = nullptr;
  auto it = std::find(bodies.begin(), bodies.end(), &rigidbody);
  if (it != bodies.end()) {
    *it = nullptr;
    bodiesHaveGaps = true;
  }
}

void PhysicsWorld::Impl::AddCollider(Collider2D& collider) {
  ColliderState& state = collider.physicsState();
  state.world = this;
  // A new id each time: a collider enabled again starts its contacts anew.
  state.id = nextColliderId++;
  // The slot is the collider's index in the list, which lets RemoveCollider find it without a
  // search.
  state.slot = static_cast<int>(colliders.size());
  colliders.push_back(&collider);
  Queue(collider);
}

void PhysicsWorld::Impl::RemoveCollider(Collider2D& collider) {
  ColliderState& state = collider.physicsState();
  DropFixtures(collider, false);
  if (state.slot >= 0 && state.slot < static_cast<int>(colliders.size()) &&
      colliders[state.slot] == &collider) {
    colliders[state.slot] = nullptr;
    collidersHaveGaps = true;
  }
  state.slot = -1;
  // The queue entry itself stays behind; BuildQueued passes over it because this flag is off.
  state.queued = false;
  state.world = nullptr;
}

void PhysicsWorld::Impl::Queue(Collider2D& collider) {
  ColliderState& state = collider.physicsState();
  if (state.queued) return;
  state.queued = true;
  queue.emplace_back(&collider);
}

void PhysicsWorld::Impl::QueueTree(GameObject& object) {
  std::vector<Collider2D*> found;
  object.CollectInChildren(found, false);
  for (Collider2D* c : found)
    if (c->physicsState().world == this) Queue(*c);
}

void PhysicsWorld::Impl::CompactLists() {
  if (bodiesHaveGaps) {
    bodies.erase(std::remove(bodies.begin(), bodies.end(), nullptr), bodies.end());
    bodiesHaveGaps = false;
  }
  if (collidersHaveGaps) {
    colliders.erase(std::remove(colliders.begin(), colliders.end(), nullptr), colliders.end());
    // Closing gaps shifts the later entries, so slots are numbered anew: in [A, null, C], C moves
    // from slot 2 to slot 1.
    for (size_t i = 0; i < colliders.size(); ++i) colliders[i]->physicsState().slot = static_cast<int>(i);
    collidersHaveGaps = false;
  }
}

// ---- Impl: fixtures -------------------------------------------------------------

void PhysicsWorld::Impl::BuildQueued() {
  if (queue.empty()) return;
  // The queue is moved out first, so a collider queued during a build lands in the fresh queue and
  // does not disturb this loop. One removed and added again can be listed twice; the first Build
  // clears its flag and the second entry is skipped.
  std::vector<Handle<Collider2D>> pending = std::move(queue);
  queue.clear();
  for (auto& h : pending) {
    Collider2D* c = h.get();
    if (c && c->physicsState().queued && c->physicsState().world == this) Build(*c);
  }
}

// Builds the collider's fixtures from scratch on the nearest rigid body at or above it, or on a
// static body of its own. When that rigid body is not in this world, the collider is left with no
// fixtures until AddBody queues it again.
void PhysicsWorld::Impl::Build(Collider2D& collider) {
  ColliderState& state = collider.physicsState();
  state.queued = false;
  Rigidbody2D* owner = collider.gameObject().GetComponentInParent<Rigidbody2D>();
  {
    // Contacts that end while the old fixtures go are marked as ended by a rebuild, not by a real
    // parting. The scope covers the drop alone.
    ScopedEndCause rebuilding(contacts, ContactEndCause::Rebuild);
    DropFixtures(collider, owner == nullptr);
  }
  b2Body* body = nullptr;
  if (owner) {
    BodyState& bodyState = owner->physicsState();
    // A disabled rigid body keeps its colliders out of the world with it.
    if (!owner->isActiveAndEnabled() || bodyState.world != this) return;
    body = bodyState.body;
    state.rigidbody = owner;
    bodyState.colliders.push_back(&collider);
  } else {
    Vec2 position;
    float angle;
    WorldPose(collider.transform(), position, angle);
    // A collider that stays without a rigid body keeps its static body through DropFixtures. One
    // that has just left a rigid body had its pointer cleared there and gets a new body here.
    if (!state.body) {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = ToB2(position);
      def.angle = angle;
      state.body = world.CreateBody(&def);
      state.ownsBody = true;
    } else if (!SamePose(*state.body, position, angle)) {
      state.body->SetTransform(ToB2(position), angle);
    }
    body = state.body;
  }
  state.body = body;
  state.frame = FrameOf(collider, owner);
  FixtureMaterial material{collider.density(), collider.friction(), collider.bounciness(),
                           collider.isTrigger(), reinterpret_cast<std::uintptr_t>(&collider)};
  StaticPolygonShapes polygons = owner ? StaticPolygonShapes::ConvexPieces : settings.staticPolygonShapes;
  ShapeBuilder builder(*body, state.frame, material, polygons, Describe(collider), state.fixtures);
  collider.BuildShapes(builder);
  ++state.revision;
  // New fixtures change the mass, and a sleeping body must wake to react to its new shape.
  if (owner) {
    UpdateMass(*owner);
    body->SetAwake(true);
  }
}

// Takes the collider's fixtures out of Box2D. On a rigid body it also leaves that body's list;
// otherwise keepOwnBody decides whether its static body survives for reuse. Does nothing when the
// collider has no body.
void PhysicsWorld::Impl::DropFixtures(Collider2D& collider, bool keepOwnBody) {
  ColliderState& state = collider.physicsState();
  if (!state.body) return;
  ++state.revision;
  // Runs while the contacts still exist. On a body of its own every contact is the collider's; on
  // a shared body only the neighbours of this collider are woken.
  WakeNeighbours(*state.body, state.ownsBody ? nullptr : &collider);
  if (state.rigidbody) {
    BodyState& bodyState = state.rigidbody->physicsState();
    auto& list = bodyState.colliders;
    list.erase(std::remove(list.begin(), list.end(), &collider), list.end());
    for (b2Fixture* f : state.fixtures) state.body->DestroyFixture(f);
    // Box2D recomputes the mass from the remaining fixtures when one is destroyed, which loses a
    // centre of mass set by hand, so it is applied again.
    UpdateMass(*state.rigidbody);
    state.rigidbody = nullptr;
    state.body = nullptr;
  } else if (keepOwnBody) {
    for (b2Fixture* f : state.fixtures) state.body->DestroyFixture(f);
  } else {
    world.DestroyBody(state.body);
    state.body = nullptr;
    state.ownsBody = false;
  }
  state.fixtures.clear();
}

// Wakes the bodies at the other end of this body's contacts. With `only` given, contacts made by
// other colliders on the same body are passed over, told apart by the collider address in the
// fixture's user data.
void PhysicsWorld::Impl::WakeNeighbours(b2Body& body, const Collider2D* only) {
  const auto owner = reinterpret_cast<std::uintptr_t>(only);
  for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) {
    if (only) {
      b2Contact* c = e->contact;
      // Either fixture of a contact may be the one on this body, so the side is looked up.
      b2Fixture* mine = c->GetFixtureA()->GetBody() == &body ? c->GetFixtureA() : c->GetFixtureB();
      if (mine->GetUserData().pointer != owner) continue;
    }
    e->other->SetAwake(true);
  }
}

void PhysicsWorld::Impl::UpdateMass(Rigidbody2D& rigidbody) {
  b2Body* body = rigidbody.physicsState().body;
  if (!body) return;
  body->ResetMassData();
  // Box2D's own centre stands when it is wanted, and bodies that are not dynamic take no mass
  // data.
  if (rigidbody.autoCenterOfMass() || body->GetType() != b2_dynamicBody) return;
  b2MassData mass;
  body->GetMassData(&mass);
  const Vec3 scale = rigidbody.transform().lossyScale();
  const Vec2 local = rigidbody.centerOfMass();
  const b2Vec2 center(local.x * scale.x, local.y * scale.y);
  // Keep the inertia about the centre; Box2D takes it about the body origin.
  const float inertiaAboutCenter = mass.I - mass.mass * b2Dot(mass.center, mass.center);
  // With mass 2, old centre (1, 0) and mass.I of 5, the inertia about the centre is 5 - 2 * 1 = 3.
  // For a new centre (0, 2) the value handed over is 3 + 2 * 4 = 11.
  mass.center = center;
  mass.I = inertiaAboutCenter + mass.mass * b2Dot(center, center);
  body->SetMassData(&mass);
}

// ---- Impl: stepping --------------------------------------------------------------

namespace {

// The position axes a moving body keeps still; none for static bodies.
struct FrozenAxes {
  bool x = false, y = false;
};

// Needs a rigid body that is in a world, since its Box2D body is read without a null check.
FrozenAxes FrozenAxesOf(Rigidbody2D& r) {
  if (r.physicsState().body->GetType() == b2_staticBody) return {};
  const RigidbodyConstraints2D k = r.constraints();
  return {HasConstraint(k, RigidbodyConstraints2D::FreezePositionX),
          HasConstraint(k, RigidbodyConstraints2D::FreezePositionY)};
}

}  // namespace

// The order matters: transforms moved by code come in before frozen positions are noted, and all
// corrections are made before poses are written back. Handlers run after that, so they see the new
// poses and may add or remove objects.
void PhysicsWorld::Impl::Step(float dt) {
  CompactLists();
  SyncMovedTransforms();
  HoldFrozenAxes();
  // Box2D sweeps either every moving body against static ground or none. Only
  // continuous bodies ask for it: sweeping hundreds of water drops makes the
  // step 1.4 to 3.4 times as slow. The ground guard catches what matters.
  world.SetContinuousPhysics(std::any_of(bodies.begin(), bodies.end(), [](const Rigidbody2D* r) {
    return r && r->collisionDetection() == CollisionDetectionMode2D::Continuous;
  }));
  const bool guard = settings.stopBodiesEnteringGround;
  if (guard) {
    movingBodies.clear();
    // Bodies held still along an axis are left alone: the guard would move them along it.
    for (Rigidbody2D* r : bodies) {
      if (!r) continue;
      const auto [x, y] = FrozenAxesOf(*r);
      if (!x && !y) movingBodies.push_back(r->physicsState().body);
    }
    // Centres are noted right before the step, after code has moved the bodies, so the guard
    // compares only the motion of this step.
    groundGuard.NoteCentres(movingBodies);
  }
  world.Step(dt, settings.velocityIterations, settings.positionIterations);
  if (guard) groundGuard.PutBackEntered(world);
  ReleaseFrozenAxes();
  WritePosesBack();
  contacts.ExpireSuspended();
  DeliverContactStarts();
  NotifyStepListeners(dt);
}

void PhysicsWorld::Impl::NotifyStepListeners(float dt) {
  std::erase_if(stepListeners, [](const auto& l) { return l.expired(); });
  // A copy: a listener may add another one while it is told.
  const auto listeners = stepListeners;
  // Locking keeps a listener alive during its own call, and one destroyed by an earlier listener
  // is skipped. One added meanwhile is first told after the next step.
  for (const auto& weak : listeners)
    if (auto listener = weak.lock()) listener->AfterPhysicsStep(dt);
}

// Carries transforms changed by code into Box2D: bodies first, then colliders, then every queued
// build, including those queued since the last step.
void PhysicsWorld::Impl::SyncMovedTransforms() {
  std::vector<Transform*> moved;
  for (Rigidbody2D* r : bodies) {
    if (!r) continue;
    Transform& t = r->transform();
    if (!t.changedByCode()) continue;
    moved.push_back(&t);
    b2Body* body = r->physicsState().body;
    Vec2 position;
    float angle;
    WorldPose(t, position, angle);
    // A changed transform need not have a new pose, for example when only its scale changed; a
    // sleeping body is then left asleep.
    if (SamePose(*body, position, angle)) continue;
    body->SetTransform(ToB2(position), angle);
    body->SetAwake(true);
    WakeNeighbours(*body, nullptr);
  }
  for (Collider2D* c : colliders) {
    if (!c) continue;
    Transform& t = c->transform();
    if (!t.changedByCode()) continue;
    moved.push_back(&t);
    ColliderState& state = c->physicsState();
    // Already waiting for Build, which reads the transform itself.
    if (state.queued) continue;
    Rigidbody2D* owner = c->gameObject().GetComponentInParent<Rigidbody2D>();
    // Re-parented under another body (or none), or moved or scaled relative to its body.
    if (owner != state.rigidbody || !state.body || !FrameOf(*c, owner).NearlyEquals(state.frame)) {
      Queue(*c);
      continue;
    }
    // Static ground that only moved or turned keeps its fixtures and has its body shifted.
    // Neighbours at the old place are woken so that they notice their support is gone.
    if (state.ownsBody) {
      Vec2 position;
      float angle;
      WorldPose(t, position, angle);
      if (SamePose(*state.body, position, angle)) continue;
      WakeNeighbours(*state.body, nullptr);
      state.body->SetTransform(ToB2(position), angle);
      ++state.revision;
    }
  }
  BuildQueued();
  // Flags are cleared only now, because a body and a collider on one object share a transform and
  // both loops must see the change.
  for (Transform* t : moved) t->ClearChanged();
}

// Notes the position and stops motion along frozen axes before the step. Gravity and contacts can
// still push the body during it, so ReleaseFrozenAxes finishes the job.
void PhysicsWorld::Impl::HoldFrozenAxes() {
  for (Rigidbody2D* r : bodies) {
    if (!r) continue;
    const auto [x, y] = FrozenAxesOf(*r);
    if (!x && !y) continue;
    b2Body* body = r->physicsState().body;
    r->physicsState().heldPosition = FromB2(body->GetPosition());
    b2Vec2 v = body->GetLinearVelocity();
    if (x) v.x = 0;
    if (y) v.y = 0;
    body->SetLinearVelocity(v);
  }
}

void PhysicsWorld::Impl::ReleaseFrozenAxes() {
  for (Rigidbody2D* r : bodies) {
    if (!r) continue;
    const auto [x, y] = FrozenAxesOf(*r);
    if (!x && !y) continue;
    b2Body* body = r->physicsState().body;
    const Vec2 held = r->physicsState().heldPosition;
    b2Vec2 p = body->GetPosition();
    b2Vec2 v = body->GetLinearVelocity();
    // Only the frozen axis is restored: a body held at x = 3 and pushed to (3.2, 5) ends at (3,
    // 5), with its y velocity kept.
    if (x) p.x = held.x, v.x = 0;
    if (y) p.y = held.y, v.y = 0;
    body->SetTransform(p, body->GetAngle());
    body->SetLinearVelocity(v);
  }
}

void PhysicsWorld::Impl::WritePosesBack() {
  for (Rigidbody2D* r : bodies) {
    if (!r) continue;
    const b2Body* body = r->physicsState().body;
    // Static and sleeping bodies are not being moved by the simulation, so their transforms are
    // left alone.
    if (body->GetType() == b2_staticBody || !body->IsAwake()) continue;
    r->transform().SetWorldPoseFromSimulation(FromB2(body->GetPosition()), body->GetAngle());
  }
}

// ---- Impl: contact delivery ---------------------------------------------------------

namespace {

// Enabled in this world: handlers may have removed it since the step.
bool InWorld(const Collider2D* c, const PhysicsWorld::Impl* world) {
  // The null and alive tests come first, so the state of a collider that is gone is not read.
  return c && c->alive() && c->physicsState().world == world;
}

}  // namespace

// Tells both objects of each new contact, each from its own side. A handler may disable or destroy
// anything, so both colliders are checked again before every call.
void PhysicsWorld::Impl::DeliverContactStarts() {
  std::vector<ContactStart> starts = contacts.TakeStarts();
  for (const ContactStart& start : starts) {
    Collider2D* sides[2] = {start.a.get(), start.b.get()};
    for (int side = 0; side < 2; ++side) {
      Collider2D* self = sides[side];
      Collider2D* other = sides[1 - side];
      // If either collider has left, the other side is not told either.
      if (!InWorld(self, this) || !InWorld(other, this)) break;
      Contact contact{&other->gameObject(), self, other, start.point, start.isTrigger};
      // The collider's object hears of it, and its rigid body's object when that is another one.
      GameObject* targets[2] = {&self->gameObject(), nullptr};
      // A collider on a child object reports to the child and to the rigid body's object; one on
      // the body's own object reports just once.
      if (Rigidbody2D* r = self->physicsState().rigidbody; r && &r->gameObject() != targets[0])
        targets[1] = &r->gameObject();
      for (GameObject* target : targets) {
        if (!target) continue;
        // Handles are gathered first, because a handler may add or remove components and so change
        // the list being walked.
        std::vector<Handle<Component>> listeners;
        for (Component* c : target->components()) listeners.emplace_back(c);
        for (auto& h : listeners) {
          if (!InWorld(self, this) || !InWorld(other, this)) break;
          if (Component* c = h.get(); c && c->isActiveAndEnabled()) c->OnContactStart(contact);
        }
      }
    }
  }
}

}  // namespace bloom
