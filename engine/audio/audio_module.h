#pragma once
// The audio module: owns the backend for the engine's life and hands out
// voice ids. Sources find it through AudioModule::Current(); without one
// (engines built without audio) they stay silent and never report playing.
// Every voice pauses while the game is paused.

#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/core/engine.h"

namespace bloom {

class AudioModule : public EngineModule {
 public:
  explicit AudioModule(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

  static AudioModule* Current();

  // Sound pauses with the game.
  void OnPauseChanged(bool paused) override;

  AudioBackend& backend() { return *backend_; }
  VoiceId NextVoiceId() { return ++lastVoice_; }

 private:
  std::unique_ptr<AudioBackend> backend_;
  VoiceId lastVoice_ = 0;
};

}  // namespace bloom
