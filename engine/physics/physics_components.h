#pragma once
// Registers the physics component kinds under the names content uses:
// "Rigidbody2D", "BoxCollider2D", "CircleCollider2D", "CapsuleCollider2D",
// "EdgeCollider2D" and "PolygonCollider2D".

namespace bloom {

void RegisterPhysicsComponents();

}  // namespace bloom
