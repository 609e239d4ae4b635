// The game controller: sharing the water between the trees, the countdown
// with its restarts, the win and restart routines, and the first end the
// level session records.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/play/level_session.h"
#include "game/play/signals.h"
#include "game/play/tree.h"
#include "game/progress/player_data.h"
#include "tests/game/play/play_test_support.h"

namespace playtest {
namespace {

using game::LevelOutcome;
using game::LevelSession;

struct ShareCase {
  int particles;
  int trees;
  int leafs;    // Config's first argument for each tree
  int flowers;  // Config's second argument (trees have one flower, so this is flowerBound)
  int failsToRestart;
};

class ConfigureTreesTest : public PlayTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ConfigureTreesTest, SharesTheWaterBetweenTheTrees) {
  const ShareCase c = GetParam();
  WriteLevel(content, 1, std::vector<std::string>(c.trees, "Test/Tree1"), c.particles);
  StartPlayScene();
  auto trees = engine.FindObjectsOfType<game::Tree>();
  ASSERT_EQ(static_cast<int>(trees.size()), c.trees);
  for (game::Tree* tree : trees) {
    EXPECT_EQ(tree->leafsBound, c.leafs);
    EXPECT_EQ(tree->flowerBound, c.flowers);
  }
  EXPECT_EQ(controller().waterFailsToRestart(), c.failsToRestart);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigureTreesTest,
                         ::testing::Values(ShareCase{3, 1, 1, 2, 1},          // 1.5 -> 1, 0.15 -> 0
                                           ShareCase{401, 2, 100, 90, 200},   // L 200, S 20, F 181
                                           ShareCase{400, 1, 200, 180, 200},  // the worked example
                                           ShareCase{7, 3, 1, 1, 3},          // L 3, S 0, F 4
                                           ShareCase{0, 1, 0, 0, 0},          // no water
                                           ShareCase{12, 0, 0, 0, 0}));       // no trees: nothing set

TEST_F(PlayTest, OneLostParticleOfThreeRestartsTheLevelHalfASecondAfterTheFade) {
  WriteLevel(content, 1, {"Test/Tree1"}, 3);
  StartPlayScene();
  bloom::Handle<game::GameController> first(&controller());
  EXPECT_EQ(RecordingPresenters::Names(), std::vector<std::string>{"start"});

  const double lostAt = bloom::Time::time();
  Fire<game::SignalWaterFail>();
  EXPECT_TRUE(first->gameEnd());
  EXPECT_EQ(RecordingPresenters::Names(), (std::vector<std::string>{"start", "restart", "fade 1 0.3"}));
  EXPECT_EQ(LevelSession::Report().outcome, LevelOutcome::restart);
  EXPECT_EQ(LevelSession::Report().lost, 1);

  RunUntil(lostAt + 0.5 - kFrame);
  EXPECT_FALSE(engine.pendingSceneLoad().has_value());
  EXPECT_EQ(game::GameController::instance(), first.get());
  RunFor(kFrame);
  // The reload happened at the end of that frame: a new scene, a new controller.
  EXPECT_FALSE(first);
  EXPECT_NE(game::GameController::instance(), nullptr);
  Frames(1);
  EXPECT_EQ(RecordingPresenters::calls().back().what, "start");
  EXPECT_FALSE(controller().gameEnd());
  EXPECT_EQ(LevelSession::Report().outcome, LevelOutcome::restart);  // the first end stays
}

TEST_F(PlayTest, DropsEvery1Point9SecondsNeverShowACountdownNumber) {
  WriteLevel(content, 1, {"Test/Tree4"}, 400);
  StartPlayScene();
  for (int i = 0; i < 10; ++i) {
    Fire<game::SignalWaterDrop>();
    RunFor(1.9);
    EXPECT_TRUE(controller().countdownRunning());
  }
  EXPECT_EQ(RecordingPresenters::Names(), std::vector<std::string>{"start"});
  EXPECT_EQ(LevelSession::Report().drops, 10);
}

// The calls made after `since`, each with its delay after it in whole frames.
std::vector<std::pair<std::string, int>> CallsAfter(double since) {
  std::vector<std::pair<std::string, int>> out;
  for (const PresenterCall& c : RecordingPresenters::calls())
    if (c.time > since) out.emplace_back(c.what, static_cast<int>(std::lround((c.time - since) * 60)));
  return out;
}

TEST_F(PlayTest, CountdownWithoutFlowersShowsOneTwoThreeThenRestarts) {
  WriteLevel(content, 1, {"Test/Tree1"}, 3);
  StartPlayScene();
  const double dropAt = bloom::Time::time();
  Fire<game::SignalWaterDrop>();  // Config(1, 2): the first drop opens nothing
  RunFor(5.2);
  EXPECT_EQ(
      CallsAfter(dropAt),
      (std::vector<std::pair<std::string, int>>{
          {"number 1", 120}, {"number 2", 180}, {"number 3", 240}, {"restart", 300}, {"fade 1 0.3", 300}}));
  EXPECT_EQ(controller().stars, 0);
  RunFor(0.4);
  EXPECT_EQ(RecordingPresenters::calls().back().what, "start");  // reloaded
  EXPECT_EQ(LevelSession::Report().outcome, LevelOutcome::restart);
}

TEST_F(PlayTest, CountdownAfterOneFlowerWinsWithOneStarOnTheFrameAfterItEnds) {
  WriteLevel(content, 1, {"Test/Tree4"}, 400);
  StartPlayScene();
  double lockedAt = -1;
  bus().Subscribe<game::SignalLockInput>(listener, [&] { lockedAt = bloom::Time::time(); });
  const double flowerAt = bloom::Time::time();
  Fire<game::SignalFlowerBlossom>();
  EXPECT_EQ(controller().stars, 1);
  RunFor(6);
  EXPECT_EQ(CallsAfter(flowerAt),
            (std::vector<std::pair<std::string, int>>{
                {"number 1", 120}, {"number 2", 180}, {"number 3", 240}, {"win", 301}}));
  EXPECT_NEAR(lockedAt - flowerAt, 5.0, 1e-3);
  EXPECT_TRUE(controller().gameEnd());
  const game::LevelReport report = LevelSession::Report();
  EXPECT_EQ(report.outcome, LevelOutcome::won);
  EXPECT_EQ(report.stars, 1);
  EXPECT_EQ(report.frames, 1 + 300);  // the scene's first frame, then five seconds
  // The level is recorded as done with its star.
  game::LevelsPackManager& pack = game::PlayerData::packs()[0];
  EXPECT_EQ(pack.GetLevelAccess(1), game::LevelAccessType::done);
  EXPECT_EQ(pack.GetLevelStars(1), 1);

  // Later signals no longer count, but a full blossom shows the dialog again 3 s later.
  Fire<game::SignalFlowerBlossom>();
  Fire<game::SignalWaterDrop>();
  EXPECT_EQ(controller().stars, 1);
  EXPECT_FALSE(controller().countdownRunning());
  const double blossomAt = bloom::Time::time();
  Fire<game::SignalTreeBlossom>();
  RunFor(3.1);
  EXPECT_EQ(CallsAfter(blossomAt - 1e-6),
            (std::vector<std::pair<std::string, int>>{{"done", 0}, {"win", 180}}));
}

TEST_F(PlayTest, FullBlossomStopsTheCountdownLocksInputAtOnceAndShowsTheDialogThreeSecondsLater) {
  WriteLevel(content, 1, {"Test/Tree4"}, 400);
  StartPlayScene();
  int locks = 0;
  bus().Subscribe<game::SignalLockInput>(listener, [&] { ++locks; });
  Fire<game::SignalWaterDrop>();
  RunFor(1);
  ASSERT_TRUE(controller().countdownRunning());

  const double blossomAt = bloom::Time::time();
  Fire<game::SignalTreeBlossom>();
  EXPECT_FALSE(controller().countdownRunning());
  EXPECT_EQ(locks, 1);
  EXPECT_TRUE(controller().gameEnd());
  // The level has ended, but its win is stored only with the dialog.
  EXPECT_TRUE(LevelSession::Ended());
  RunFor(2.9);
  EXPECT_FALSE(LevelSession::Finished());
  EXPECT_EQ(game::PlayerData::packs()[0].GetLevelAccess(1), game::LevelAccessType::open);
  RunFor(2.1);
  EXPECT_EQ(CallsAfter(blossomAt - 1e-6),
            (std::vector<std::pair<std::string, int>>{{"done", 0}, {"win", 180}}));
  EXPECT_EQ(LevelSession::Report().outcome, LevelOutcome::won);
  EXPECT_TRUE(LevelSession::Finished());
  EXPECT_EQ(game::PlayerData::packs()[0].GetLevelAccess(1), game::LevelAccessType::done);
}

// One drop opens the last flower of two trees: the first tree's full blossom
// ends the level inside that drop, so the second tree's flower is no star.
TEST_F(PlayTest, FlowersAfterTheEndAreNoStars) {
  WriteLevel(content, 1, {"Test/Tree1", "Test/Tree1"}, 4);  // each tree: Config(1, 1)
  StartPlayScene();
  Fire<game::SignalWaterDrop>();
  EXPECT_EQ(controller().stars, 0);
  Fire<game::SignalWaterDrop>();  // leaves and the one flower of both trees
  EXPECT_EQ(controller().stars, 1);
  EXPECT_TRUE(controller().gameEnd());
  RunFor(3.1);
  // Each full blossom reports itself and shows the dialog 3 s later.
  EXPECT_EQ(RecordingPresenters::Names(), (std::vector<std::string>{"start", "done", "done", "win", "win"}));
  EXPECT_EQ(LevelSession::Report().stars, 1);
}

struct LateLossCase {
  bool flowerOpen;
  std::vector<std::string> callsAfterLoss;
};

class LossDuringCountdownTest : public PlayTest, public ::testing::WithParamInterface<LateLossCase> {};

// Losses reaching the bound do not stop a running countdown; when it ends
// inside the half second before the reload, its last step still runs.
TEST_P(LossDuringCountdownTest, TheCountdownStillEnds) {
  WriteLevel(content, 1, {"Test/Tree1"}, 3);  // one lost particle restarts
  StartPlayScene();
  if (GetParam().flowerOpen)
    Fire<game::SignalFlowerBlossom>();
  else
    Fire<game::SignalWaterDrop>();
  RunFor(4.8);
  const double lostAt = bloom::Time::time();
  Fire<game::SignalWaterFail>();
  EXPECT_TRUE(controller().countdownRunning());
  RunFor(0.45);
  std::vector<std::string> after;
  for (const PresenterCall& c : RecordingPresenters::calls())
    if (c.time >= lostAt) after.push_back(c.what);
  EXPECT_EQ(after, GetParam().callsAfterLoss);
  EXPECT_EQ(LevelSession::Report().outcome, LevelOutcome::restart);
}

INSTANTIATE_TEST_SUITE_P(Cases, LossDuringCountdownTest,
                         ::testing::Values(LateLossCase{true, {"restart", "fade 1 0.3", "win"}},
                                           LateLossCase{false,
                                                        {"restart", "fade 1 0.3", "restart", "fade 1 0.3"}}));

TEST_F(PlayTest, MissingPresentersAreSkippedWithOneWarningEach) {
  WritePlayScene(content, false);
  WriteLevel(content, 1, {"Test/Tree4"}, 400);
  bloom::LogCapture log;
  StartPlayScene();
  Fire<game::SignalFlowerBlossom>();
  RunFor(5.5);
  ASSERT_TRUE(controller().gameEnd());
  EXPECT_EQ(log.Count(bloom::LogLevel::Warning, "no level analytics"), 1);
  EXPECT_EQ(log.Count(bloom::LogLevel::Warning, "no countdown display"), 1);  // three numbers, one warning
  EXPECT_EQ(log.Count(bloom::LogLevel::Warning, "no win dialog"), 1);
  EXPECT_EQ(log.Count(bloom::LogLevel::Error), 0);
}

}  // namespace
}  // namespace playtest
