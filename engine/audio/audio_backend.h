#pragma once
// Where voices sound: SDL_mixer in a window, or nowhere (headless and
// silent runs). The audio module keeps every voice's timing in game time, so
// a backend only starts, stops, pauses and sets volumes; it never answers whether a
// voice still plays.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace bloom {

class AudioClip;

using VoiceId = std::uint64_t;

struct VoiceStart {
  VoiceId id = 0;
  std::shared_ptr<const AudioClip> clip;
  std::string_view source;  // name of the source's object
  double time = 0;          // game time of the start
  bool loop = false;
  float volume = 1;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Start(const VoiceStart& voice) = 0;
  // Voices that ended by themselves may be stopped again; that does nothing.
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // Every voice holds where it is while the game is paused, and goes on from
  // there; game time, which times the voices, stands still meanwhile.
  virtual void PauseAll() = 0;
  virtual void ResumeAll() = 0;
};

// Opens the default audio device through SDL_mixer; nullptr, with the reason in
// `why`, when there is none.
std::unique_ptr<AudioBackend> CreateSdlAudioBackend(std::string& why);

}  // namespace bloom
