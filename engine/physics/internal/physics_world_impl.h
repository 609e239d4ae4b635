#pragma once
// Internal: the Box2D side of a scene's physics world and the per-component
// state that links rigid bodies and colliders to it. Only physics sources
// include this header.

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/internal/contact_tracker.h"
#include "engine/physics/internal/ground_entry_guard.h"
#include "engine/physics/internal/shape_builder.h"
#include "engine/physics/physics_world.h"

namespace bloom {

class Collider2D;
class Rigidbody2D;
class Transform;

struct BodyState {
  PhysicsWorld::Impl* world = nullptr;  // set while the body is in a world
  b2Body* body = nullptr;
  std::vector<Collider2D*> colliders;  // whose fixtures are on this body
  Vec2 heldPosition{};                 // for frozen axes, during a step
};

struct ColliderState {
  PhysicsWorld::Impl* world = nullptr;  // set while the collider is enabled in a world
  std::uint32_t id = 0;
  b2Body* body = nullptr;            // carries the fixtures, when there are any
  bool ownsBody = false;             // a static body of its own
  Rigidbody2D* rigidbody = nullptr;  // when the fixtures are on a rigid body
  std::vector<b2Fixture*> fixtures;
  ShapeFrame frame;            // the frame the fixtures were built in
  bool queued = false;         // waits for (re)building before the next step
  int slot = -1;               // index in the world's collider list
  std::uint32_t revision = 0;  // bumped whenever the fixtures or their static pose change
};

struct PhysicsWorld::Impl {
  explicit Impl(const PhysicsSettings& s);

  PhysicsSettings settings;
  b2World world;
  ContactTracker contacts;
  GroundEntryGuard groundGuard;
  std::vector<b2Body*> movingBodies;  // scratch for the guard
  std::vector<Rigidbody2D*> bodies;   // creation order; null where a body left
  bool bodiesHaveGaps = false;
  std::vector<Collider2D*> colliders;  // null where a collider left
  bool collidersHaveGaps = false;
  std::vector<Handle<Collider2D>> queue;
  std::uint32_t nextColliderId = 1;
  std::vector<std::weak_ptr<PhysicsStepListener>> stepListeners;

  void AddBody(Rigidbody2D& rigidbody);
  void RemoveBody(Rigidbody2D& rigidbody);
  void AddCollider(Collider2D& collider);
  void RemoveCollider(Collider2D& collider);
  // The collider's shapes are rebuilt before the next step (or query).
  void Queue(Collider2D& collider);
  // Every collider of the object and its children is attached anew: a rigid
  // body came or went.
  void QueueTree(GameObject& object);
  void BuildQueued();
  // Takes the collider's fixtures (and its own static body) out of the world.
  void DropFixtures(Collider2D& collider, bool keepOwnBody);
  // Wakes every body that touches, or nearly touches, the body (only the
  // collider's fixtures on it, when one is given).
  void WakeNeighbours(b2Body& body, const Collider2D* only);
  // The rigid body's mass after its fixtures changed.
  void UpdateMass(Rigidbody2D& rigidbody);

  void Step(float dt);

 private:
  void Build(Collider2D& collider);
  void SyncMovedTransforms();
  void HoldFrozenAxes();
  void ReleaseFrozenAxes();
  void WritePosesBack();
  void DeliverContactStarts();
  void NotifyStepListeners(float dt);
  void CompactLists();
};

// Pose conversions between transforms and Box2D.
b2Vec2 ToB2(Vec2 v);
Vec2 FromB2(const b2Vec2& v);
void WorldPose(const Transform& transform, Vec2& position, float& angle);

}  // namespace bloom
