/*
 * Starts a timer in Start and polls it each frame, then destroys the whole object.
 */
#include "game/play/destroy_timer.h"

#include "engine/core/engine.h"

namespace game {
namespace {
constexpr float kLifeMilliseconds = 2000;
}

void DestroyTimer::Start() { timer = TimerHelper::Create(); }

void DestroyTimer::Update() {
  if (timer.GetMillisecs() > kLifeMilliseconds) bloom::Destroy(&gameObject());
}

}  // namespace game
