#pragma once
// Tells when a playing level is stuck: nothing in it can change any more
// unless the player cuts again. That is when no drop reached a soil and no
// cut was made for `quietSeconds`, every water drop has stayed within
// `restDistance` of where it was for `restSeconds`, and no countdown runs
// (after a drop the countdown ends the level by itself). The play scene's
// presentation asks `stuck()` to hint at the restart button; the level's
// report shows the outcome "stuck" meanwhile, which ends a headless run.

#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/inject/injection.h"
#include "game/play/singleton.h"

namespace bloom {
class LiquidParticle;
}

namespace game {

class StuckWatch : public Singleton<StuckWatch>, public bloom::HoldsSignalBus {
 public:
  float quietSeconds = 3;
  float restSeconds = 1;
  // Pooled water of the particle fluid keeps settling by a few hundredths of
  // a unit a second for a long while; water that still goes somewhere moves
  // units a second.
  float restDistance = 0.2f;

  void Start() override;
  void Update() override;
  void Reflect(bloom::Reflector& r) override;

  bool stuck() const { return stuck_; }

 private:
  // True when every drop is still near its place at the start of the rest
  // window; starts a new window (at `now`) otherwise.
  bool WaterRested(double now);
  void SomethingHappened();

  double lastChange_ = 0;
  double restSince_ = 0;
  // Where each drop was at the start of the rest window, in the order of the
  // scene's list then: while no drop leaves, the list keeps that order and
  // each drop is found at its own index; a drop taken out moves another into
  // its slot, and the drops out of place are then looked up by identity.
  struct RestPlace {
    const bloom::LiquidParticle* particle;
    bloom::Vec2 place;
  };
  std::vector<RestPlace> restPlaces_;
  std::unordered_map<const bloom::LiquidParticle*, bloom::Vec2> restPlaceOf_;  // filled when first needed
  bool stuck_ = false;
};

}  // namespace game
