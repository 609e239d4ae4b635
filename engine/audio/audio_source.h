#pragma once
// A source of sound on a scene object. Play starts the source's clip from
// its start (looping when `loop` is set), replacing what Play started before;
// PlayOneShot layers another clip over whatever the source plays. A voice
// plays for exactly its clip's length in game time, in every backend, so
// isPlaying() answers the same headless and in a window.

#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace bloom {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool playOnStart = false;

  void Reflect(Reflector& r) override;
  void Start() override;
  void OnDisable() override;

  void Play();
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  // Stops every voice of the source.
  void Stop();
  // True while any voice of the source sounds: from its start until start +
  // clip length (excluded), or until stopped when it loops.
  bool isPlaying() const;
  // Sets `volume` and applies it to the voices already playing.
  void SetVolume(float newVolume);

 private:
  struct Voice {
    VoiceId id;
    double end;  // game time; infinity while looping
    float scale;
  };
  std::optional<Voice> StartVoice(const std::shared_ptr<AudioClip>& what, bool looping, float scale);
  void ForgetEndedVoices();

  std::optional<Voice> main_;
  std::vector<Voice> oneShots_;
};

}  // namespace bloom
