/*
 * Stores just the local pose and derives world values on demand by recursing through the parents,
 * so no cached matrix can go stale and a query costs more the deeper the object sits. SetPosition
 * and SetRotation convert into the parent's space, then use the local setters, which flag the
 * subtree as changed.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace bloom {

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

// Goes on below objects already flagged, since a descendant's flag may have been cleared
// separately.
void Transform::MarkChanged() {
  changed_ = true;
  for (GameObject* c : owner_.children()) c->transform().MarkChanged();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkChanged();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q;
  MarkChanged();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkChanged();
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat world) {
  const Transform* p = parent();
  // World is parent * local, so the parent's inverse goes on the left: parent 90 degrees, world
  // 120, local 30.
  SetLocalRotation(p ? p->rotation().Inverse() * world : world);
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  if (!p) return localScale_;
  Vec3 ps = p->lossyScale();
  return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

void Transform::SetWorldPoseFromSimulation(Vec2 position, float angleZ) {
  // Written without the change flags: the body already is where it says, and
  // its children follow through their parent, not by being moved by code.
  const Transform* p = parent();
  // The simulation gives x and y only; the current world z is read before localPosition_ is
  // overwritten.
  Vec3 world{position.x, position.y, this->position().z};
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
  Quat rotation = Quat::FromAngleZ(angleZ);
  localRotation_ = p ? p->rotation().Inverse() * rotation : rotation;
}

}  // namespace bloom
