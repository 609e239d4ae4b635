/*
 * Carries a scene's free water drops through each physics step and lets them meet the scene's
 * colliders. The step first takes in drops moved by code and changed colliders, then runs the
 * solver, which calls back here to stop, push and weigh drops against solids and bodies. Pushes on
 * bodies gather during the substeps and are applied once afterwards; then new touches are found,
 * positions written to the transforms and contacts delivered, in that order. Static solids are met
 * through one distance field, bodies through their pieces. The solver's arrays, `drops` and
 * `touching` share one index per drop, so they must grow and shrink together.
 */
#include "engine/liquid/fluid_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/liquid/internal/distance_field.h"
#include "engine/liquid/internal/fluid_solver.h"
#include "engine/liquid/internal/shape_piece.h"
#include "engine/liquid/liquid_particle.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace bloom {
namespace {

Vec2 Min(Vec2 a, Vec2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vec2 Max(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

// Starts inside out, so the first Add sets both corners and a box that never got one reads as
// empty.
struct Box {
  Vec2 min{1e30f, 1e30f}, max{-1e30f, -1e30f};
  bool empty() const { return min.x > max.x; }
  void Add(Vec2 lo, Vec2 hi) {
    min = Min(min, lo);
    max = Max(max, hi);
  }
};

// Hashes the exact bits of the floats, so a piece counts as the same only if nothing in it moved
// at all; even the order of its points matters.
std::uint64_t PieceHash(const ShapePiece& piece) {
  std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(piece.kind);
  auto mix = [&h](float v) {
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (Vec2 p : piece.points) mix(p.x), mix(p.y);
  mix(piece.center.x), mix(piece.center.y), mix(piece.radius);
  return h;
}

// Outline segments when the collider has outlines (its convex pieces may all
// change with a small change of the outline), else the pieces themselves.
std::vector<ShapePiece> BoundaryOf(const ColliderShapes& shapes, const std::vector<ShapePiece>& pieces) {
  if (shapes.outlines.empty()) return pieces;
  std::vector<ShapePiece> out;
  for (const auto& outline : shapes.outlines)
    for (size_t i = 0; i < outline.size(); ++i) {
      ShapePiece segment;
      segment.kind = ShapePiece::Kind::Segment;
      // The modulo closes the outline: with 4 points, the last segment runs from point 3 back to
      // point 0.
      const Vec2 a = shapes.ToWorld(outline[i]), b = shapes.ToWorld(outline[(i + 1) % outline.size()]);
      segment.points = {a, b};
      segment.min = Min(a, b);
      segment.max = Max(a, b);
      out.push_back(std::move(segment));
    }
  return out;
}

// Where the pieces of `after` differ from those of `before`.
Box ChangedArea(const std::vector<ShapePiece>& before, const std::vector<ShapePiece>& after) {
  // Counts rather than a set, because equal pieces may occur more than once: with two alike before
  // and one after, one match is used up and the other still marks its box as changed.
  std::unordered_map<std::uint64_t, int> kept;
  for (const ShapePiece& p : before) ++kept[PieceHash(p)];
  Box changed;
  for (const ShapePiece& p : after) {
    auto it = kept.find(PieceHash(p));
    if (it != kept.end() && it->second > 0)
      --it->second;
    else
      changed.Add(p.min, p.max);
  }
  // Pieces of `before` not matched by one of `after` went away.
  std::unordered_map<std::uint64_t, int> added;
  for (const ShapePiece& p : after) ++added[PieceHash(p)];
  for (const ShapePiece& p : before) {
    auto it = added.find(PieceHash(p));
    if (it != added.end() && it->second > 0)
      --it->second;
    else
      changed.Add(p.min, p.max);
  }
  return changed;
}

// A collider attached to a rigid body is a Body whatever the body's type, even when it is a
// trigger. Only StaticSolid pieces are drawn into the distance field.
enum class ColliderRole { StaticSolid, StaticTrigger, Body };

// Moved from step to step while its collider stays in the world, so the serial and the static
// pieces survive; the fields for bodies are set afresh each step.
struct ColliderEntry {
  Handle<Collider2D> collider;
  std::uint32_t serial = 0;  // never reused: names the collider in the drops' touch lists
  std::uint32_t revision = 0;
  ColliderRole role = ColliderRole::StaticSolid;
  bool trigger = false;
  std::vector<ShapePiece> pieces;    // world space
  std::vector<ShapePiece> boundary;  // static solids: what tells where the solid changed
  Box bounds;
  // Bodies, for this step.
  Rigidbody2D* rigidbody = nullptr;
  // True only for a solid collider on a dynamic body with mass above zero. Otherwise the drop
  // takes the whole correction and the body feels nothing.
  bool dynamic = false;
  float inverseMass = 0, inverseInertia = 0;
  Vec2 centerOfMass{};
  // The pieces stay where they were built; distance queries shift the point back by this offset
  // instead.
  Vec2 offset{};  // how far the water pushed the body during the step
  Vec2 impulse{};
  float angularImpulse = 0;
};

// Holds handles, not pointers, because a listener told of an earlier event may destroy the drop or
// collider of a later one.
struct ContactEvent {
  Handle<LiquidParticle> particle;
  Handle<Collider2D> collider;
  Vec2 point;
  bool trigger;
};

}  // namespace

struct FluidWorld::Impl : PhysicsStepListener, FluidBoundary {
  explicit Impl(Scene& s) : scene(s), solver(FluidSettings{}) {}

  Scene& scene;
  FluidSolver solver;
  bool frozen = false;
  std::vector<LiquidParticle*> drops;                // by solver index
  std::vector<std::vector<std::uint32_t>> touching;  // collider serials, sorted, by solver index
  std::vector<ColliderEntry> colliders;              // this step, in the world's order
  // Keyed by address, which a new collider may inherit from a destroyed one, so a hit must be
  // checked against the entry's handle.
  std::unordered_map<Collider2D*, size_t> slots;     // where each collider is in `colliders`
  std::uint32_t nextSerial = 1;
  DistanceField field;
  std::vector<ShapePiece> solidBoundary;  // of the static solids the field was drawn from
  int fieldRebuilds = 0;
  // Length of the whole step, not of a substep: Share turns corrections into impulses with it.
  float stepDt = 0.02f;
  // Per drop, this substep: how far it stayed from the static solids along
  // its move, and whether a body is near; a drop far from both skips the
  // field in the projections.
  std::vector<float> clearance;
  std::vector<std::uint8_t> nearBody;
  // Project calls since the substep began; with the solver's limit on one correction it bounds how
  // far pressure can have carried a drop.
  int projections = 0;

  void AfterPhysicsStep(float dt) override;
  void Sweep(std::span<const Vec2> from, std::span<Vec2> to) override;
  void Project(FluidSolver& s, std::span<Vec2> positions) override;
  void BeginSubstep(FluidSolver& s, float dt, std::vector<WallContact>& walls) override;
  float WallDistance(int wall, Vec2 p, Vec2& normal) override;
  float ShareWallPush(int wall, Vec2 p, Vec2 move) override;
  float BodyDistance(const ColliderEntry& body, Vec2 q, float within, Vec2& normal) const;
  // The share of a correction along `normal` at p that the drop takes; the body takes the rest.
  float Share(ColliderEntry& body, Vec2 p, Vec2 normal, float amount);

  void AdoptMovedDrops();
  void SyncColliders(PhysicsWorld& world);
  void UpdateField();
  void PushBodies();
  std::vector<ContactEvent> FindNewTouches();
  void WriteBack();
  void Deliver(const std::vector<ContactEvent>& events);
};

// ---- FluidWorld ---------------------------------------------------------------

FluidWorld::FluidWorld(Scene& scene) : impl_(std::make_shared<Impl>(scene)) {
  // The physics world must already be a service of the scene here, as this is the one place where
  // the listener is registered.
  if (auto* physics = scene.FindService<PhysicsWorld>()) physics->AddStepListener(impl_);
}
FluidWorld::~FluidWorld() = default;

FluidWorld* FluidWorld::Of(Scene& scene) { return scene.FindService<FluidWorld>(); }

FluidWorld& FluidWorld::In(Scene& scene) {
  if (auto* fluid = Of(scene)) return *fluid;
  return scene.AddService<FluidWorld>(scene);
}

const FluidSettings& FluidWorld::settings() const { return impl_->solver.settings(); }

bool FluidWorld::frozen() const { return impl_->frozen; }
void FluidWorld::SetFrozen(bool frozen) { impl_->frozen = frozen; }
int FluidWorld::dropCount() const { return static_cast<int>(impl_->drops.size()); }

Vec2 FluidWorld::VelocityOf(const LiquidParticle& particle) const {
  // A negative index marks a drop that is not in the fluid.
  if (particle.fluidIndex_ < 0) return {};
  return impl_->solver.velocities()[particle.fluidIndex_];
}

void FluidWorld::SetVelocityOf(const LiquidParticle& particle, Vec2 velocity) {
  if (particle.fluidIndex_ >= 0) impl_->solver.SetVelocity(particle.fluidIndex_, velocity);
}

int FluidWorld::fieldRebuilds() const { return impl_->fieldRebuilds; }

float FluidWorld::StaticSolidDistance(Vec2 point) const {
  // With no field, as when the scene has no static solids, every point reads as fieldBand away:
  // 0.5 with the default settings.
  return impl_->field.empty() ? impl_->solver.settings().fieldBand : impl_->field.Distance(point);
}

// Adding a drop twice does nothing. The solver, `drops` and `touching` each gain one element at
// the end, which keeps their indices equal.
void FluidWorld::Add(LiquidParticle& particle) {
  if (particle.fluidIndex_ >= 0) return;
  particle.fluidIndex_ = impl_->solver.Add(particle.transform().position().xy());
  impl_->drops.push_back(&particle);
  impl_->touching.emplace_back();
}

void FluidWorld::Remove(LiquidParticle& particle) {
  const int i = particle.fluidIndex_;
  if (i < 0) return;
  Impl& m = *impl_;
  // The last drop fills the gap in all three containers: removing drop 2 of 5 turns drop 4 into
  // drop 2. When the drop removed is itself the last, the index update below writes to it too, so
  // its -1 has to be set at the very end.
  m.solver.RemoveSwap(i);
  m.drops[i] = m.drops.back();
  m.drops[i]->fluidIndex_ = i;
  m.drops.pop_back();
  m.touching[i] = std::move(m.touching.back());
  m.touching.pop_back();
  particle.fluidIndex_ = -1;
}

// ---- the step -------------------------------------------------------------------

void FluidWorld::Impl::AfterPhysicsStep(float dt) {
  // While frozen, the drops' changed flags are left alone here, so moves made by code in the
  // meantime wait for the first step that runs.
  if (frozen || drops.empty()) return;
  PhysicsWorld* world = scene.FindService<PhysicsWorld>();
  if (!world) return;
  stepDt = dt;
  AdoptMovedDrops();
  SyncColliders(*world);
  solver.Step(dt, world->settings().gravity, *this);
  PushBodies();
  // Events are collected while the solver's indices still hold, and delivered last: listeners then
  // see the new positions, and may add or remove drops without upsetting a loop over them.
  std::vector<ContactEvent> events = FindNewTouches();
  WriteBack();
  Deliver(events);
}

// Drops moved by code start from where they were put.
void FluidWorld::Impl::AdoptMovedDrops() {
  for (size_t i = 0; i < drops.size(); ++i) {
    Transform& t = drops[i]->transform();
    if (!t.changedByCode()) continue;
    solver.SetPosition(static_cast<int>(i), t.position().xy());
    t.ClearChanged();
  }
}

void FluidWorld::Impl::SyncColliders(PhysicsWorld& world) {
  std::vector<ColliderEntry> previous = std::move(colliders);
  colliders.clear();
  bool solidsChanged = false;
  for (Collider2D* c : world.colliders()) {
    ColliderEntry entry;
    auto it = slots.find(c);
    // `slots` still holds last step's places, which are indices into `previous`. The handle must
    // also lead back to this collider, or a new one at an old address would inherit a stranger's
    // serial and touches.
    const bool seen = it != slots.end() && previous[it->second].collider.get() == c;
    if (seen) {
      entry = std::move(previous[it->second]);
      // The move leaves the old serial in place, so it is cleared by hand. Serials start at 1, and
      // an entry still holding a nonzero one after the loop belongs to a collider that left.
      previous[it->second].serial = 0;  // taken
    } else {
      entry.collider = Handle<Collider2D>(c);
      entry.serial = nextSerial++;
    }
    Rigidbody2D* body = c->attachedRigidbody();
    const ColliderRole role = body             ? ColliderRole::Body
                              : c->isTrigger() ? ColliderRole::StaticTrigger
                                               : ColliderRole::StaticSolid;
    // Bodies are rebuilt every step because their pieces are in world space and move with them;
    // static colliders only when their shape revision, role or trigger flag changes.
    const bool rebuilt = !seen || entry.revision != c->shapeRevision() || entry.role != role ||
                         entry.trigger != c->isTrigger() || role == ColliderRole::Body;
    if (rebuilt) {
      const ColliderShapes shapes = c->shapes();
      std::vector<ShapePiece> pieces = WorldPieces(shapes);
      entry.boundary.clear();
      if (role == ColliderRole::StaticSolid) entry.boundary = BoundaryOf(shapes, pieces);
      // entry.role is still the old role here, so a solid that turns into a trigger or joins a
      // body also redraws the field. The role must not be updated before this test.
      if ((seen && entry.role == ColliderRole::StaticSolid) || role == ColliderRole::StaticSolid)
        solidsChanged = true;
      entry.pieces = std::move(pieces);
      entry.bounds = {};
      for (const ShapePiece& p : entry.pieces) entry.bounds.Add(p.min, p.max);
      entry.revision = c->shapeRevision();
      entry.role = role;
      entry.trigger = c->isTrigger();
    }
    entry.rigidbody = body;
    entry.dynamic = false;
    entry.offset = {};
    entry.impulse = {};
    entry.angularImpulse = 0;
    if (body && !entry.trigger && body->bodyType() == RigidbodyType2D::Dynamic) {
      const float mass = body->mass(), inertia = body->inertia();
      entry.dynamic = mass > 0;
      entry.inverseMass = mass > 0 ? 1.0f / mass : 0.0f;
      // Zero inertia gives an inverse of zero, which means a body the water can shift but not
      // turn.
      entry.inverseInertia = inertia > 0 ? 1.0f / inertia : 0.0f;
      entry.centerOfMass = body->worldCenterOfMass();
    }
    colliders.push_back(std::move(entry));
  }
  // Colliders that left the world (their handles may read empty already).
  for (const ColliderEntry& entry : previous)
    if (entry.serial != 0 && entry.role == ColliderRole::StaticSolid) solidsChanged = true;
  slots.clear();
  for (size_t i = 0; i < colliders.size(); ++i) slots.emplace(colliders[i].collider.get(), i);
  // An empty field is tried again each step; without static solids UpdateField soon returns.
  if (solidsChanged || field.empty()) UpdateField();
}

// The terrain replaces a cut object's collider with a new one, so the field
// follows the solid pieces of all static colliders together: only where a
// piece went or came is it drawn again.
void FluidWorld::Impl::UpdateField() {
  std::vector<const ShapePiece*> solids;
  std::vector<ShapePiece> now;
  Box all;
  for (const ColliderEntry& e : colliders) {
    if (e.role != ColliderRole::StaticSolid) continue;
    for (const ShapePiece& p : e.pieces) {
      solids.push_back(&p);
      all.Add(p.min, p.max);
    }
    now.insert(now.end(), e.boundary.begin(), e.boundary.end());
  }
  // The solid changed only inside the box around the boundary that changed.
  const Box changed = ChangedArea(solidBoundary, now);
  solidBoundary = std::move(now);
  if (all.empty()) {
    field = {};
    return;
  }
  const FluidSettings& s = solver.settings();
  // The field must reach a full band past the solids, plus four texels: 0.5 + 4/64 = 0.5625 units
  // by default.
  const float margin = s.fieldBand + 4.0f / s.fieldPixelsPerUnit;
  const Vec2 need0 = all.min - Vec2{margin, margin}, need1 = all.max + Vec2{margin, margin};
  const bool covers = !field.empty() && field.min().x <= need0.x && field.min().y <= need0.y &&
                      field.max().x >= need1.x && field.max().y >= need1.y;
  if (!covers) {
    // Some room to grow, so that a solid moving a little does not start the field over.
    const Vec2 grow{1, 1};
    float ppu = s.fieldPixelsPerUnit;
    const Vec2 size = need1 - need0 + grow * 2;
    constexpr float kMaxTexels = 16e6f;
    // Large levels get a coarser field instead of a bigger one. An area of 100 by 100 units at 64
    // texels per unit would take 41 million, so the density drops to sqrt(16e6 / 10000) = 40.
    if (size.x * size.y * ppu * ppu > kMaxTexels) ppu = std::sqrt(kMaxTexels / (size.x * size.y));
    field.Reset(need0 - grow, need1 + grow, ppu, s.fieldBand);
    field.Rebuild(solids, field.min(), field.max());
    ++fieldRebuilds;
    return;
  }
  // A collider replaced by one with the same boundary leaves this box empty, and the field is kept
  // as it is.
  if (!changed.empty()) {
    field.Rebuild(solids, changed.min, changed.max);
    ++fieldRebuilds;
  }
}

// ---- the water meets solids and bodies --------------------------------------------------

void FluidWorld::Impl::Sweep(std::span<const Vec2> from, std::span<Vec2> to) {
  if (field.empty()) return;
  const float r = solver.settings().particleRadius;
  const float minStep = 0.5f * field.texel();
  clearance.resize(from.size());
  // In the last grid's cell order where it still fits: neighbours read neighbouring texels.
  const auto order = solver.grid().sorted();
  // The grid dates from before this substep's moves, and drops may have come or gone since. If the
  // counts differ, plain index order is used.
  const bool sorted = order.size() == from.size();
  for (size_t k = 0; k < from.size(); ++k) {
    const size_t i = sorted ? order[k] : k;
    const Vec2 move = to[i] - from[i];
    const float length = move.Length();
    const float d0 = field.Distance(from[i]);
    // Distance to a solid shrinks by at most the length travelled, so this is a lower bound for
    // the whole move, and it still holds if the move is cut short below.
    clearance[i] = d0 - length;
    // A drop may go on along a solid it already lies against, but not deeper.
    const float stop = std::min(r, d0) - minStep;
    // The whole move keeps the drop above `stop`. As `stop` lies at least minStep under d0, a zero
    // length ends here too and never reaches the division.
    if (length <= d0 - stop) continue;
    const Vec2 direction = move / length;
    float t = 0, d = d0;
    while (d >= stop) {
      // The minimum stride keeps the walk advancing where the distance is almost at `stop`.
      t += std::max(d - stop, minStep);
      if (t >= length) break;
      d = field.Distance(from[i] + direction * t);
    }
    if (t < length) to[i] = from[i] + direction * t;
  }
}

// Runs once per solver iteration, after the pressure corrections, on positions in drop order.
// Static solids come first, then bodies, which share each push with the drop.
void FluidWorld::Impl::Project(FluidSolver& s, std::span<Vec2> positions) {
  const float r = s.settings().particleRadius;
  ++projections;
  if (!field.empty()) {
    // Grows with each call: after two corrections a drop may be two maximum moves nearer to a
    // solid than Sweep measured. Drops near a body are never skipped, since a body can push them
    // further than that.
    const float reach = r + s.maxCorrection() * static_cast<float>(projections);
    for (const std::uint32_t i : s.grid().sorted()) {
      if (clearance[i] > reach && !nearBody[i]) continue;
      Vec2& p = positions[i];
      Vec2 normal;
      const float d = field.Sample(p, normal);
      if (d < r) p += normal * (r - d);
    }
  }
  // The grid was built at the start of the substep, so the search box is widened by the kernel
  // radius to find drops that have moved since.
  const float reach = r + s.settings().kernelRadius;
  for (ColliderEntry& body : colliders) {
    if (body.role != ColliderRole::Body || body.trigger || body.pieces.empty()) continue;
    const Vec2 lo = body.bounds.min + body.offset - Vec2{reach, reach};
    const Vec2 hi = body.bounds.max + body.offset + Vec2{reach, reach};
    s.grid().ForEachInBox(lo, hi, [&](int i) {
      Vec2& p = positions[i];
      Vec2 normal;
      const float depth = BodyDistance(body, p, r, normal);
      if (depth >= r) return;
      // Share returns the drop's part and shifts the body by its own at once, so the next drop
      // already meets the moved body.
      p += normal * (Share(body, p, normal, r - depth) * (r - depth));
    });
  }
}

// The nearest piece's signed distance, for pieces within `within` of p (else `within`).
float FluidWorld::Impl::BodyDistance(const ColliderEntry& body, Vec2 p, float within, Vec2& normal) const {
  // Shifting the point back by the offset gives the same distance as moving every piece forward.
  // If no piece is nearer than `within`, the normal stays zero.
  const Vec2 q = p - body.offset;
  float best = within;
  normal = {};
  for (const ShapePiece& piece : body.pieces) {
    if (q.x < piece.min.x - within || q.y < piece.min.y - within || q.x > piece.max.x + within ||
        q.y > piece.max.y + within)
      continue;
    Vec2 n;
    const float d = piece.Distance(q, n);
    if (d < best) best = d, normal = n;
  }
  return best;
}

// Splits a correction as a position-based contact does and books the body's part as offset and
// impulse. A drop of mass 0.0314 has inverse mass 31.8; against a body of mass 1 pushed through
// its centre, the drop takes 31.8 / 32.8 = 0.97 of the move. For a correction of 0.05 the body
// shifts by 0.0015 and, at a step of 0.02, gains an impulse of 0.076.
float FluidWorld::Impl::Share(ColliderEntry& body, Vec2 p, Vec2 normal, float amount) {
  if (!body.dynamic) return 1;
  // Drop and body share the correction by their inverse masses.
  const float wp = 1.0f / solver.settings().particleMass;
  // From the body's centre of mass to the contact point, which lies one drop radius from the
  // drop's centre towards the body.
  const Vec2 arm = p - normal * solver.settings().particleRadius - body.centerOfMass;
  const float turn = Cross(arm, normal);
  // The body's inverse mass as felt at the contact: the further off centre the push, the more
  // easily the body gives way by turning.
  const float wb = body.inverseMass + turn * turn * body.inverseInertia;
  const float share = amount / (wp + wb);
  body.offset -= normal * (share * body.inverseMass);
  // Divided by the step's length, this changes the body's velocity by its offset over the step. It
  // points against the normal, away from the drop.
  const Vec2 impulse = normal * (-share / stepDt);
  body.impulse += impulse;
  body.angularImpulse += Cross(arm, impulse);
  return wp / (wp + wb);
}

// Lists the drops within kernel reach of a body as wall contacts, by drop index and place in
// `colliders`. Static solids are left out: they act on drops through Sweep and Project, not
// through wall density.
void FluidWorld::Impl::BeginSubstep(FluidSolver& s, float, std::vector<WallContact>& walls) {
  const float h = s.settings().kernelRadius;
  const float reach = s.settings().particleRadius + h;
  // Must restart with each substep, because Sweep has just measured `clearance` anew.
  projections = 0;
  nearBody.assign(s.size(), 0);
  // Sweep leaves without sizing this when there is no field; otherwise its values are kept.
  clearance.resize(s.size(), 0.0f);
  for (size_t k = 0; k < colliders.size(); ++k) {
    ColliderEntry& body = colliders[k];
    if (body.role != ColliderRole::Body || body.trigger || body.pieces.empty()) continue;
    const Vec2 lo = body.bounds.min + body.offset - Vec2{h, h};
    const Vec2 hi = body.bounds.max + body.offset + Vec2{h, h};
    s.grid().ForEachInBox(lo, hi, [&](int i) { walls.push_back({i, static_cast<int>(k)}); });
    // Body projections may move drops by more than the pressure does.
    s.grid().ForEachInBox(body.bounds.min + body.offset - Vec2{reach, reach},
                          body.bounds.max + body.offset + Vec2{reach, reach},
                          [&](int i) { nearBody[i] = 1; });
  }
  std::sort(walls.begin(), walls.end(), [](const WallContact& a, const WallContact& b) {
    return a.particle != b.particle ? a.particle < b.particle : a.wall < b.wall;
  });
}

float FluidWorld::Impl::WallDistance(int wall, Vec2 p, Vec2& normal) {
  // A body out of reach reads as exactly the kernel radius, where the solver's wall density and
  // slope are zero.
  return BodyDistance(colliders[wall], p, solver.settings().kernelRadius, normal);
}

float FluidWorld::Impl::ShareWallPush(int wall, Vec2 p, Vec2 move) {
  const float length = move.Length();
  // A zero push has no direction to divide out, so it is left whole.
  if (length <= 0) return 1;
  return Share(colliders[wall], p, move / length, length);
}

void FluidWorld::Impl::PushBodies() {
  for (ColliderEntry& e : colliders) {
    if (!e.dynamic || !e.rigidbody) continue;
    if (e.impulse.LengthSquared() == 0 && e.angularImpulse == 0) continue;
    // Applied at the centre of mass, the impulse changes only the linear velocity. The turn
    // gathered in Share is added separately, converted from radians to degrees.
    e.rigidbody->ApplyImpulse(e.impulse, e.centerOfMass);
    if (e.inverseInertia > 0)
      e.rigidbody->SetAngularVelocity(e.rigidbody->angularVelocity() +
                                      e.angularImpulse * e.inverseInertia * kRadToDeg);
  }
}

// ---- touches ---------------------------------------------------------------------------

std::vector<ContactEvent> FluidWorld::Impl::FindNewTouches() {
  const FluidSettings& s = solver.settings();
  const float r = s.particleRadius;
  // A touch starts within the slop and lasts until twice it, so resting water does not flicker.
  const float start = r + s.touchSlop, keep = r + 2 * s.touchSlop;
  std::vector<std::vector<std::uint32_t>> now(drops.size());
  struct Touch {
    int drop;
    int order;  // the collider's place in the world's order
    Vec2 point;
  };
  std::vector<Touch> touches;
  auto positions = solver.positions();
  for (size_t k = 0; k < colliders.size(); ++k) {
    const ColliderEntry& e = colliders[k];
    if (e.pieces.empty()) continue;
    const Vec2 grow{keep, keep};
    solver.grid().ForEachInBox(e.bounds.min - grow, e.bounds.max + grow, [&](int i) {
      const Vec2 p = positions[i];
      // Above `keep`, so a collider with no piece near the drop fails the test below.
      float best = keep + 1;
      Vec2 normal{};
      for (const ShapePiece& piece : e.pieces) {
        if (p.x < piece.min.x - keep || p.y < piece.min.y - keep || p.x > piece.max.x + keep ||
            p.y > piece.max.y + keep)
          continue;
        Vec2 n;
        const float d = piece.Distance(p, n);
        if (d < best) best = d, normal = n;
      }
      if (best > keep) return;
      const auto& before = touching[i];
      // Needs the sorted lists left by the last step. Serials are compared because a collider's
      // place in `colliders` can change between steps.
      const bool was = std::binary_search(before.begin(), before.end(), e.serial);
      if (!was && best > start) return;
      now[i].push_back(e.serial);
      // The contact point is the drop's centre carried back to the surface along the normal.
      if (!was) touches.push_back({i, static_cast<int>(k), p - normal * best});
    });
  }
  for (size_t i = 0; i < drops.size(); ++i) {
    std::sort(now[i].begin(), now[i].end());
    // Replacing the list forgets colliders no longer near, so coming back to one counts as a new
    // touch.
    touching[i] = std::move(now[i]);
  }
  // The grid hands out drops by cell; sorting makes the order of events follow drop index and then
  // the world's collider order.
  std::sort(touches.begin(), touches.end(), [](const Touch& a, const Touch& b) {
    return a.drop != b.drop ? a.drop < b.drop : a.order < b.order;
  });
  std::vector<ContactEvent> events;
  events.reserve(touches.size());
  for (const Touch& t : touches)
    events.push_back({Handle<LiquidParticle>(drops[t.drop]), colliders[t.order].collider, t.point,
                      colliders[t.order].trigger});
  return events;
}

void FluidWorld::Impl::WriteBack() {
  auto positions = solver.positions();
  for (size_t i = 0; i < drops.size(); ++i) {
    Transform& t = drops[i]->transform();
    // The solver knows no rotation, so the drop keeps the angle it has.
    t.SetWorldPoseFromSimulation(positions[i], t.angleZ());
  }
}

namespace {

bool StillThere(const Component* c) { return c && c->alive() && c->isActiveAndEnabled(); }

void Tell(GameObject& target, const Contact& contact, const Component& self, const Component& other) {
  // A snapshot of handles, since a listener may add or remove components of the object being told.
  std::vector<Handle<Component>> listeners;
  for (Component* c : target.components()) listeners.emplace_back(c);
  for (auto& h : listeners) {
    // Checked before each listener: once one of them destroys or disables either party, the rest
    // are not told.
    if (!StillThere(&self) || !StillThere(&other)) return;
    if (Component* c = h.get(); c && c->isActiveAndEnabled()) c->OnContactStart(contact);
  }
}

}  // namespace

// Like the physics world's: the collider's object hears first (and its rigid
// body's object when that is another one), then the drop's.
void FluidWorld::Impl::Deliver(const std::vector<ContactEvent>& events) {
  for (const ContactEvent& e : events) {
    LiquidParticle* drop = e.particle.get();
    Collider2D* collider = e.collider.get();
    if (!StillThere(drop) || !StillThere(collider)) continue;
    const Contact onCollider{&drop->gameObject(), collider, drop, e.point, e.trigger};
    Tell(collider->gameObject(), onCollider, *collider, *drop);
    if (Rigidbody2D* body = collider->attachedRigidbody();
        body && &body->gameObject() != &collider->gameObject())
      Tell(body->gameObject(), onCollider, *collider, *drop);
    // The collider's listeners may have removed the drop, in which case its own side hears
    // nothing.
    if (!StillThere(drop) || !StillThere(collider)) continue;
    const Contact onDrop{&collider->gameObject(), drop, collider, e.point, e.trigger};
    Tell(drop->gameObject(), onDrop, *drop, *collider);
  }
}

}  // namespace bloom
