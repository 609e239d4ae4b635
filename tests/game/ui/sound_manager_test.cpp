// The sound manager on the silent backend's record: the sound switch, the
// skip rule for drops and steam, one manager for the whole run, and the
// music routines.

#include "game/ui/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/audio/audio_module.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/store/store.h"
#include "engine/ui/toggle.h"
#include "game/progress/player_data.h"
#include "game/ui/sound_button.h"
#include "tests/engine/audio/audio_test_support.h"

namespace game {
namespace {

using audiotest::Clip;
using bloom::AudioSource;
using bloom::GameObject;
using bloom::Handle;

// Builds a SoundManager by hand, with made-up clips instead of game content, and judges it by the
// clip names and start times in the silent backend's record. The effect calls are static and reach
// the current manager, so a test first makes one, runs a frame and then asks for sounds. The sound
// and music switches live in the store, which is replaced by an empty in-memory one for each test.
// Game time moves only through engine.Frame in fixed steps, which lets tests compare times to the
// frame.
constexpr float kFrame = 1.0f / 64.0f;  // exact in binary: frames land on clip ends
// Lengths in seconds, each a whole number of frames: 16 for the button, 8 for the drop, 32 for the
// dialog and the track. Tests that check the exact end of a sound depend on this.
constexpr double kButton = 0.25, kDrop = 0.125, kDialog = 0.5, kTrack = 0.5;

class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() {
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
    auto backend = std::make_unique<bloom::NullAudioBackend>(true);
    record = backend.get();
    engine.AddModule<bloom::AudioModule>(std::move(backend));
    engine.ResetActiveScene("First");
  }
  ~SoundManagerTest() override {
    // The action is static and outlives the engine, so a stop set by one test would otherwise
    // reach the manager of the next.
    SoundManager::mucikAction = SoundManager::MusikActionType::none;
    bloom::Services::Current().Reset();
  }

  // A manager object as content holds it: an effect source and music sources
  // as children, settings in place before it wakes.
  Handle<SoundManager> MakeManager(const std::string& name, int tracks = 1, bool loopMusic = false,
                                   SoundManager::MusicRoutine routine = SoundManager::MusicRoutine::none) {
    GameObject* o = engine.activeScene().CreateObject(name);
    // The object stays inactive while it is built, so the manager does not wake before its
    // sources, clips and routine are set. SetActive(true) at the end wakes it.
    o->SetActive(false);
    auto* manager = o->AddComponent<SoundManager>();
    manager->sound = engine.activeScene().CreateObject("Sound", o)->AddComponent<AudioSource>();
    for (int i = 0; i < tracks; ++i) {
      auto* track =
          engine.activeScene().CreateObject("Music" + std::to_string(i), o)->AddComponent<AudioSource>();
      track->clip = Clip("Sounds/Track" + std::to_string(i), kTrack);
      track->loop = loopMusic;
      manager->music.push_back(track);
    }
    manager->_buttonClick = Clip("Sounds/ButtonClick", kButton);
    manager->_dialog = Clip("Sounds/DialogSlide", kDialog);
    manager->_starGet = Clip("Sounds/StarGet", 0.3);
    manager->_waterDrop = Clip("Sounds/WaterDrop", kDrop);
    manager->_steam = Clip("Sounds/Steam", 0.2);
    manager->_blossom = Clip("Sounds/Blossom", 0.4);
    manager->_fullBolossom = Clip("Sounds/FullBlossom", 0.6);
    manager->_taskDone = Clip("Sounds/TaskDone", 0.3);
    manager->_win = Clip("Sounds/Win", 2);
    manager->musicRoutine = routine;
    manager->pauseBetweenTracks = 0;
    // The handle is taken before the object is activated, because a second manager removes its own
    // component while waking. The handle then tests false, where the plain pointer would be left
    // dangling.
    Handle<SoundManager> handle = manager;
    o->SetActive(true);
    return handle;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // Runs frames until the game clock reaches `time`.
  void RunUntil(double time) {
    while (bloom::Time::time() < time) engine.Frame(kFrame);
  }

  // Clip names in the order they started on one source. A request that was skipped leaves no
  // entry, so the size of the list counts the sounds that really began.
  std::vector<std::string> Started(const std::string& source = "Sound") const {
    std::vector<std::string> out;
    for (const auto& v : record->started())
      if (v.source == source) out.push_back(v.clip);
    return out;
  }
  std::vector<double> StartTimes(const std::string& source) const {
    std::vector<double> out;
    for (const auto& v : record->started())
      if (v.source == source) out.push_back(v.time);
    return out;
  }

  bloom::Engine engine;
  bloom::NullAudioBackend* record = nullptr;
};

struct EffectCase {
  const char* name;
  void (*play)();
  const char* clip;
};

class EffectTest : public SoundManagerTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTest, PlaysItsClipOnTheEffectSourceOnlyWhileTheSoundSwitchIsOn) {
  MakeManager("SoundManager");
  Frames(1);
  // The record is checked with no frame in between, so the effect has to start within the call
  // itself.
  GetParam().play();
  EXPECT_EQ(Started(), std::vector<std::string>{GetParam().clip});

  // 200 frames are 3.125 s, longer than the longest clip, Win at 2 s. Without the wait, a drop or
  // steam could be skipped because the first sound was still playing, and the test would pass
  // without the switch having any effect.
  Frames(200);  // whatever played has ended
  SoundManager::SetSoundOn(false);
  // The default of 1 means that a missing key would read as on, so a 0 shows that the switch was
  // written to the store.
  EXPECT_EQ(bloom::Store::Current().GetInt("isSound", 1), 0);
  GetParam().play();
  Frames(1);
  EXPECT_EQ(Started().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EffectTest,
    ::testing::Values(EffectCase{"Button", SoundManager::Button, "Sounds/ButtonClick"},
                      EffectCase{"Dialog", SoundManager::Dialog, "Sounds/DialogSlide"},
                      EffectCase{"GetStar", SoundManager::GetStar, "Sounds/StarGet"},
                      EffectCase{"WaterDrop", SoundManager::WaterDrop, "Sounds/WaterDrop"},
                      EffectCase{"Steam", SoundManager::Steam, "Sounds/Steam"},
                      EffectCase{"FlowerBlossom", SoundManager::FlowerBlossom, "Sounds/Blossom"},
                      EffectCase{"FullBlossom", SoundManager::FullBlossom, "Sounds/FullBlossom"},
                      EffectCase{"TaskDone", SoundManager::TaskDone, "Sounds/TaskDone"},
                      EffectCase{"Win", SoundManager::Win, "Sounds/Win"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, WithoutAManagerEffectsDoNothing) {
  SoundManager::Button();
  SoundManager::WaterDrop();
  SoundManager::PlaySound(Clip("Sounds/Any", 1));
  EXPECT_EQ(SoundManager::buttonClick(), nullptr);
  EXPECT_TRUE(record->started().empty());
}

TEST_F(SoundManagerTest, ADropIsSkippedWhileAButtonSoundPlaysAndPlaysOnceItHasEnded) {
  MakeManager("SoundManager");
  Frames(1);
  // The button sound lasts from start to start + 0.25, which is 16 frames. Drops and steam are
  // refused after 1 frame, a drop is still refused after 15, and it plays at 16, when the source
  // is free again.
  const double start = bloom::Time::time();
  SoundManager::Button();
  Frames(1);
  SoundManager::WaterDrop();
  SoundManager::Steam();
  EXPECT_EQ(Started(), std::vector<std::string>{"Sounds/ButtonClick"});
  RunUntil(start + kButton - kFrame);
  SoundManager::WaterDrop();
  EXPECT_EQ(Started().size(), 1u) << "the button sound plays up to its last frame";
  RunUntil(start + kButton);
  SoundManager::WaterDrop();
  EXPECT_EQ(Started(), (std::vector<std::string>{"Sounds/ButtonClick", "Sounds/WaterDrop"}));
}

TEST_F(SoundManagerTest, DropsNeverStackButOtherEffectsLayerOverADrop) {
  MakeManager("SoundManager");
  Frames(1);
  // No frame runs between these calls, so they all fall at the same moment. The first drop starts
  // and the other four are skipped; the button and dialog sounds start over it, and the last drop
  // is skipped again, which leaves three entries.
  for (int i = 0; i < 5; ++i) SoundManager::WaterDrop();  // one burst of particles
  SoundManager::Button();
  SoundManager::Dialog();
  SoundManager::WaterDrop();
  EXPECT_EQ(Started(),
            (std::vector<std::string>{"Sounds/WaterDrop", "Sounds/ButtonClick", "Sounds/DialogSlide"}));
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfAndTheFirstSurvivesSceneLoads) {
  Handle<SoundManager> first = MakeManager("SoundManager");
  Frames(1);
  // Replaces the scene in which the manager was made. The manager lives on because its object has
  // moved to the persistent scene.
  engine.ResetActiveScene("Second");
  ASSERT_TRUE(first);
  EXPECT_EQ(&first->gameObject().scene(), &engine.persistentScene());

  Handle<SoundManager> copy = MakeManager("SoundManager");
  EXPECT_FALSE(copy) << "the copy's component is gone before its first frame";
  EXPECT_EQ(SoundManager::instance(), first.get());
  const auto copies = engine.activeScene().roots();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->GetComponent<SoundManager>(), nullptr) << "its object stays, without the manager";

  Frames(1);
  // The static call must reach the first manager alone. If the removed copy still answered too,
  // the record would hold two starts.
  SoundManager::Button();
  ASSERT_EQ(record->started().size(), 1u);
  EXPECT_TRUE(first->sound->isPlaying());
}

// ---- music -------------------------------------------------------------------

TEST_F(SoundManagerTest, ALoopingTrackPlaysByItselfWithoutSeamsAndStopsAndStartsOnRequest) {
  Handle<SoundManager> manager = MakeManager("SoundManager", 1, true, SoundManager::MusicRoutine::loopFirst);
  Frames(1);
  EXPECT_TRUE(manager->musikActive());
  Frames(4 * 64);  // eight lengths of the track
  EXPECT_TRUE(manager->music[0]->isPlaying());
  ASSERT_EQ(StartTimes("Music0").size(), 1u) << "the source loops by itself: never restarted";
  EXPECT_TRUE(record->started()[0].loop);

  manager->StopMusik();
  Frames(1);
  EXPECT_FALSE(manager->music[0]->isPlaying());
  // Playing again after a stop is a new start in the record, so the count goes from 1 to 2, while
  // the loops before it added none.
  manager->PlayMusik(true);
  Frames(1);
  EXPECT_TRUE(manager->music[0]->isPlaying());
  EXPECT_EQ(StartTimes("Music0").size(), 2u);
}

TEST_F(SoundManagerTest, ATrackThatDoesNotLoopStartsAgainAfterItsLengthAndThePause) {
  Handle<SoundManager> manager = MakeManager("SoundManager", 1, false, SoundManager::MusicRoutine::loopFirst);
  // Set after the manager woke but before its first frame, in time for the first gap. The pause is
  // added to the track's length, so starts lie 0.5 + 0.25 = 0.75 s apart, which is exactly 48
  // frames. Three starts are required so that at least two gaps are compared.
  manager->pauseBetweenTracks = 0.25;
  Frames(1);
  RunUntil(3);
  const std::vector<double> starts = StartTimes("Music0");
  ASSERT_GE(starts.size(), 3u);
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_DOUBLE_EQ(starts[i] - starts[i - 1], kTrack + 0.25);
}

TEST_F(SoundManagerTest, WithTheMusicSwitchOffNoMusicPlays) {
  // The switch goes off before the manager exists, so this covers both the routine that begins by
  // itself and the explicit requests further down.
  PlayerData::isMusik().setVal(false);
  Handle<SoundManager> manager = MakeManager("SoundManager", 1, true, SoundManager::MusicRoutine::loopFirst);
  Frames(10);
  manager->PlayMusik(true);
  manager->PlayNewMusic();
  Frames(10);
  EXPECT_FALSE(manager->musikActive());
  EXPECT_TRUE(StartTimes("Music0").empty());
}

TEST_F(SoundManagerTest, ThePlaylistStartsTheNextSourceEveryPauseBetweenTracks) {
  Handle<SoundManager> manager = MakeManager("SoundManager", 2, false, SoundManager::MusicRoutine::playlist);
  // In the playlist the pause is the time from one start to the next, not a gap added after the
  // track: a 0.5 s track is followed by the next one a full second after it began. By 3.5 s the
  // order is Music0, Music1, Music0, Music1, two starts each.
  manager->pauseBetweenTracks = 1;
  Frames(1);
  RunUntil(3.5);
  const std::vector<double> first = StartTimes("Music0"), second = StartTimes("Music1");
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  // One track each second; the turn from the last source back to the first waits one frame more.
  EXPECT_NEAR(second[0] - first[0], 1, 1.5 * kFrame);
  // This gap spans the turn back to the first source, so it is allowed one frame more than the
  // other two.
  EXPECT_NEAR(first[1] - second[0], 1, 2.5 * kFrame);
  EXPECT_NEAR(second[1] - first[1], 1, 1.5 * kFrame);

  // The request is a static field that the manager picks up as frames run, hence the two frames
  // before the check. The 3 s after that would have room for about three more starts, so a count
  // still at 4 shows that the list is held.
  SoundManager::mucikAction = SoundManager::MusikActionType::stop;
  Frames(2);
  EXPECT_FALSE(manager->music[0]->isPlaying() || manager->music[1]->isPlaying());
  RunUntil(bloom::Time::time() + 3);
  EXPECT_EQ(StartTimes("Music0").size() + StartTimes("Music1").size(), 4u) << "a stop holds the list";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The sound toggle shows the stored switch without writing it, and stores each change.
TEST(SoundButtonTest, ShowsTheStoredSwitchAndStoresThePlayersChanges) {
  bloom::Services::Current().Reset();
  bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
  // Stored before the button exists, so that its first frame has an off state to show.
  PlayerData::isSound().setVal(false);
  {
    // The inner scope destroys the engine and its objects before the services are reset below.
    bloom::Engine engine;
    engine.ResetActiveScene("Play");
    GameObject* o = engine.activeScene().CreateObject("SoundToggle");
    auto* toggle = o->AddComponent<bloom::Toggle>();
    o->AddComponent<SoundButton>();
    int heard = 0;
    // The listener is added before the first frame, so a change event raised while the stored
    // state is being shown would be counted.
    toggle->onValueChanged.AddListener([&](bool) { ++heard; });
    engine.Frame(kFrame);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(heard, 0) << "showing the stored state is not a change";
    toggle->SetIsOn(true);
    EXPECT_TRUE(PlayerData::isSound().val());
    // The default of -1 is neither on nor off, so a missing key fails both this check and the one
    // for 0.
    EXPECT_EQ(bloom::Store::Current().GetInt("isSound", -1), 1);
    toggle->SetIsOn(false);
    EXPECT_EQ(bloom::Store::Current().GetInt("isSound", -1), 0);
  }
  bloom::Services::Current().Reset();
}

}  // namespace
}  // namespace game
