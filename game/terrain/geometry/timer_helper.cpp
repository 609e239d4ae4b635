/*
 * Keeps one start reading in float seconds and answers each query by subtracting it from a fresh
 * reading, so asking does not disturb the stopwatch.
 */
#include "game/terrain/geometry/timer_helper.h"

#include "engine/core/time.h"

namespace game {
namespace {

float RealNow() { return static_cast<float>(bloom::Time::realtimeSinceStartup()); }

}  // namespace

TimerHelper TimerHelper::Create() {
  TimerHelper timer;
  timer.Reset();
  return timer;
}

void TimerHelper::Reset() { time = RealNow(); }

float TimerHelper::Get() const { return RealNow() - time; }

float TimerHelper::GetMillisecs() const { return (RealNow() - time) * 1000; }

}  // namespace game
