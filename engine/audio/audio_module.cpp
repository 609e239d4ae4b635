/*
 * Finds the current engine's audio module, null without an engine, and hands pause changes to the
 * backend.
 */
#include "engine/audio/audio_module.h"

namespace bloom {

AudioModule* AudioModule::Current() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindModule<AudioModule>() : nullptr;
}

void AudioModule::OnPauseChanged(bool paused) {
  if (paused)
    backend_->PauseAll();
  else
    backend_->ResumeAll();
}

}  // namespace bloom
