#pragma once
// The transform of a scene object: local position, rotation and scale under
// its parent, and the mappings between local and world space.

#include "engine/core/math.h"

namespace bloom {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  // Product of the scales up the hierarchy (exact without rotated, skewed parents).
  Vec3 lossyScale() const;
  // World rotation about z, radians and degrees ([0, 360)).
  float angleZ() const { return rotation().AngleZ(); }
  float eulerZDegrees() const { return rotation().EulerZDegrees(); }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return localToWorldMatrix().InverseAffine(); }
  Vec3 TransformPoint(Vec3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }
  Vec3 TransformDirection(Vec3 local) const { return rotation().Rotate(local); }

  // Moved or rotated since the flag was last cleared (physics syncs bodies by it).
  bool changedByCode() const { return changed_; }
  void ClearChanged() { changed_ = false; }
  // Used by physics when it writes simulated poses back: no change flag.
  void SetWorldPoseFromSimulation(Vec2 position, float angleZ);

 private:
  void MarkChanged();
  GameObject& owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  bool changed_ = true;
};

}  // namespace bloom
