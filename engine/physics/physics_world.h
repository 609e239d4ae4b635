#pragma once
// The physics world of one scene: a scene service made by PhysicsModule. It
// steps the simulation, keeps bodies and moved transforms in sync and hands
// contact starts to the components of both objects after each step.

#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace bloom {

class Collider2D;
class GameObject;
class Rigidbody2D;

// Told after each step, once the Box2D contact starts have been delivered:
// another simulation sharing the world (the water) takes its step there.
class PhysicsStepListener {
 public:
  virtual ~PhysicsStepListener() = default;
  virtual void AfterPhysicsStep(float dt) = 0;
};

// How polygon colliders without a rigid body (static ground) become shapes.
// Colliders on a rigid body always use convex pieces, so that the body has a
// mass whatever its type. Convex pieces are the default because they lost no
// water in the scenes of bench/physics/ground_shapes_bench.cpp, where loops
// let fast drops through thin ground and edges trapped drops inside it.
enum class StaticPolygonShapes {
  ConvexPieces,   // solid convex pieces: whatever sinks in is pushed back out
  ChainLoops,     // one-sided loops facing away from the solid side
  TwoSidedEdges,  // every outline segment collides from both sides
};

struct PhysicsSettings {
  Vec2 gravity{0, -9.81f};
  int velocityIterations = 8;
  int positionIterations = 3;
  StaticPolygonShapes staticPolygonShapes = StaticPolygonShapes::ConvexPieces;
  // Whether a moving body whose centre a step carried into solid static
  // ground is put back where its path entered it. Discrete bodies are not
  // swept, and without this water falling a few units goes into traced
  // ground, where some drops stay caught between two convex pieces.
  bool stopBodiesEnteringGround = true;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsSettings& settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the object's scene, or nullptr when the scene has none.
  static PhysicsWorld* Of(const GameObject& object);

  const PhysicsSettings& settings() const;
  void SetGravity(Vec2 gravity);
  void SetIterations(int velocityIterations, int positionIterations);
  // Applies to polygon colliders built from now on.
  void SetStaticPolygonShapes(StaticPolygonShapes shapes);

  // One fixed step: bodies follow transforms moved by code, the simulation
  // advances by dt, simulated poses are written back, contact starts are
  // delivered.
  void Step(float dt);

  // Every rigid body in the world (active and enabled), in the order the
  // components were created.
  std::vector<Rigidbody2D*> rigidbodies() const;
  // Every collider in the world (enabled, on an active object), in a fixed
  // order: the order they entered the world.
  std::vector<Collider2D*> colliders() const;

  // Listeners are held weakly: one that is gone is dropped. They are told in
  // the order they were added.
  void AddStepListener(std::weak_ptr<PhysicsStepListener> listener);

  // Engine internals (the physics components reach their world through it).
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace bloom
