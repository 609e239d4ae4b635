// Water sinks, the steam pool, Core and DestroyTimer. Contacts are handed to
// the sinks directly, as the physics module delivers them.

#include "game/play/water_sinks.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/liquid/liquid_particle.h"
#include "engine/liquid/liquid_spawner.h"
#include "engine/render/particle_effect.h"
#include "game/play/core.h"
#include "game/play/destroy_timer.h"
#include "game/play/game_installer.h"
#include "game/play/level_loader.h"
#include "game/play/signals.h"
#include "game/play/steam_pool.h"
#include "tests/game/play/play_test_support.h"

namespace playtest {
namespace {

using bloom::GameObject;
using bloom::Handle;

class SinkTest : public PlayTest {
 protected:
  SinkTest() {
    engine.ResetActiveScene("Sinks");
    engine.activeScene().CreateObject("Installer")->AddComponent<game::GameInstaller>();
    bus().Subscribe<game::SignalWaterDrop>(listener, [this] { ++drops; });
    bus().Subscribe<game::SignalWaterFail>(listener, [this] { ++fails; });
  }

  GameObject* Copy(const std::string& prefab, bloom::Vec3 position = {}) {
    auto source = bloom::Resources::Load<bloom::ObjectTemplate>("Prefabs/" + prefab);
    return engine.activeScene().Instantiate(*source, position, bloom::Quat::Identity());
  }

  // Size and template must be set before the first frame, in which the pool makes its puffs. The
  // pool stands at y = -20, away from the contacts, so a puff left at its parent's place would
  // fail the position checks.
  game::SteamPool* AddPool(int size, const std::string& puff = "Prefabs/Test/Puff") {
    GameObject* o = engine.activeScene().CreateObject("SteamPool");
    o->transform().SetPosition({0, -20, 0});
    auto* pool = o->AddComponent<game::SteamPool>();
    pool->poolSize = size;
    pool->steamPrefab = bloom::Resources::Load<bloom::ObjectTemplate>(puff);
    return pool;
  }

  // Fills in the other object alone and leaves the rest of the contact at its defaults. The sink
  // reacts inside this call, so the signal counts can be read without running a frame.
  static void Touch(bloom::Component& sink, GameObject* other) {
    bloom::Contact contact;
    contact.other = other;
    sink.OnContactStart(contact);
  }

  int drops = 0;
  int fails = 0;
};

struct SinkCase {
  const char* prefab;
  int drops;
  int fails;
};

class EachSinkTest : public SinkTest, public ::testing::WithParamInterface<SinkCase> {};

TEST_P(EachSinkTest, TakesEachParticleOnceAndIgnoresEverythingElse) {
  // Needed by the hot object, which shows a puff for the water it takes.
  AddPool(10);
  Frames(1);
  GameObject* sinkObject = Copy(GetParam().prefab);
  // The cases have different sink types, so the sink is found by its place: it must stay the first
  // component of its template.
  bloom::Component* sink = sinkObject->components().front();
  GameObject* water = Copy("Test/Water", {1, 2, 0});
  GameObject* rock = Copy("Test/Figure");
  Handle<GameObject> waterHandle(water);

  Touch(*sink, rock);
  Touch(*sink, water);
  Touch(*sink, water);       // a second shape of the same sink in the same step
  EXPECT_TRUE(waterHandle);  // removed at the end of the frame
  Frames(1);
  EXPECT_FALSE(waterHandle);
  EXPECT_TRUE(rock->alive());
  EXPECT_EQ(drops, GetParam().drops);
  EXPECT_EQ(fails, GetParam().fails);
}

INSTANTIATE_TEST_SUITE_P(Sinks, EachSinkTest,
                         ::testing::Values(SinkCase{"Test/Soil", 1, 0}, SinkCase{"Test/Loss", 0, 1},
                                           SinkCase{"Test/Hot", 0, 1}));

TEST_F(SinkTest, AParticleTouchingTwoSinksInOneStepCountsOnce) {
  Frames(1);
  GameObject* soil = Copy("Test/Soil");
  GameObject* loss = Copy("Test/Loss");
  GameObject* water = Copy("Test/Water");
  Touch(*soil->GetComponent<game::Ground>(), water);
  // The soil came first and has taken the particle, which still exists because no frame has ended.
  // The taken state has to be seen by other sinks as well; if each sink remembered only its own
  // particles, this one would count as both a drop and a fail.
  Touch(*loss->GetComponent<game::WaterFail>(), water);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(fails, 0);
}

TEST_F(SinkTest, ElevenParticlesOnAHotObjectShowTenPuffsAndAllCountAsLost) {
  game::SteamPool* pool = AddPool(10);
  Frames(1);
  ASSERT_EQ(pool->gameObject().children().size(), 10u);
  for (GameObject* puff : pool->gameObject().children()) EXPECT_FALSE(puff->activeSelf());

  GameObject* hot = Copy("Test/Hot");
  std::vector<Handle<GameObject>> water;
  for (int i = 0; i < 11; ++i) water.emplace_back(Copy("Test/Water", {static_cast<float>(i), 3, 0}));
  // Touched in order of x, from 0 to 10. The first ten particles use up the ten puffs, and the one
  // at x = 10 finds the pool empty: it shows nothing but still counts as lost.
  for (auto& w : water) Touch(*hot->GetComponent<game::RedObject>(), w.get());
  Frames(1);

  // A puff on show leaves the pool and becomes a root of the scene, so the shown puffs are looked
  // for among the roots.
  EXPECT_TRUE(pool->gameObject().children().empty());
  std::vector<GameObject*> shown;
  for (GameObject* root : engine.activeScene().roots())
    if (root->name() == "Puff") shown.push_back(root);
  ASSERT_EQ(shown.size(), 10u);
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(shown[i]->activeSelf());
    EXPECT_EQ(shown[i]->transform().position(), (bloom::Vec3{static_cast<float>(i), 3, 0}));
  }
  for (auto& w : water) EXPECT_FALSE(w);
  EXPECT_EQ(fails, 11);
}

TEST_F(SinkTest, APuffGoesBackToThePoolATenthOfASecondAfterItsEffectEnds) {
  // Starts inactive and turns itself off when its half-second effect ends. That lets the test tell
  // the end of the effect from the later return to the pool.
  content.Write("Prefabs/Test/EffectPuff", {{"name", "Puff"},
                                            {"active", false},
                                            {"components",
                                             {{{"type", "SteamObject"}},
                                              {{"type", "ParticleEffect"},
                                               {"burst", 5},
                                               {"lifetime", 0.5},
                                               {"gravity", -1},
                                               {"deactivateOnEnd", true}}}}});
  game::SteamPool* pool = AddPool(2, "Prefabs/Test/EffectPuff");
  Frames(1);
  GameObject* first = pool->gameObject().children().front();
  game::SteamPool::Steam({4, 5, 0});
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->GetComponent<bloom::ParticleEffect>()->aliveCount(), 5);
  EXPECT_EQ(pool->gameObject().children().size(), 1u);

  const double shownAt = bloom::Time::time();
  while (first->activeSelf() && bloom::Time::time() < shownAt + 2) Frames(1);
  // The loop gives up after 2 s, so a puff that never ends fails the next check and does not hang
  // the test. The end is seen only on whole frames, hence the tolerance of 1.5 frames, or 0.025 s.
  const double endedAt = bloom::Time::time();
  EXPECT_NEAR(endedAt - shownAt, 0.5, 1.5 * kFrame);
  // Stops about one frame short of the tenth of a second: the puff is already inactive but still
  // outside the pool. One more frame brings it back.
  RunUntil(endedAt + 0.1 - kFrame);
  EXPECT_EQ(first->parent(), nullptr);
  RunFor(kFrame);
  EXPECT_EQ(first->parent(), &pool->gameObject());
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(pool->gameObject().children().back(), first);  // ready again, behind the other
}

TEST_F(SinkTest, SteamWithAnEmptyPoolShowsNothing) {
  game::SteamPool* pool = AddPool(0);
  Frames(1);
  // Compared again after the call, to show that an empty pool makes no new puff on demand.
  const size_t roots = engine.activeScene().roots().size();
  game::SteamPool::Steam({0, 0, 0});
  EXPECT_TRUE(pool->gameObject().children().empty());
  EXPECT_EQ(engine.activeScene().roots().size(), roots);
}

TEST_F(SinkTest, APoolSizeAboveTheLimitMakesTheLimitWithAWarning) {
  // Must exist before the first frame, since the pool is filled and the warning logged there.
  bloom::LogCapture log;
  game::SteamPool* pool = AddPool(1000000000);
  Frames(1);
  EXPECT_EQ(pool->gameObject().children().size(), static_cast<size_t>(game::SteamPool::kMaxPoolSize));
  EXPECT_EQ(log.Count(bloom::LogLevel::Warning, "poolSize 1000000000"), 1);
}

TEST_F(SinkTest, DestroyTimerRemovesItsObjectOnTheFirstFrameAfterTwoSeconds) {
  // The timer follows the real clock, replaced here by a variable. The three frames of this test
  // are only 0.05 s of game time and would never reach two seconds.
  double now = 100;
  bloom::Time::SetRealClockForTests([&] { return now; });
  GameObject* slice = engine.activeScene().CreateObject("Slice");
  slice->AddComponent<game::DestroyTimer>();
  Handle<GameObject> handle(slice);
  Frames(1);  // the stopwatch starts here, at 100 s
  // Exactly 2 s have passed, which is not yet enough; 102.001 gives 2.001 s and removes the
  // object.
  now = 102.0;
  Frames(1);
  EXPECT_TRUE(handle);
  now = 102.001;
  Frames(1);
  EXPECT_FALSE(handle);
}

TEST_F(SinkTest, CoreMakesTheSpawnersSpawnTheirWater) {
  GameObject* source = engine.activeScene().CreateObject("Spring");
  auto* spawner = source->AddComponent<bloom::LiquidSpawner>();
  spawner->particlePrefab = bloom::Resources::Load<bloom::ObjectTemplate>("Prefabs/Test/Water");
  spawner->count = 20;
  Frames(1);
  EXPECT_EQ(engine.FindObjectsWithTag(game::kLiquidTag).size(), 0u);  // static mode: content holds the water
  // Added after the spawner has already run a frame in static mode, and it still switches it: one
  // frame later all 20 particles exist.
  engine.activeScene().CreateObject("Core")->AddComponent<game::Core>();
  Frames(1);
  EXPECT_TRUE(spawner->dynamic());
  EXPECT_EQ(engine.FindObjectsWithTag(game::kLiquidTag).size(), 20u);
}

}  // namespace
}  // namespace playtest
