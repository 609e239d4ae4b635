#pragma once
// Reports the player's progress to the analytics service: the first start on
// a device, every start of the game, the start, completion and restart of
// levels, and the quitting of the application. Every event but the last also
// writes its name as a line of the log.
//
// One controller lives for the whole run: the first one created survives
// scene loads; copies in later scenes remove their whole object when created.
// The game controller finds it as its LevelAnalytics; other callers use
// AnalyticsController::instance.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/play/level_presenters.h"
#include "game/progress/int_prefs.h"

namespace game {

class AnalyticsController : public bloom::Component, public LevelAnalytics {
 public:
  // The device's player id; 0 means none yet. The key keeps its historical spelling.
  static inline IntPrefs AnaliticsID{"AnaliticsID", 0};
  // The live controller (empty before the first one is created).
  static inline bloom::Handle<AnalyticsController> instance;

  // Game-clock time at which the current level started.
  float timeStartLevel = 0;

  void Awake() override;
  void OnApplicationQuit() override;

  void OnLevelStart() override;
  void OnLevelDone() override;
  void OnLevelRestart() override;

  // Game-clock seconds since the current level started.
  float LevelTime() const;
  // Whole seconds from 2010-01-01 00:00:00 UTC to now on the wall clock,
  // truncated toward zero (negative before 2010).
  static int TimeSeconds();
};

}  // namespace game
