#include "engine/physics/internal/ground_entry_guard.h"

#include <algorithm>

namespace bloom {

namespace {

bool SolidGround(const b2Fixture& f) {
  return f.GetBody()->GetType() == b2_staticBody && !f.IsSensor() &&
         f.GetShape()->GetType() != b2Shape::e_edge && f.GetShape()->GetType() != b2Shape::e_chain;
}

// Whether a solid static fixture holds the point.
bool InsideGround(const b2World& world, const b2Vec2& p) {
  struct Query : b2QueryCallback {
    b2Vec2 point;
    bool inside = false;
    bool ReportFixture(b2Fixture* f) override {
      inside = SolidGround(*f) && f->TestPoint(point);
      return !inside;
    }
  } query;
  query.point = p;
  b2AABB box;
  box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
  box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
  world.QueryAABB(&query, box);
  return query.inside;
}

// The first place where the segment from `from` to `to` enters solid static ground.
struct Entry {
  bool found = false;
  b2Vec2 point, normal;
};

Entry FirstEntry(const b2World& world, const b2Vec2& from, const b2Vec2& to) {
  struct Cast : b2RayCastCallback {
    Entry entry;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      if (!SolidGround(*f)) return -1;
      entry = {true, point, normal};
      return fraction;
    }
  } cast;
  world.RayCast(&cast, from, to);
  return cast.entry;
}

// How far the body reaches out from its centre: its widest circle, or the
// linear slop for bodies without one.
float Reach(const b2Body& body) {
  float reach = b2_linearSlop;
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetShape()->GetType() == b2Shape::e_circle && !f->IsSensor())
      reach = std::max(reach, f->GetShape()->m_radius);
  }
  return reach;
}

}  // namespace

void GroundEntryGuard::NoteCentres(const std::vector<b2Body*>& bodies) {
  noted_.clear();
  for (b2Body* body : bodies) {
    if (body->GetType() != b2_dynamicBody || !body->IsAwake() || !body->GetFixtureList()) continue;
    noted_.push_back({body, body->GetWorldCenter()});
  }
}

int GroundEntryGuard::PutBackEntered(b2World& world) {
  int putBack = 0;
  for (const Noted& n : noted_) {
    b2Body& body = *n.body;
    const b2Vec2 centre = body.GetWorldCenter();
    // Slow bodies cannot go deep enough to be caught; Box2D pushes them out.
    if (b2DistanceSquared(centre, n.centre) < b2_linearSlop * b2_linearSlop) continue;
    if (!InsideGround(world, centre) || InsideGround(world, n.centre)) continue;
    const Entry entry = FirstEntry(world, n.centre, centre);
    if (!entry.found) continue;
    const b2Vec2 placed = entry.point + Reach(body) * entry.normal;
    body.SetTransform(body.GetPosition() + (placed - centre), body.GetAngle());
    const b2Vec2 v = body.GetLinearVelocity();
    const float into = b2Dot(v, entry.normal);
    if (into < 0) body.SetLinearVelocity(v - into * entry.normal);
    ++putBack;
  }
  return putBack;
}

}  // namespace bloom
