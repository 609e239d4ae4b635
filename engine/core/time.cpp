/*
 * Advances the game clocks frame by frame and reads real time, with the state in one Clocks entry
 * of the current Services.
 */
#include "engine/core/time.h"

#include <chrono>

namespace bloom {
namespace {
const auto g_start = std::chrono::steady_clock::now();
}  // namespace

double Time::realtimeSinceStartup() {
  if (const auto& clock = State().testClock) return clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

void Time::SetRealClockForTests(std::function<double()> clock) { State().testClock = std::move(clock); }

// At timeScale 0.5, a 0.02 s frame adds 0.01 to time; at 0, time stands still but frameCount
// rises.
void Time::BeginFrame(float unscaledDt) {
  Clocks& c = State();
  c.unscaledDeltaTime = unscaledDt;
  c.deltaTime = unscaledDt * c.timeScale;
  c.time += c.deltaTime;
  ++c.frameCount;
}

void Time::BeginPausedFrame(float unscaledDt) {
  Clocks& c = State();
  c.unscaledDeltaTime = unscaledDt;
  c.deltaTime = 0;
}

void Time::ResetForNewEngine() {
  Clocks& c = State();
  c.time = 0;
  c.deltaTime = c.unscaledDeltaTime = 0;
  c.timeScale = 1;
  c.frameCount = 0;
}

}  // namespace bloom
