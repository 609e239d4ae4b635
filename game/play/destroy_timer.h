#pragma once
// Removes its object on the first frame after two seconds of real time.

#include "engine/core/component.h"
#include "game/terrain/geometry/timer_helper.h"

namespace game {

class DestroyTimer : public bloom::Component {
 public:
  void Start() override;
  void Update() override;

 private:
  TimerHelper timer;
};

}  // namespace game
