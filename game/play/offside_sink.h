#pragma once
// Water that leaves the level's bounds (the play camera's view, with a small
// margin so a drop is out of sight first) is lost: it is taken out of play,
// fires SignalWaterFail like a loss zone's drop, so it counts towards the
// loss bound, and is counted as offside in the level's report. Without it a
// drop falling off the side of the screen would vanish unseen and still count
// as water the trees could get.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/inject/injection.h"

namespace game {

class OffsideSink : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  // The level's bounds about the world origin: the view of the play camera.
  bloom::Vec2 halfExtents{4.5f, 8.0f};
  // How far past the bounds a drop's centre may go before it is lost.
  float margin = 0.3f;

  void Update() override;
  void Reflect(bloom::Reflector& r) override;

  bool Outside(bloom::Vec2 position) const;
};

}  // namespace game
