/*
 * Fills the registry that ComponentRegistry::Get() returns with the rigid body and collider
 * classes, tying each C++ type to a name string.
 */
#include "engine/physics/physics_components.h"

#include "engine/core/registry.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/edge_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace bloom {

void RegisterPhysicsComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  // The string is separate from the type: renaming a class leaves content valid as long as its
  // string stays.
  registry.Register<Rigidbody2D>("Rigidbody2D");
  registry.Register<BoxCollider2D>("BoxCollider2D");
  registry.Register<CircleCollider2D>("CircleCollider2D");
  registry.Register<CapsuleCollider2D>("CapsuleCollider2D");
  registry.Register<EdgeCollider2D>("EdgeCollider2D");
  registry.Register<PolygonCollider2D>("PolygonCollider2D");
}

}  // namespace bloom
