/*
 * Links a collider to its object's physics world and reads its built shapes back out. Enabling
 * adds it to the world, disabling removes it, and the setters store a value and queue a rebuild
 * instead of touching Box2D at once. The link lives in state_, whose world pointer tells whether
 * the collider takes part; shapes() therefore reports what the world last built, which can lag
 * behind the fields.
 */
#include "engine/physics/collider2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/internal/physics_world_impl.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace bloom {

namespace {

void WarnNoWorld(const GameObject& object) {
  // One flag serves the whole process, so only the first collider without a world is named.
  static bool warned = false;
  if (warned) return;
  warned = true;
  log::Warning("collider on '" + object.path() + "': the scene has no physics world (no PhysicsModule)");
}

bool AcceptMaterial(float value, const char* what, const GameObject& object) {
  // Zero passes, while -0.5, infinity and NaN are refused; the setters then keep the old value and
  // queue nothing.
  if (std::isfinite(value) && value >= 0) return true;
  log::Warning("collider on '" + object.path() + "': " + what + " " + std::to_string(value) + " refused");
  return false;
}

}  // namespace

Collider2D::Collider2D() : state_(std::make_unique<ColliderState>()) {}
Collider2D::~Collider2D() = default;

void Collider2D::Reflect(Reflector& r) {
  r("isTrigger", isTrigger_);
  r("offset", offset_);
  r("density", density_);
  r("friction", friction_);
  r("bounciness", bounciness_);
}

void Collider2D::OnEnable() {
  PhysicsWorld* world = PhysicsWorld::Of(gameObject());
  if (!world) {
    WarnNoWorld(gameObject());
    return;
  }
  // Counts the siblings that are linked to a world, so one that was left out earlier takes no
  // place. With 64 of them in, a 65th is refused.
  int inWorld = 0;
  for (const Collider2D* c : gameObject().GetComponents<Collider2D>())
    inWorld += c != this && c->state_->world;
  if (inWorld >= kMaxCollidersPerObject) {
    log::Warning("collider on '" + gameObject().path() + "': the object already has " +
                 std::to_string(kMaxCollidersPerObject) +
                 " colliders, the most it may have; this one is left out");
    return;
  }
  world->impl().AddCollider(*this);
}

void Collider2D::OnDisable() {
  // A collider that OnEnable turned away has no world, so there is nothing to remove.
  if (state_->world) state_->world->RemoveCollider(*this);
}

void Collider2D::MarkShapeChanged() {
  if (state_->world) state_->world->Queue(*this);
}

std::uint32_t Collider2D::shapeRevision() const { return state_->revision; }

Vec2 ColliderShapes::ToWorld(Vec2 local) const {
  // Rotates, then translates: with the body at (10, 0) turned by a quarter circle, local (1, 0)
  // lands on (10, 1).
  const float c = std::cos(bodyAngle), s = std::sin(bodyAngle);
  return {bodyPosition.x + c * local.x - s * local.y, bodyPosition.y + s * local.x + c * local.y};
}

ColliderShapes Collider2D::shapes() const {
  ColliderShapes out;
  const ColliderState& state = *state_;
  if (!state.world || !state.body) return out;
  out.bodyPosition = FromB2(state.body->GetPosition());
  out.bodyAngle = state.body->GetAngle();
  // Box2D keeps fixture geometry in the body's frame, so the points are copied without applying
  // the pose.
  for (const b2Fixture* f : state.fixtures) {
    const b2Shape* shape = f->GetShape();
    switch (shape->GetType()) {
      case b2Shape::e_circle: {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        out.circles.push_back({FromB2(circle->m_p), circle->m_radius});
        break;
      }
      case b2Shape::e_polygon: {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        std::vector<Vec2>& points = out.polygons.emplace_back();
        for (int i = 0; i < polygon->m_count; ++i) points.push_back(FromB2(polygon->m_vertices[i]));
        break;
      }
      case b2Shape::e_edge: {
        const auto* edge = static_cast<const b2EdgeShape*>(shape);
        out.segments.push_back({FromB2(edge->m_vertex1), FromB2(edge->m_vertex2)});
        break;
      }
      case b2Shape::e_chain: {
        const auto* chain = static_cast<const b2ChainShape*>(shape);
        // A chain of n stored points gives n - 1 segments. Box2D stores a loop's first point again
        // at its end, so loops come out closed.
        for (int i = 0; i + 1 < chain->m_count; ++i)
          out.segments.push_back({FromB2(chain->m_vertices[i]), FromB2(chain->m_vertices[i + 1])});
        break;
      }
      default:
        break;
    }
  }
  // The fixtures hold only convex pieces, so the outlines come from the collider's own paths. The
  // offset is added in local space, before the frame carries the point over to the body.
  if (const auto* polygon = dynamic_cast<const PolygonCollider2D*>(this))
    for (const auto& path : polygon->paths()) {
      std::vector<Vec2>& placed = out.outlines.emplace_back();
      for (Vec2 p : path) placed.push_back(state.frame.Apply(p + offset_));
    }
  return out;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return gameObject().GetComponentInParent<Rigidbody2D>();
}

void Collider2D::SetIsTrigger(bool trigger) {
  // Setting the same value again returns early and spares a rebuild.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  MarkShapeChanged();
}

void Collider2D::SetOffset(Vec2 offset) {
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
    log::Warning("collider on '" + gameObject().path() + "': an offset that is not a number refused");
    return;
  }
  offset_ = offset;
  MarkShapeChanged();
}

void Collider2D::SetDensity(float density) {
  if (!AcceptMaterial(density, "density", gameObject())) return;
  density_ = density;
  MarkShapeChanged();
}

void Collider2D::SetFriction(float friction) {
  if (!AcceptMaterial(friction, "friction", gameObject())) return;
  friction_ = friction;
  MarkShapeChanged();
}

void Collider2D::SetBounciness(float bounciness) {
  if (!AcceptMaterial(bounciness, "bounciness", gameObject())) return;
  bounciness_ = bounciness;
  MarkShapeChanged();
}

}  // namespace bloom
