// The level's watches: water that leaves the level's bounds is lost and
// counted offside; a level where nothing can change any more is stuck.
// Test particles have no body, so they stay where the test puts them.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/transform.h"
#include "engine/liquid/liquid_particle.h"
#include "game/play/level_session.h"
#include "game/play/offside_sink.h"
#include "game/play/signals.h"
#include "game/play/stuck_watch.h"
#include "tests/game/play/play_test_support.h"

namespace playtest {
namespace {

using game::LevelOutcome;
using game::LevelSession;
using nlohmann::json;

class LevelWatchTest : public PlayTest {
 protected:
  LevelWatchTest() {
    content.Write(
        "Scenes/PlayScene",
        {{"objects",
          {{{"name", "Installer"}, {"components", {{{"type", "GameInstaller"}}}}},
           {{"name", "GameController"}, {"components", {{{"type", "GameController"}}}}},
           {{"name", "LevelWatch"}, {"components", {{{"type", "OffsideSink"}}, {{"type", "StuckWatch"}}}}},
           {{"name", "Presenters"},
            {"components",
             {{{"type", "RecordingPresenters"}},
              {{"type", "RecordingCountdown"}},
              {{"type", "RecordingWinDialog"}},
              {{"type", "RecordingFader"}}}}}}}});
    WriteLevel(content, 1, {"Test/Tree1"}, 10);
    StartPlayScene();
  }

  std::vector<bloom::LiquidParticle*> Particles() {
    auto list = bloom::LiquidParticle::EnabledIn(engine.activeScene());
    return {list.begin(), list.end()};
  }
  static void Place(bloom::LiquidParticle* particle, float x, float y) {
    particle->transform().SetPosition({x, y, 0});
  }
  game::StuckWatch& watch() { return *game::StuckWatch::instance(); }
};

TEST_F(LevelWatchTest, WaterPastTheBoundsIsLostAndCountedOffside) {
  // The view is 4.5 by 8 about the origin; a drop may stray 0.3 past it.
  struct Case {
    float x, y;
    bool lost;
  };
  const Case cases[] = {{4.7f, 0, false}, {-4.79f, 3, false}, {0, 8.29f, false}, {4.81f, 0, true},
                        {-6, 2, true},    {0, -8.4f, true},   {1, 30, true}};
  std::vector<bloom::LiquidParticle*> particles = Particles();
  ASSERT_EQ(particles.size(), 10u);
  int expectLost = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    Place(particles[i], cases[i].x, cases[i].y);
    expectLost += cases[i].lost ? 1 : 0;
  }
  int fails = 0;
  bus().Subscribe<game::SignalWaterFail>(listener, [&] { ++fails; });
  Frames(2);
  EXPECT_EQ(fails, expectLost);
  EXPECT_EQ(Particles().size(), 10u - expectLost);
  EXPECT_EQ(LevelSession::Report().offside, expectLost);
  EXPECT_EQ(LevelSession::Report().lost, expectLost);
  EXPECT_EQ(LevelSession::Report().outcome, LevelOutcome::playing);

  // Offside drops count towards the loss bound (half of the 10).
  Place(Particles()[0], 10, 0);
  Frames(1);
  EXPECT_EQ(LevelSession::Report().lost, 5);
  EXPECT_EQ(LevelSession::Report().outcome, LevelOutcome::restart);
}

TEST_F(LevelWatchTest, StillWaterWithNoDropAndNoCutForAWhileIsStuck) {
  RunFor(2.9);
  EXPECT_FALSE(watch().stuck());
  RunFor(0.2);
  EXPECT_TRUE(watch().stuck());
  EXPECT_EQ(LevelSession::Report().outcome, LevelOutcome::stuck);
  EXPECT_FALSE(LevelSession::Ended());

  // A cut may still free the water: the level is not stuck for a while again.
  bus().Fire(game::SignalTouch{{0, 0}, {0, 0}});
  Frames(1);
  EXPECT_FALSE(watch().stuck());
  EXPECT_EQ(LevelSession::Report().outcome, LevelOutcome::playing);
  RunFor(3.1);
  EXPECT_TRUE(watch().stuck());

  // Moving water is not at rest; once it stays put a second, the level is stuck again.
  bloom::LiquidParticle* moving = Particles()[0];
  for (int frame = 0; frame < 40; ++frame) {
    Place(moving, frame % 2 ? 0.0f : 0.3f, 5);  // back and forth, 0.3 a frame
    Frames(1);
    ASSERT_FALSE(watch().stuck()) << frame;
  }
  RunFor(0.9);
  EXPECT_FALSE(watch().stuck());
  RunFor(0.2);
  EXPECT_TRUE(watch().stuck());

  // A drop taken out of play moves another into its place in the scene's
  // list: the water left is still at rest, and that drop moving is noticed.
  engine.DestroyImmediate(&Particles()[0]->gameObject());
  Frames(1);
  EXPECT_TRUE(watch().stuck());
  Place(Particles()[0], 2, 5);
  Frames(1);
  EXPECT_FALSE(watch().stuck());
}

TEST_F(LevelWatchTest, AfterADropTheCountdownEndsTheLevelSoItIsNeverStuck) {
  Fire<game::SignalWaterDrop>();
  for (int frame = 0; frame < 60 * 6 && !LevelSession::Ended(); ++frame) {
    Frames(1);
    ASSERT_FALSE(watch().stuck()) << frame;
  }
  EXPECT_EQ(LevelSession::Report().outcome, LevelOutcome::restart);  // no flower opened
}

}  // namespace
}  // namespace playtest
