/*
 * Loads the last played level, hands out its water and runs it to a win or a restart. Start
 * subscribes to the play signals, and from then on the handlers drive everything: drops and
 * flowers restart the countdown, lost water is counted towards a restart, and a full blossom wins.
 * Both endings are routines that set gameEnd_, which makes the drop, flower and loss handlers
 * ignore later signals. Presenters and analytics are optional and are looked up at each use.
 */
#include "game/play/game_controller.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/liquid/liquid_particle.h"
#include "game/play/level_loader.h"
#include "game/play/level_pointers.h"
#include "game/play/level_presenters.h"
#include "game/play/level_session.h"
#include "game/play/signals.h"
#include "game/play/tree.h"
#include "game/progress/player_data.h"
#include "game/ui/fade_scene.h"
#include "game/ui/time_popup.h"
#include "game/ui/win_dialog.h"

namespace game {
namespace {

constexpr float kFullBlossomDialogDelay = 3;
constexpr float kRestartFade = 1.0f;
constexpr float kRestartFadeSeconds = 0.3f;
constexpr float kRestartDelay = 0.5f;
constexpr const char* kPlayScene = "PlayScene";

// Per cent of `count`, in 32-bit floats, truncated toward zero.
int PercentOf(float percent, int count, const char* setting) {
  const float share = percent * static_cast<float>(count) / 100.0f;
  // Written as a negated comparison so that NaN fails it too. The bound keeps the cast below
  // within the range of a 32-bit int.
  if (!(std::fabs(share) < 1e9f)) {
    bloom::log::Error(std::string("GameController: '") + setting + "' is not a usable per cent; 0 is used");
    return 0;
  }
  return static_cast<int>(share);
}

}  // namespace

template <class Interface>
Interface* GameController::Find(Presenter kind, const char* what) {
  // The one found last time serves while it lives and stays switched on.
  bloom::Handle<bloom::Component>& cached = found_[kind];
  // A cached component that was destroyed or switched off is dropped, and the search runs again.
  if (bloom::Component* c = cached.get(); c && c->isActiveAndEnabled())
    if (auto* found = dynamic_cast<Interface*>(c)) return found;
  cached.reset();
  // Interfaces are not components, so the search goes over every live component.
  for (bloom::Component* c : bloom::Engine::Current().FindObjectsOfType<bloom::Component>())
    if (auto* found = dynamic_cast<Interface*>(c)) {
      cached = bloom::Handle<bloom::Component>(c);
      return found;
    }
  WarnMissing(kind, what);
  return nullptr;
}

template <class T>
T* GameController::Present(Presenter kind, const char* what) {
  T* live = T::instance();
  if (!live) WarnMissing(kind, what);
  return live;
}

void GameController::WarnMissing(Presenter kind, const char* what) {
  if (warnedMissing_[kind]) return;
  warnedMissing_[kind] = true;
  bloom::log::Warning(std::string("GameController: no ") + what + " in the scene; its calls are skipped");
}

void GameController::Reflect(bloom::Reflector& r) {
  r("leafWaterBound", leafWaterBound);
  r("freeWater", freeWater);
}

void GameController::Start() {
  if (!signalBus) {
    // Without a bus no level is loaded either. coGameEnd relies on this: it is reached only
    // through the subscriptions below and uses signalBus unchecked.
    bloom::log::Error("GameController: the scene has no signal bus (is a GameInstaller in the scene?)");
    return;
  }
  signalBus->Subscribe<SignalTreeBlossom>(*this, [this] { OnTreeBlossom(); });
  signalBus->Subscribe<SignalFlowerBlossom>(*this, [this] { OnFlowerBlossom(); });
  signalBus->Subscribe<SignalWaterDrop>(*this, [this] { OnWaterDrop(); });
  signalBus->Subscribe<SignalWaterFail>(*this, [this] { OnWaterFail(); });

  LevelLoader::ClearLevel();
  ClampLevelPointers();
  const int level = PlayerData::LastPlayedLevel();
  LevelLoader::LoadLevel(level);
  stars = 0;
  numberWaterFails_ = 0;
  // Must follow LoadLevel, since it counts the particles and trees that exist at this moment.
  ConfigureTrees();
  LevelSession::LevelStarted(level);
  if (auto* analytics = Find<LevelAnalytics>(kAnalytics, "level analytics")) analytics->OnLevelStart();
}

void GameController::ConfigureTrees() {
  bloom::Engine& engine = bloom::Engine::Current();
  const int particles = static_cast<int>(engine.FindObjectsOfType<bloom::LiquidParticle>().size());
  const std::vector<Tree*> trees = engine.FindObjectsOfType<Tree>();
  const int treeCount = static_cast<int>(trees.size());
  flowerTotal_ = 0;
  for (const Tree* tree : trees) flowerTotal_ += static_cast<int>(tree->flowers.size());
  // The shares below divide by the number of trees.
  if (treeCount == 0) return;
  const int leafWater = PercentOf(leafWaterBound, particles, "leafWaterBound");
  waterFailsToRestart_ = leafWater;
  const int spareWater = PercentOf(freeWater, particles, "freeWater");
  // With the default settings, 200 particles and two trees, 100 go to leaves, 10 are spare and 90
  // go to flowers, so each tree gets 50 and 45. Remainders of the divisions are dropped.
  const int flowerWater = particles - leafWater - spareWater;
  for (Tree* tree : trees) tree->Config(leafWater / treeCount, flowerWater / treeCount);
}

void GameController::RestartCountdown() {
  // Stops the old countdown so that only one runs. The first drop or flower starts it, so an
  // untouched level does not time out.
  if (endTimeOut_) StopRoutine(endTimeOut_);
  endTimeOut_ = StartRoutine(coEndTimeOut());
}

void GameController::OnWaterDrop() {
  if (gameEnd_) return;
  LevelSession::DropCounted();
  RestartCountdown();
}

void GameController::OnFlowerBlossom() {
  if (gameEnd_) return;
  RestartCountdown();
  ++stars;
  LevelSession::StarsChanged(stars);
}

void GameController::OnTreeBlossom() {
  // Otherwise the countdown could run out during the dialog delay and end the level a second time.
  if (endTimeOut_) StopRoutine(endTimeOut_);
  if (auto* analytics = Find<LevelAnalytics>(kAnalytics, "level analytics")) analytics->OnLevelDone();
  StartRoutine(coGameEnd(kFullBlossomDialogDelay));
}

void GameController::OnWaterFail() {
  if (gameEnd_) return;
  ++numberWaterFails_;
  LevelSession::LossCounted();
  if (numberWaterFails_ >= waterFailsToRestart_) {
    // Set before the routine starts, so further lost drops cannot start another restart.
    gameEnd_ = true;
    StartRoutine(coRestartLevel());
  }
}

bloom::Routine GameController::coEndTimeOut() {
  // Two quiet seconds, then the numbers 1, 2 and 3 for one second each: the level ends five
  // seconds after the last restart of the countdown.
  co_await bloom::WaitSeconds(2);
  int counter = 1;
  if (auto* popup = Present<TimePopup>(kCountdown, "countdown display")) popup->ShowNumber(counter);
  co_await bloom::WaitSeconds(1);
  while (true) {
    ++counter;
    if (counter == 4) {
      if (stars != 0)
        StartRoutine(coGameEnd(0));
      else
        StartRoutine(coRestartLevel());
      co_return;
    }
    if (auto* popup = Present<TimePopup>(kCountdown, "countdown display")) popup->ShowNumber(counter);
    co_await bloom::WaitSeconds(1);
  }
}

bloom::Routine GameController::coGameEnd(float startDelay) {
  // Set ahead of the delay, so flowers opening while the dialog is pending do not change the stars
  // stored below.
  gameEnd_ = true;
  LevelSession::LevelEnded(LevelOutcome::won);
  signalBus->Fire<SignalLockInput>();
  co_await bloom::WaitSeconds(startDelay);
  if (auto* dialog = Present<WinDialog>(kWinDialog, "win dialog")) dialog->Show(true);
  // Outside the dialog check: the result is stored even when there is no dialog to show.
  PlayerData::LevelDone(stars);
  LevelSession::ResultStored();
}

bloom::Routine GameController::coRestartLevel() {
  if (auto* analytics = Find<LevelAnalytics>(kAnalytics, "level analytics")) analytics->OnLevelRestart();
  gameEnd_ = true;
  LevelSession::LevelEnded(LevelOutcome::restart);
  if (auto* fader = Present<FadeScene>(kFader, "screen fader"))
    fader->FadeIn(kRestartFade, kRestartFadeSeconds);
  // Longer than the fade of 0.3 seconds, so the fade can finish before the scene is loaded again.
  co_await bloom::WaitSeconds(kRestartDelay);
  bloom::Engine::Current().LoadScene(kPlayScene);
}

}  // namespace game
