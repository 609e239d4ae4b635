#pragma once
// A rigid body: puts its object, and the colliders on it and on its children,
// under simulation. Settings live on the component, so they survive the body
// leaving the world (object disabled) and changes of body type.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace bloom {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
// Discrete bodies are placed step by step; continuous ones are swept and do
// not pass through thin colliders. (While any body of a world is continuous,
// Box2D sweeps every moving body of it against static ground.) Discrete
// bodies are still kept from ending a step inside solid static ground
// (PhysicsSettings::stopBodiesEnteringGround).
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };

// Axes the simulation may not move or turn the body along; flags combine.
enum class RigidbodyConstraints2D : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

struct BodyState;

class Rigidbody2D : public Component {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  // A body made static keeps its motion and gives it back when it moves again.
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool kinematic);

  // Linear velocity of the centre of mass, world units per second.
  Vec2 velocity() const;
  void SetVelocity(Vec2 velocity);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  float drag() const { return drag_; }  // linear damping
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  RigidbodyConstraints2D constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints2D constraints);
  CollisionDetectionMode2D collisionDetection() const { return collisionDetection_; }
  void SetCollisionDetection(CollisionDetectionMode2D mode);

  // From the densities and shapes of the attached colliders (0 when static).
  float mass() const;
  // In the object's local space. Automatic (from the colliders) until set.
  Vec2 centerOfMass() const;
  void SetCenterOfMass(Vec2 local);
  bool autoCenterOfMass() const { return autoCenterOfMass_; }
  void ResetCenterOfMass();

  // Rotational inertia about the centre of mass (0 when static or without a world).
  float inertia() const;
  Vec2 worldCenterOfMass() const;
  // An impulse at a world point, felt from the next step (dynamic bodies only).
  void ApplyImpulse(Vec2 impulse, Vec2 worldPoint);

  // The body's world pose (the object's, once the step has written it back).
  Vec2 position() const;
  float rotationDegrees() const;
  bool isSleeping() const;

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

  // Engine internals.
  BodyState& physicsState() { return *state_; }
  const BodyState& physicsState() const { return *state_; }
  std::uint64_t creationIndex() const { return creationIndex_; }

 private:
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1;
  RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
  CollisionDetectionMode2D collisionDetection_ = CollisionDetectionMode2D::Discrete;
  bool autoCenterOfMass_ = true;
  Vec2 centerOfMass_{};
  // Motion kept while the body is out of the world, and before it first enters.
  Vec2 velocity_{};
  float angularVelocity_ = 0;  // degrees per second
  std::uint64_t creationIndex_;
  std::unique_ptr<BodyState> state_;
};

}  // namespace bloom
