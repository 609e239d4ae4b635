#pragma once
// Game time (scaled, advanced by the frame loop) and real time since start-up
// (a steady clock, or a clock set by tests).

#include <cstdint>
#include <functional>

#include "engine/core/services.h"

namespace bloom {

class Time {
 public:
  // Game clock, seconds since the engine started, advancing at game speed.
  static double time() { return State().time; }
  // Duration of the current frame in game seconds (scaled).
  static float deltaTime() { return State().deltaTime; }
  static float unscaledDeltaTime() { return State().unscaledDeltaTime; }
  static float timeScale() { return State().timeScale; }
  static void SetTimeScale(float s) { State().timeScale = s < 0 ? 0 : s; }
  static std::int64_t frameCount() { return State().frameCount; }
  // Real seconds since start-up, never paused or scaled.
  static double realtimeSinceStartup();
  // Tests replace the real clock; passing an empty function restores it.
  static void SetRealClockForTests(std::function<double()> clock);

  // Called by the frame loop only.
  static void BeginFrame(float unscaledDt);
  // A frame of a paused game: real time passes, game time and the frame count do not.
  static void BeginPausedFrame(float unscaledDt);
  static void ResetForNewEngine();

 private:
  // Set up by each new engine, so it outlives Services::Reset.
  struct Clocks {
    static constexpr bool kKeptOnReset = true;
    double time = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
    std::function<double()> testClock;
  };
  static Clocks& State() { return Services::Current().Get<Clocks>(); }
};

}  // namespace bloom
