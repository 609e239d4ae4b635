#include "engine/audio/audio_module.h"

namespace bloom {

AudioModule* AudioModule::Current() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindModule<AudioModule>() : nullptr;
}

}  // namespace bloom
