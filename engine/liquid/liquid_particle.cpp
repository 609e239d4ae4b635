/*
 * Enters a particle, when it is enabled, in the scene's list and, if its object has no rigid body,
 * in the scene's fluid; disabling undoes both. The list is a scene service made by the first
 * enable, so a query on a scene without one gives an empty span. Each particle stores its own list
 * and slot, so leaving needs no search.
 */
#include "engine/liquid/liquid_particle.h"

#include <cassert>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/liquid/fluid_world.h"
#include "engine/physics/rigidbody2d.h"

namespace bloom {

// A scene's enabled particles; removal swaps the last one into the gap.
class LiquidParticleList {
 public:
  static LiquidParticleList& Of(Scene& scene) {
    if (auto* list = scene.FindService<LiquidParticleList>()) return *list;
    return scene.AddService<LiquidParticleList>();
  }
  void Add(LiquidParticle& p) {
    p.list_ = this;
    p.slot_ = items_.size();
    items_.push_back(&p);
  }
  void Remove(LiquidParticle& p) {
    assert(p.slot_ < items_.size() && items_[p.slot_] == &p);
    LiquidParticle* last = items_.back();
    items_[p.slot_] = last;
    // With slots 0, 1 and 2, removing 0 moves the particle from 2 to 0. Removing the last one just
    // assigns it to itself.
    last->slot_ = p.slot_;
    items_.pop_back();
    p.list_ = nullptr;
  }
  std::span<LiquidParticle* const> items() const { return items_; }

 private:
  std::vector<LiquidParticle*> items_;
};

std::span<LiquidParticle* const> LiquidParticle::EnabledIn(Scene& scene) {
  auto* list = scene.FindService<LiquidParticleList>();
  return list ? list->items() : std::span<LiquidParticle* const>();
}

bool LiquidParticle::TryAbsorb() {
  if (absorbed_) return false;
  absorbed_ = true;
  return true;
}

void LiquidParticle::OnEnable() {
  LiquidParticleList::Of(gameObject().scene()).Add(*this);
  if (!gameObject().GetComponent<Rigidbody2D>()) FluidWorld::In(gameObject().scene()).Add(*this);
}

void LiquidParticle::OnDisable() {
  if (list_) list_->Remove(*this);
  // Goes by the fluid index, not by the rigid body, which may have come or gone since OnEnable.
  if (fluidIndex_ >= 0)
    if (FluidWorld* fluid = FluidWorld::Of(gameObject().scene())) fluid->Remove(*this);
}

}  // namespace bloom
