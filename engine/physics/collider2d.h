#pragma once
// The base of every collider: a shape on the object's rigid body (its own or
// its nearest parent's), or on a static body of its own when there is none.
// Shapes are written in the object's local space and follow its transform;
// changes take effect at the next physics step.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace bloom {

class Rigidbody2D;
class ShapeBuilder;
struct ColliderShapes;
struct ColliderState;

// At most this many colliders of one object take part in physics; the ones
// enabled after them stay out with a warning, so that content cannot make one
// object cost the world without bound.
inline constexpr int kMaxCollidersPerObject = 64;

class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  // A trigger reports contacts but does not push.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Added to every point of the shape, in local space.
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  // Mass per square unit; the body's mass comes from its colliders.
  float density() const { return density_; }
  void SetDensity(float density);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  // The rigid body whose simulation moves this collider, or nullptr when static.
  Rigidbody2D* attachedRigidbody() const;

  // The shapes the world has for this collider now (empty when it is not in
  // a world). They change only when the revision does.
  ColliderShapes shapes() const;
  // Counts the times the collider's shapes were built, dropped, or its static
  // body moved.
  std::uint32_t shapeRevision() const;

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

  // Engine internals: the shapes in local space, and the link to the world.
  virtual void BuildShapes(ShapeBuilder& builder) = 0;
  ColliderState& physicsState() { return *state_; }
  const ColliderState& physicsState() const { return *state_; }

 protected:
  // The shape changed: rebuild it before the next step.
  void MarkShapeChanged();

 private:
  bool isTrigger_ = false;
  Vec2 offset_{};
  float density_ = 1;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  std::unique_ptr<ColliderState> state_;
};

}  // namespace bloom
