#include "game/services/analytics_controller.h"

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/progress/player_data.h"
#include "game/services/analytics_service.h"
#include "game/services/wall_clock.h"

namespace game {
namespace {

void Report(std::string_view event, std::vector<EventParam> params) {
  bloom::log::Info(event);
  analytics::SendCustomEvent(event, std::move(params));
}

std::vector<EventParam> IdAndLastLevel() {
  return {{"id", AnalyticsController::AnaliticsID.val()}, {"last_level", PlayerData::LastPlayedLevel()}};
}

}  // namespace

void AnalyticsController::Awake() {
  if (instance && instance.get() != this) {
    // Deactivated at once: until the removal at the end of the frame, nothing
    // on this object starts, and searches for the level analytics find only
    // the live controller.
    gameObject().SetActive(false);
    bloom::Destroy(&gameObject());
    return;
  }
  instance = this;
  bloom::Engine::Current().DontDestroyOnLoad(gameObject());
  if (AnaliticsID.val() == 0) {
    AnaliticsID.setVal(TimeSeconds());
    Report("OnFirstStart", {{"id", AnaliticsID.val()}});
  }
  Report("OnStartGame", IdAndLastLevel());
}

void AnalyticsController::OnApplicationQuit() {
  if (instance.get() != this) return;
  // Unlike the other events, quitting writes no log line.
  analytics::SendCustomEvent("OnApplicationQuit", IdAndLastLevel());
}

void AnalyticsController::OnLevelStart() {
  timeStartLevel = static_cast<float>(bloom::Time::time());
  Report("OnLevelStart", IdAndLastLevel());
}

void AnalyticsController::OnLevelDone() {
  std::vector<EventParam> params = IdAndLastLevel();
  params.push_back({"time", LevelTime()});
  Report("OnLevelDone", std::move(params));
}

void AnalyticsController::OnLevelRestart() { Report("OnLevelRestart", IdAndLastLevel()); }

float AnalyticsController::LevelTime() const {
  return static_cast<float>(bloom::Time::time()) - timeStartLevel;
}

int AnalyticsController::TimeSeconds() {
  using namespace std::chrono;
  constexpr sys_days kIdEpoch = year{2010} / January / 1;
  // duration_cast truncates toward zero; the id is the low 32 bits, as a 32-bit signed integer.
  return static_cast<int>(duration_cast<seconds>(WallClock::Now() - kIdEpoch).count());
}

}  // namespace game
