#pragma once
// Game time (scaled, advanced by the frame loop) and real time since start-up
// (a steady clock, or a clock set by tests).

#include <cstdint>
#include <functional>

namespace bloom {

class Time {
 public:
  // Game clock, seconds since the engine started, advancing at game speed.
  static double time() { return time_; }
  // Duration of the current frame in game seconds (scaled).
  static float deltaTime() { return deltaTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  static std::int64_t frameCount() { return frameCount_; }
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
  static inline double time_ = 0;
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline float timeScale_ = 1;
  static inline std::int64_t frameCount_ = 0;
};

}  // namespace bloom
