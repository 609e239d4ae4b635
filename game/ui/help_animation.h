#pragma once
// The help hand: it shows a drag across the ground over and over until the
// player's first stroke segment, then hides for the rest of the level.

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/inject/injection.h"

namespace game {

class HelpAnimation : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  // The drag shown, as anchored positions of the hand, and its time.
  bloom::Vec2 dragFrom{-60, 120};
  bloom::Vec2 dragTo{60, -120};
  float dragSeconds = 1.2f;

  void Start() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  bloom::Routine coShowDrag();
};

}  // namespace game
