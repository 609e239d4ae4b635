// The game's play scene with its sound manager, played headless: the trees
// and the blossom effect ask for their sounds, drops never stack on the
// effect source, the music plays by itself, and a reload keeps one manager.

#include <gtest/gtest.h>

#include <map>

#include "app/engine_setup.h"
#include "app/registration.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/inject/injection.h"
#include "engine/physics/physics_module.h"
#include "engine/render/display.h"
#include "engine/render/render_module.h"
#include "engine/store/store.h"
#include "game/play/level_session.h"
#include "game/progress/player_data.h"
#include "game/ui/sound_manager.h"

namespace game {
namespace {

// Plays the game's PlayScene on an engine with a headless display and a silent audio backend, then
// judges the sounds by the starts that the backend recorded. The fixture puts registration,
// content root, services, store and modules in place before a test loads the scene, and time moves
// in fixed frames. The last test checks the game's own module setup without loading a scene.
constexpr float kFrame = 1.0f / 60.0f;

class PlaySceneSoundTest : public ::testing::Test {
 protected:
  PlaySceneSoundTest() : previousRoot_(bloom::Resources::ContentRoot()) {
    app::RegisterEverything();
    bloom::Resources::SetContentRoot(BLOOM_CONTENT_DIR);
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
    engine.AddModule<bloom::InjectModule>();
    engine.AddModule<bloom::PhysicsModule>();
    // The pointer is taken before the move, which leaves backend null. The engine owns the object
    // from then on, so record is valid only while the engine lives.
    auto backend = std::make_unique<bloom::NullAudioBackend>(true);
    record = backend.get();
    engine.AddModule<bloom::AudioModule>(std::move(backend));
    engine.AddModule<bloom::RenderModule>(bloom::CreateHeadlessDisplay()).SetScreenDrawing(false);
    LevelSession::Reset();
  }
  ~PlaySceneSoundTest() override {
    bloom::Services::Current().Reset();
    bloom::Resources::SetContentRoot(previousRoot_);
  }

  // Runs at most seconds * 60 frames, so 20 seconds means up to 1200, and stops early once the
  // session has ended. A failed load returns from this helper only, and the test goes on to its
  // own check of the outcome.
  void PlayToTheEnd(int level, double seconds) {
    app::StoreLevelToPlay(level);
    ASSERT_TRUE(engine.LoadSceneNow("PlayScene"));
    for (int frame = 0; frame < seconds * 60 && !LevelSession::Ended(); ++frame) engine.Frame(kFrame);
    for (int frame = 0; frame < 120; ++frame) engine.Frame(kFrame);  // the full-blossom fade ends
  }

  std::map<std::string, int> CountsOn(const std::string& source) const {
    std::map<std::string, int> counts;
    for (const auto& v : record->started())
      if (v.source == source) ++counts[v.clip];
    return counts;
  }

  bloom::Engine engine;
  bloom::NullAudioBackend* record = nullptr;
  std::filesystem::path previousRoot_;
};

TEST_F(PlaySceneSoundTest, AWonLevelSoundsItsDropsFlowersAndFullBlossomWithoutStackingDrops) {
  PlayToTheEnd(901, 20);
  ASSERT_EQ(LevelSession::Report().outcome, LevelOutcome::won);
  std::map<std::string, int> effects = CountsOn("Sound");
  EXPECT_EQ(effects["Sounds/Blossom"], 3);
  EXPECT_EQ(effects["Sounds/FullBlossom"], 1);
  EXPECT_GT(effects["Sounds/WaterDrop"], 0);
  EXPECT_LT(effects["Sounds/WaterDrop"], LevelSession::Report().drops) << "drops in a burst are skipped";

  // No drop starts while anything still sounds on the effect source.
  double busyUntil = -1;
  // busyUntil holds the latest end seen so far, which relies on the record being in order of
  // start. The max matters because effects may overlap: if one sound ends at 5.0 and a later,
  // shorter one at 4.5, a drop at 4.7 must still fail.
  for (const auto& v : record->started()) {
    if (v.source != "Sound") continue;
    if (v.clip == "Sounds/WaterDrop") {
      EXPECT_GE(v.time, busyUntil) << "drop at " << v.time;
    }
    const double end = v.time + bloom::Resources::Load<bloom::AudioClip>(v.clip)->length();
    busyUntil = std::max(busyUntil, end);
  }
}

TEST_F(PlaySceneSoundTest, MusicLoopsFromTheStartAndAReloadKeepsTheOneManager) {
  app::StoreLevelToPlay(901);
  ASSERT_TRUE(engine.LoadSceneNow("PlayScene"));
  engine.Frame(kFrame);
  SoundManager* manager = SoundManager::instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(record->started().size(), 1u);
  EXPECT_EQ(record->started()[0].clip, "Sounds/MusicLoop");
  EXPECT_TRUE(record->started()[0].loop);

  // Two frames run after the request, so that a manager in the reloaded scene has had its chance
  // to start the music a second time.
  engine.LoadScene("PlayScene");
  engine.Frame(kFrame);
  engine.Frame(kFrame);
  EXPECT_EQ(SoundManager::instance(), manager);
  EXPECT_TRUE(manager->music[0]->isPlaying());
  int managers = 0, musicStarts = 0;
  for (const auto& v : record->started()) musicStarts += v.clip == "Sounds/MusicLoop" ? 1 : 0;
  // The surviving manager may live in the persistent scene, so a count over the active scene alone
  // could miss it.
  for (bloom::Scene* s : {&engine.activeScene(), &engine.persistentScene()})
    s->ForEachObject([&](bloom::GameObject& o) { managers += o.GetComponent<SoundManager>() ? 1 : 0; });
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(musicStarts, 1) << "the music plays on across the reload";
}

TEST(GameEngineSetUp, HeadlessRunsGetTheSilentBackend) {
  bloom::Engine engine;
  app::AddGameModules(engine, bloom::CreateHeadlessDisplay(), nullptr);
  bloom::AudioModule* audio = engine.FindModule<bloom::AudioModule>();
  ASSERT_NE(audio, nullptr);
  // The pointer cast gives null for any other backend type, so this checks the type itself.
  EXPECT_NE(dynamic_cast<bloom::NullAudioBackend*>(&audio->backend()), nullptr);
}

}  // namespace
}  // namespace game
