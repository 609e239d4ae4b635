/*
 * Notes each started voice while recording is on, and otherwise ignores the start.
 */
#include "engine/audio/null_audio_backend.h"

#include "engine/audio/audio_clip.h"

namespace bloom {

void NullAudioBackend::Start(const VoiceStart& voice) {
  if (!record_) return;
  started_.push_back({voice.clip->resourcePath, std::string(voice.source), voice.time, voice.loop});
}

}  // namespace bloom
