// Clip lengths come from the files' headers: WAV chunks and the last Ogg
// page. The game's own Ogg files are read as well, against the lengths the
// sound tool gives them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_registration.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "tests/engine/audio/audio_test_support.h"

namespace bloom {
namespace {

struct WavCase {
  const char* name;
  int channels, rate, frames;
  bool extraChunk;
};

class WavFormat : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavFormat, LengthIsFramesOverRate) {
  const WavCase& c = GetParam();
  std::string error;
  // The numbers that built the bytes are expected back, so a reader that loses its place among the
  // chunks fails here.
  auto format = ReadClipFormat(audiotest::WavBytes(c.channels, c.rate, c.frames, c.extraChunk), error);
  ASSERT_TRUE(format) << error;
  EXPECT_EQ(format->channels, c.channels);
  EXPECT_EQ(format->sampleRate, c.rate);
  EXPECT_EQ(format->frames, c.frames);
}

// The odd chunk declares 3 bytes but takes up 4, and the reader must step over all 4 to land on
// the "data" tag. The empty file still has a data chunk, of size 0, so it is accepted with 0
// frames.
INSTANTIATE_TEST_SUITE_P(Cases, WavFormat,
                         ::testing::Values(WavCase{"mono", 1, 22050, 5512, false},
                                           WavCase{"stereo", 2, 44100, 44100, false},
                                           WavCase{"oddChunkBeforeData", 2, 48000, 777, true},
                                           WavCase{"empty", 1, 8000, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipFormat, RefusesWhatItCannotTime) {
  std::vector<std::uint8_t> wav = audiotest::WavBytes(1, 8000, 100);
  std::vector<std::uint8_t> cut(wav.begin(), wav.begin() + 30);  // inside the format chunk
  // The first 36 bytes end right after the format chunk (12 for the RIFF header, then 8 + 16), so
  // channels and rate can be read but no data chunk gives a length.
  std::vector<std::uint8_t> noData(wav.begin(), wav.begin() + 36);
  std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'};
  std::vector<std::uint8_t> oggHeaderOnly = {'O', 'g', 'g', 'S', 0, 2};
  // Only the first bytes look like an Ogg page; the zeros after them hold no Vorbis header to take
  // a sample rate from.
  oggHeaderOnly.resize(60, 0);
  for (auto* bytes : {&cut, &noData, &text, &oggHeaderOnly}) {
    // A fresh string for each input, so one refusal's message can't pass for the next one's.
    std::string error;
    EXPECT_FALSE(ReadClipFormat(*bytes, error));
    EXPECT_FALSE(error.empty());
  }
}

class ContentClips : public ::testing::Test {
 protected:
  // The old root is saved in the initializer, before the body replaces the global one.
  ContentClips() : previous_(Resources::ContentRoot()) {
    RegisterAudioResources();
    Resources::SetContentRoot(BLOOM_CONTENT_DIR);
  }
  ~ContentClips() override {
    Resources::ClearCache();
    Resources::SetContentRoot(previous_);
  }
  std::filesystem::path previous_;
};

// At 44100 frames a second, 76.8 s is exactly 3386880 frames, so the check needs no tolerance.
TEST_F(ContentClips, TheMusicLoopIsExactlyItsTwentyFourBars) {
  auto music = Resources::Load<AudioClip>("Sounds/MusicLoop");
  ASSERT_TRUE(music);
  EXPECT_EQ(music->format().sampleRate, 44100);
  EXPECT_EQ(music->format().channels, 2);
  // 24 bars of 4 beats at 75 beats a minute: 76.8 s.
  EXPECT_EQ(music->format().frames, 3386880);
}

TEST_F(ContentClips, EffectsAreShortExceptTheWinJingle) {
  for (const char* name : {"ButtonClick", "DialogSlide", "StarGet", "Blossom", "WaterDrop", "Steam",
                           "FullBlossom", "TaskDone"}) {
    auto clip = Resources::Load<AudioClip>(std::string("Sounds/") + name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->length(), 0.05) << name;
    EXPECT_LT(clip->length(), 1.0) << name;
  }
  auto win = Resources::Load<AudioClip>("Sounds/Win");
  ASSERT_TRUE(win);
  EXPECT_GT(win->length(), 1.0);
  EXPECT_LT(win->length(), 3.0);
}

TEST_F(ContentClips, ABrokenFileIsRefusedWithItsName) {
  const auto dir = std::filesystem::temp_directory_path() / ("bloom_clip_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Sounds");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load below.
  std::ofstream(dir / "Sounds" / "Broken.ogg") << "OggS but not really a Vorbis stream";
  // Replaces the root set by the fixture, whose destructor still brings back the earlier one.
  Resources::SetContentRoot(dir);
  LogCapture log;
  EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/Broken"));
  EXPECT_EQ(log.Count(LogLevel::Error, "Broken.ogg"), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bloom
