#pragma once
// Shared set-up of the level-play tests: an engine with injection, a content
// folder of the test's own (templates, levels and a play scene written as
// JSON), recording stand-ins for the presentation and analytics, and helpers
// that run frames and fire the play signals.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/inject/injection.h"
#include "game/play/game_controller.h"
#include "game/play/level_presenters.h"
#include "game/ui/fade_scene.h"
#include "game/ui/time_popup.h"
#include "game/ui/win_dialog.h"

namespace playtest {

// What the stand-ins were asked to do, with the game time of each call.
struct PresenterCall {
  std::string what;  // "number 1", "win", "fade 1 0.3", "start", "done", "restart"
  double time;
};

// Stands in for analytics and records what every stand-in was asked.
class RecordingPresenters : public bloom::Component, public game::LevelAnalytics {
 public:
  static std::vector<PresenterCall>& calls();
  static std::vector<std::string> Names();  // calls().what, in order

  void OnLevelStart() override;
  void OnLevelDone() override;
  void OnLevelRestart() override;
};

// Stand-ins for the countdown popup, the win dialog and the fader, found
// through the presenters' Singleton access; they record into the same list.
class RecordingCountdown : public game::TimePopup {
 public:
  void ShowNumber(int number) override;
};
class RecordingWinDialog : public game::WinDialog {
 public:
  void Show(bool isShow) override;
};
class RecordingFader : public game::FadeScene {
 public:
  void FadeIn(float fade, float duration) override;
};

// A content folder made for one test; the resource root points at it while it lives.
class TempContent {
 public:
  TempContent();
  ~TempContent();
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  // Writes content/PATH.json.
  void Write(const std::string& path, const nlohmann::json& document) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path previousRoot_;
};

// Registers every kind the play tests use (once per process).
void RegisterKinds();

// Fresh saved progress in memory, as on a new device.
void ResetProgress();
// Points both level pointers at the level, as a level button does.
void ChooseLevel(int level);

// Templates under Prefabs/Test/: "Water" (a tagged liquid particle), "Figure"
// (a tagged empty figure), "Tree<N>" (a tree with one leaf and N flowers),
// "Soil", "Loss", "Hot", "Puff" (an inactive steam puff without an effect).
void WriteTestTemplates(const TempContent& content);

// A level of the given figure templates (each at x = 0, 2, 4, ...) then
// `water` particles, as Levels/Level<number>.
void WriteLevel(const TempContent& content, int number, const std::vector<std::string>& figures, int water);

// Scenes/PlayScene: installer, controller, steam pool, recording presenters.
void WritePlayScene(const TempContent& content, bool withPresenters = true);

constexpr float kFrame = 1.0f / 60.0f;

class PlayTest : public ::testing::Test {
 protected:
  PlayTest();
  ~PlayTest() override;

  // Loads "PlayScene" and runs its first frame (the level starts there).
  void StartPlayScene();
  void Frames(int count);
  // Runs whole frames until `seconds` of game time have passed since the call.
  void RunFor(double seconds);
  // Runs frames until the game clock reaches `time`.
  void RunUntil(double time);

  bloom::SignalBus& bus();
  game::GameController& controller();
  template <class S>
  void Fire() {
    bus().Fire<S>();
  }

  bloom::Engine engine;
  TempContent content;
  bloom::Object listener;  // owns the test's own subscriptions
};

}  // namespace playtest
