#include "engine/core/time.h"

#include <chrono>

namespace bloom {
namespace {
const auto g_start = std::chrono::steady_clock::now();
std::function<double()> g_testClock;
}  // namespace

double Time::realtimeSinceStartup() {
  if (g_testClock) return g_testClock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

void Time::SetRealClockForTests(std::function<double()> clock) { g_testClock = std::move(clock); }

void Time::BeginFrame(float unscaledDt) {
  unscaledDeltaTime_ = unscaledDt;
  deltaTime_ = unscaledDt * timeScale_;
  time_ += deltaTime_;
  ++frameCount_;
}

void Time::BeginPausedFrame(float unscaledDt) {
  unscaledDeltaTime_ = unscaledDt;
  deltaTime_ = 0;
}

void Time::ResetForNewEngine() {
  time_ = 0;
  deltaTime_ = unscaledDeltaTime_ = 0;
  timeScale_ = 1;
  frameCount_ = 0;
}

}  // namespace bloom
