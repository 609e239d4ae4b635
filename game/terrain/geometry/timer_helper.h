#pragma once
// A stopwatch on the engine's real time: it keeps running while the game is
// paused or slowed.

namespace game {

class TimerHelper {
 public:
  // A stopwatch started now.
  static TimerHelper Create();
  void Reset();
  // Real seconds since creation or the last reset.
  float Get() const;
  float GetMillisecs() const;

  // Real time since start-up, in seconds, at creation or the last reset.
  float time = 0;
};

}  // namespace game
