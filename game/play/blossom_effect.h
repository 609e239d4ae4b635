#pragma once
// The full-blossom effect: when a tree blossoms fully after exactly
// `flowersForEffect` flowers have opened in the level, a picture fades in and
// then a particle effect starts.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/inject/injection.h"
#include "engine/render/sprite_renderer.h"

namespace game {

class BlossomEffect : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  // The flower count, over all trees, at which a full blossom plays the effect.
  int flowersForEffect = 3;
  // A particle effect, activated when the effect plays.
  bloom::Handle<bloom::GameObject> particles;
  // A picture whose alpha fades to 1 when the effect plays.
  bloom::Handle<bloom::SpriteRenderer> blowImage;

  void Start() override;
  void Reflect(bloom::Reflector& r) override;

  int countFlowers() const { return countFlowers_; }

 private:
  void OnFlowerBlossom();
  void OnTreeBlossom();

  int countFlowers_ = 0;
};

}  // namespace game
