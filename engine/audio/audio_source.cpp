/*
 * Turns play requests into backend voices and keeps an end in game time for each, which alone
 * decides whether it still sounds. Play and PlayOneShot both go through StartVoice; one replaces
 * the single main voice, the other adds to a list. Ended voices may stay stored until a later
 * start, volume change or stop drops them, so isPlaying compares the ends itself.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <limits>

#include "engine/audio/audio_module.h"
#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"

namespace bloom {
namespace {
bool Sounding(double end) { return Time::time() < end; }
}  // namespace

void AudioSource::Reflect(Reflector& r) {
  r("clip", clip);
  r("volume", volume);
  r("loop", loop);
  r("playOnStart", playOnStart);
}

void AudioSource::Start() {
  if (playOnStart) Play();
}

void AudioSource::OnDisable() { Stop(); }

std::optional<AudioSource::Voice> AudioSource::StartVoice(const std::shared_ptr<AudioClip>& what,
                                                          bool looping, float scale) {
  AudioModule* audio = AudioModule::Current();
  if (!audio || !what || !isActiveAndEnabled()) return std::nullopt;
  ForgetEndedVoices();
  const double now = Time::time();
  // A 2 s clip started at game time 10 ends at 12, and at exactly 12 it no longer sounds. A loop's
  // infinite end is never reached.
  Voice voice{audio->NextVoiceId(), looping ? std::numeric_limits<double>::infinity() : now + what->length(),
              scale};
  audio->backend().Start({.id = voice.id,
                          .clip = what,
                          .source = gameObject().name(),
                          .time = now,
                          .loop = looping,
                          .volume = volume * scale});
  return voice;
}

void AudioSource::Play() {
  if (main_)
    if (AudioModule* audio = AudioModule::Current()) audio->backend().Stop(main_->id);
  // If nothing can start, as with a null clip or a disabled source, this leaves main_ empty,
  // matching the old voice's stop above.
  main_ = StartVoice(clip, loop, 1);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (auto voice = StartVoice(oneShot, false, volumeScale)) oneShots_.push_back(*voice);
}

void AudioSource::Stop() {
  AudioModule* audio = AudioModule::Current();
  if (audio) {
    if (main_) audio->backend().Stop(main_->id);
    for (const Voice& v : oneShots_) audio->backend().Stop(v.id);
  }
  main_.reset();
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  if (main_ && Sounding(main_->end)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return Sounding(v.end); });
}

void AudioSource::SetVolume(float newVolume) {
  volume = std::clamp(newVolume, 0.0f, 1.0f);
  AudioModule* audio = AudioModule::Current();
  if (!audio) return;
  ForgetEndedVoices();
  if (main_) audio->backend().SetVolume(main_->id, volume);
  // A one-shot keeps its own scale: 0.5 under a volume of 0.8 plays at 0.4.
  for (const Voice& v : oneShots_) audio->backend().SetVolume(v.id, volume * v.scale);
}

void AudioSource::ForgetEndedVoices() {
  if (main_ && !Sounding(main_->end)) main_.reset();
  std::erase_if(oneShots_, [](const Voice& v) { return !Sounding(v.end); });
}

}  // namespace bloom
