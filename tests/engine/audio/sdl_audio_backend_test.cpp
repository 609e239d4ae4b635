// SDL_mixer's backend on SDL's dummy audio driver (the test environment sets
// it): it opens, decodes the game's Ogg clips and plays, pauses and stops them; with
// a driver that does not exist it reports why instead.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_registration.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace bloom {
namespace {

class DriverOverride {
 public:
  explicit DriverOverride(const char* driver) {
    if (const char* was = std::getenv("SDL_AUDIODRIVER")) previous_ = was;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~DriverOverride() {
    if (previous_.empty())
      unsetenv("SDL_AUDIODRIVER");
    else
      setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
  }

 private:
  std::string previous_;
};

TEST(SdlAudioBackend, PlaysAndStopsTheGamesClipsOnTheDummyDriver) {
  DriverOverride dummy("dummy");
  RegisterAudioResources();
  const auto previous = Resources::ContentRoot();
  Resources::SetContentRoot(BLOOM_CONTENT_DIR);
  LogCapture log;
  std::string why;
  auto backend = CreateSdlAudioBackend(why);
  ASSERT_TRUE(backend) << why;
  std::shared_ptr<const AudioClip> drop = Resources::Load<AudioClip>("Sounds/WaterDrop");
  std::shared_ptr<const AudioClip> music = Resources::Load<AudioClip>("Sounds/MusicLoop");
  ASSERT_TRUE(drop && music);
  backend->Start({.id = 1, .clip = drop, .source = "Sound", .time = 0, .loop = false, .volume = 1});
  backend->Start({.id = 2, .clip = music, .source = "Music", .time = 0, .loop = true, .volume = 0.5f});
  backend->SetVolume(2, 0.2f);
  backend->PauseAll();
  backend->ResumeAll();
  backend->Stop(2);
  backend->Stop(2);
  backend->Stop(99);
  backend.reset();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  Resources::ClearCache();
  Resources::SetContentRoot(previous);
}

TEST(SdlAudioBackend, NoDeviceGivesNoBackendAndAReason) {
  DriverOverride missing("no-such-driver");
  std::string why;
  EXPECT_FALSE(CreateSdlAudioBackend(why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace bloom
