// The test levels of the game's own content, played headless with physics
// and drawing, from the first frame to the level's first end.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/inject/injection.h"
#include "engine/physics/physics_module.h"
#include "engine/render/display.h"
#include "engine/render/render_module.h"
#include "game/play/level_session.h"
#include "tests/game/play/play_test_support.h"

namespace playtest {
namespace {

using game::LevelOutcome;

class RealLevelTest : public ::testing::Test {
 protected:
  RealLevelTest() : previousRoot_(bloom::Resources::ContentRoot()) {
    RegisterKinds();
    bloom::Resources::SetContentRoot(BLOOM_CONTENT_DIR);
    StartEngine();
  }
  ~RealLevelTest() override {
    engine_.reset();
    bloom::Resources::SetContentRoot(previousRoot_);
  }

  // A fresh engine as the game runs headless: injection, physics, drawing.
  void StartEngine() {
    engine_.reset();
    engine_ = std::make_unique<bloom::Engine>();
    engine_->AddModule<bloom::InjectModule>();
    engine_->AddModule<bloom::PhysicsModule>();
    render_ = &engine_->AddModule<bloom::RenderModule>(bloom::CreateHeadlessDisplay());
    game::LevelSession::Reset();
    ResetProgress();
  }

  // Plays the level until its first end, or for at most `seconds` of game time.
  game::LevelReport Play(int level, double seconds) {
    ChooseLevel(level);
    EXPECT_TRUE(engine_->LoadSceneNow("PlayScene"));
    for (int frame = 0; frame < seconds * 60 && !game::LevelSession::Ended(); ++frame) engine_->Frame(kFrame);
    return game::LevelSession::Report();
  }

  std::unique_ptr<bloom::Engine> engine_;
  bloom::RenderModule* render_ = nullptr;
  std::filesystem::path previousRoot_;
};

TEST_F(RealLevelTest, WaterOnSoilGrowsTheTreeToAFullBlossom) {
  const game::LevelReport report = Play(901, 20);
  EXPECT_EQ(report.level, 901);
  EXPECT_EQ(report.outcome, LevelOutcome::won);
  EXPECT_EQ(report.stars, 3);
  EXPECT_GE(report.drops, 38);  // 20 for the leaves, then 6 for each flower
  EXPECT_EQ(report.lost, 0);
  EXPECT_GT(render_->framesRendered(), 0);
}

TEST_F(RealLevelTest, WaterFallingIntoTheLossZoneRestartsTheLevel) {
  const game::LevelReport report = Play(902, 20);
  EXPECT_EQ(report.outcome, LevelOutcome::restart);
  EXPECT_EQ(report.lost, 20);  // half of the 40 particles
  EXPECT_EQ(report.stars, 0);
}

TEST_F(RealLevelTest, WaterOnTheHotObjectTurnsToSteamAndRestartsTheLevel) {
  ChooseLevel(903);
  ASSERT_TRUE(engine_->LoadSceneNow("PlayScene"));
  int mostPuffs = 0;
  for (int frame = 0; frame < 20 * 60 && !game::LevelSession::Ended(); ++frame) {
    engine_->Frame(kFrame);
    int shown = 0;
    for (bloom::GameObject* root : engine_->activeScene().roots())
      shown += root->name() == "SteamPuff" && root->activeSelf() ? 1 : 0;
    mostPuffs = std::max(mostPuffs, shown);
  }
  const game::LevelReport report = game::LevelSession::Report();
  EXPECT_EQ(report.outcome, LevelOutcome::restart);
  EXPECT_EQ(report.lost, 15);
  EXPECT_GT(mostPuffs, 0);
  EXPECT_LE(mostPuffs, 10);
}

TEST_F(RealLevelTest, HeadlessRunsRepeatBitForBit) {
  const game::LevelReport first = Play(901, 20);
  const bloom::PixelSurface firstFrame = render_->lastFrame();
  StartEngine();
  const game::LevelReport second = Play(901, 20);
  EXPECT_EQ(second.frames, first.frames);
  EXPECT_EQ(second.drops, first.drops);
  EXPECT_TRUE(render_->lastFrame() == firstFrame);
}

}  // namespace
}  // namespace playtest
