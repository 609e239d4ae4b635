#include "engine/physics/internal/contact_tracker.h"

#include <algorithm>

#include "engine/physics/collider2d.h"
#include "engine/physics/internal/physics_world_impl.h"

namespace bloom {

namespace {

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

std::uint64_t PairKey(const Collider2D& a, const Collider2D& b) {
  std::uint64_t x = a.physicsState().id, y = b.physicsState().id;
  if (x > y) std::swap(x, y);
  return x << 32 | y;
}

Vec2 PointOf(b2Contact& contact) {
  if (contact.GetManifold()->pointCount > 0) {
    b2WorldManifold m;
    contact.GetWorldManifold(&m);
    return FromB2(m.points[0]);
  }
  // Triggers have no manifold: the middle between the two shapes' boxes.
  const b2AABB& a = contact.GetFixtureA()->GetAABB(contact.GetChildIndexA());
  const b2AABB& b = contact.GetFixtureB()->GetAABB(contact.GetChildIndexB());
  return FromB2(0.5f * (a.GetCenter() + b.GetCenter()));
}

// The pair could have touched in the last step: both in the world with fixtures, one of them moving.
bool CouldTouch(Collider2D* a, Collider2D* b) {
  if (!a || !b) return false;
  const ColliderState& sa = a->physicsState();
  const ColliderState& sb = b->physicsState();
  if (!sa.world || !sb.world || !sa.body || !sb.body) return false;
  return sa.body->GetType() == b2_dynamicBody || sb.body->GetType() == b2_dynamicBody;
}

// Box2D finds the contacts of a body whose type changed only at the end of the
// following step, so a suspended pair gets two steps to touch again.
constexpr int kStepsToResume = 2;

}  // namespace

void ContactTracker::BeginContact(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  const std::uint64_t key = PairKey(*a, *b);
  if (++touching_[key] != 1) return;
  if (suspended_.erase(key) > 0) return;
  starts_.push_back({Handle<Collider2D>(a), Handle<Collider2D>(b), PointOf(*contact),
                     contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()});
}

void ContactTracker::EndContact(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  const std::uint64_t key = PairKey(*a, *b);
  auto it = touching_.find(key);
  if (it == touching_.end() || --it->second > 0) return;
  touching_.erase(it);
  if (cause_ == ContactEndCause::Rebuild) suspended_[key] = {Handle<Collider2D>(a), Handle<Collider2D>(b), 0};
}

std::vector<ContactStart> ContactTracker::TakeStarts() {
  std::vector<ContactStart> out = std::move(starts_);
  starts_.clear();
  return out;
}

void ContactTracker::ExpireSuspended() {
  for (auto it = suspended_.begin(); it != suspended_.end();) {
    Collider2D* a = it->second.a.get();
    Collider2D* b = it->second.b.get();
    // A collider that left the world, or was rebuilt into no shape at all, has ended the pair.
    const bool gone = !a || !b || !a->physicsState().world || !b->physicsState().world ||
                      a->physicsState().fixtures.empty() || b->physicsState().fixtures.empty();
    if (gone || (CouldTouch(a, b) && ++it->second.steps >= kStepsToResume))
      it = suspended_.erase(it);
    else
      ++it;
  }
}

}  // namespace bloom
