#pragma once
// What the game controller needs from analytics. The analytics controller
// implements it; the game controller finds the implementer among the live
// components. (The countdown popup, the win dialog and the fader are reached
// through their Singleton access, in game/ui.)

namespace game {

// Reports the level's start, completion by a full blossom, and restart.
class LevelAnalytics {
 public:
  virtual ~LevelAnalytics() = default;
  virtual void OnLevelStart() = 0;
  virtual void OnLevelDone() = 0;
  virtual void OnLevelRestart() = 0;
};

}  // namespace game
