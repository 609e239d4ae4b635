// Sources on the silent backend: what starts when, how long a voice counts as
// playing, layering, looping, stopping, pausing with the game, and playing
// when the source starts.

#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_module.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/engine/audio/audio_test_support.h"

namespace bloom {
namespace {

// Frames of 1/64 s keep game time exact in binary, so a frame lands on a clip's end.
constexpr float kFrame = 1.0f / 64.0f;

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    auto backend = std::make_unique<NullAudioBackend>(true);
    record = backend.get();
    engine.AddModule<AudioModule>(std::move(backend));
    engine.ResetActiveScene("Audio");
    source = engine.activeScene().CreateObject("Speaker")->AddComponent<AudioSource>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  Engine engine;
  NullAudioBackend* record = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, AVoicePlaysForExactlyItsClipLength) {
  Frames(3);
  source->clip = audiotest::Clip("Sounds/Quarter", 0.25);
  const double start = Time::time();
  source->Play();
  for (int frame = 1; frame <= 20; ++frame) {
    Frames(1);
    const bool inside = Time::time() < start + 0.25;
    EXPECT_EQ(source->isPlaying(), inside) << "frame " << frame << " at " << Time::time() - start << " s";
  }
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  ASSERT_EQ(record->started().size(), 1u);
  EXPECT_EQ(record->started()[0].clip, "Sounds/Quarter");
  EXPECT_EQ(record->started()[0].source, "Speaker");
  EXPECT_DOUBLE_EQ(record->started()[0].time, start);
}

TEST_F(AudioSourceTest, TheLastFrameBeforeTheEndStillPlaysAndTheFrameOnTheEndDoesNot) {
  source->clip = audiotest::Clip("Sounds/Quarter", 0.25);
  source->Play();
  Frames(15);  // 15/64 s
  EXPECT_TRUE(source->isPlaying());
  Frames(1);  // 16/64 s = 0.25 s
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClipAndPlayReplacesOnlyTheClip) {
  source->clip = audiotest::Clip("Sounds/Short", 0.125);
  auto longShot = audiotest::Clip("Sounds/Long", 0.5);
  source->Play();
  Frames(2);
  source->PlayOneShot(longShot);
  source->Play();  // restarts the clip; the one-shot goes on
  Frames(16);      // the clip ended 1/8 s after its restart; the one-shot has 1/4 s to go
  EXPECT_TRUE(source->isPlaying());
  Frames(16);  // the one-shot's end
  EXPECT_FALSE(source->isPlaying());
  ASSERT_EQ(record->started().size(), 3u);
  EXPECT_EQ(record->started()[1].clip, "Sounds/Long");
  EXPECT_EQ(record->started()[2].clip, "Sounds/Short");
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStopped) {
  source->clip = audiotest::Clip("Sounds/Loop", 0.125);
  source->loop = true;
  source->Play();
  Frames(64);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(record->started()[0].loop);
  EXPECT_EQ(record->started().size(), 1u);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopEndsOneShotsTooAndADisabledSourceIsSilent) {
  source->PlayOneShot(audiotest::Clip("Sounds/Long", 0.5));
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(audiotest::Clip("Sounds/Long", 0.5));
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(audiotest::Clip("Sounds/Long", 0.5));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(record->started().size(), 2u);
}

TEST_F(AudioSourceTest, PlayOnStartPlaysBeforeTheFirstFrameOfTheSource) {
  GameObject* o = engine.activeScene().CreateObject("Radio");
  auto* radio = o->AddComponent<AudioSource>();
  radio->clip = audiotest::Clip("Sounds/Song", 1);
  radio->playOnStart = true;
  EXPECT_FALSE(radio->isPlaying());
  Frames(1);
  EXPECT_TRUE(radio->isPlaying());
  ASSERT_EQ(record->started().size(), 1u);
  EXPECT_EQ(record->started()[0].source, "Radio");
}

TEST(AudioSourceWithoutModule, StaysSilent) {
  Engine engine;
  auto* source = engine.activeScene().CreateObject("Speaker")->AddComponent<AudioSource>();
  source->clip = audiotest::Clip("Sounds/Song", 1);
  source->Play();
  source->PlayOneShot(source->clip);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, APausedGameHoldsItsSoundsAndPlaysTheirRemainingLengthAfter) {
  source->clip = audiotest::Clip("Sounds/Half", 0.5);
  source->Play();
  Frames(8);  // 1/8 s played, 3/8 s to go
  engine.OnFocusEvent(FocusEvent::FocusLost);
  EXPECT_TRUE(record->paused());
  Frames(600);
  EXPECT_TRUE(source->isPlaying());
  engine.OnFocusEvent(FocusEvent::FocusGained);
  EXPECT_FALSE(record->paused());
  Frames(23);  // 23/64 s of the remaining 24/64 s
  EXPECT_TRUE(source->isPlaying());
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(record->started().size(), 1u);  // resumed, never started again
}

}  // namespace
}  // namespace bloom
