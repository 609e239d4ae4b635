#pragma once
// Runs one level in the play scene: loads it, shares its water between the
// trees, and decides how it ends. A full blossom wins; five seconds without a
// drop or a flower win with the flowers opened so far (or restart when none
// opened); too much lost water restarts.

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/inject/injection.h"
#include "game/play/singleton.h"

namespace game {

class GameController : public Singleton<GameController>, public bloom::HoldsSignalBus {
 public:
  // Flowers opened while the level was playing: the stars awarded.
  int stars = 0;
  // Per cent of the level's water the trees need before their leaves open;
  // as many lost particles restart the level.
  float leafWaterBound = 50;
  // Per cent of the level's water that no tree needs.
  float freeWater = 5;

  void Start() override;
  void Reflect(bloom::Reflector& r) override;

  bool gameEnd() const { return gameEnd_; }
  int waterFailsToRestart() const { return waterFailsToRestart_; }
  int numberWaterFails() const { return numberWaterFails_; }
  bool countdownRunning() const { return endTimeOut_.running(); }
  // The flowers of the level's trees, counted when the level loaded.
  int flowerTotal() const { return flowerTotal_; }

 private:
  enum Presenter { kCountdown, kWinDialog, kFader, kAnalytics, kPresenterCount };

  void ConfigureTrees();
  void OnWaterDrop();
  void OnFlowerBlossom();
  void OnTreeBlossom();
  void OnWaterFail();
  void RestartCountdown();

  bloom::Routine coEndTimeOut();
  bloom::Routine coGameEnd(float startDelay);
  bloom::Routine coRestartLevel();

  // The live analytics controller (kept from the last search while it lives
  // and stays enabled); when there is none the call is skipped and a warning
  // is logged once.
  template <class Interface>
  Interface* Find(Presenter kind, const char* what);
  // The live presenter of that kind (its Singleton access); when there is
  // none the call is skipped and a warning is logged once per kind.
  template <class T>
  T* Present(Presenter kind, const char* what);
  void WarnMissing(Presenter kind, const char* what);

  bloom::RoutineHandle endTimeOut_;
  bool gameEnd_ = false;
  int numberWaterFails_ = 0;
  int waterFailsToRestart_ = 0;
  int flowerTotal_ = 0;
  bool warnedMissing_[kPresenterCount] = {};
  bloom::Handle<bloom::Component> found_[kPresenterCount];
};

}  // namespace game
