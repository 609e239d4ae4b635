#pragma once
// What the game controller needs from the play screen's presentation and from
// analytics. The countdown popup, the win dialog, the screen fader and the
// analytics controller implement these; the controller finds the implementer
// among the live components.

namespace game {

// Pops a countdown number (1, 2, 3) up briefly.
class CountdownDisplay {
 public:
  virtual ~CountdownDisplay() = default;
  virtual void ShowNumber(int number) = 0;
};

// The end-of-level dialog; it presents the controller's stars.
class WinPresenter {
 public:
  virtual ~WinPresenter() = default;
  virtual void Show(bool isShow) = 0;
};

// Covers the scene from transparent to opacity `fade` in `duration` seconds.
class ScreenFader {
 public:
  virtual ~ScreenFader() = default;
  virtual void FadeIn(float fade, float duration) = 0;
};

// Reports the level's start, completion by a full blossom, and restart.
class LevelAnalytics {
 public:
  virtual ~LevelAnalytics() = default;
  virtual void OnLevelStart() = 0;
  virtual void OnLevelDone() = 0;
  virtual void OnLevelRestart() = 0;
};

}  // namespace game
