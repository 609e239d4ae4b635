// SDL_mixer backend: every voice is a chunk on a mixer channel. Clips are
// decoded from their bytes on their first start and kept while the clip lives.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace bloom {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kMixerChannels = 32;

int MixerVolume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

class SdlAudioBackend : public AudioBackend {
 public:
  SdlAudioBackend() : owners_(kMixerChannels, 0) { Mix_AllocateChannels(kMixerChannels); }
  ~SdlAudioBackend() override {
    Mix_HaltChannel(-1);
    for (auto& [clip, decoded] : chunks_)
      if (decoded.chunk) Mix_FreeChunk(decoded.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Start(const VoiceStart& voice) override {
    Mix_Chunk* chunk = ChunkOf(voice.clip);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, voice.loop ? -1 : 0);
    if (channel < 0) {
      if (!warnedFull_) log::Warning("audio: every mixer channel is busy; a sound was left out");
      warnedFull_ = true;
      return;
    }
    Mix_Volume(channel, MixerVolume(voice.volume));
    owners_[static_cast<size_t>(channel)] = voice.id;
  }

  void Stop(VoiceId voice) override {
    if (int channel = ChannelOf(voice); channel >= 0) {
      Mix_HaltChannel(channel);
      owners_[static_cast<size_t>(channel)] = 0;
    }
  }

  void SetVolume(VoiceId voice, float volume) override {
    if (int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, MixerVolume(volume));
  }

  // -1: every mixer channel; a paused channel keeps its place in its chunk.
  void PauseAll() override { Mix_Pause(-1); }
  void ResumeAll() override { Mix_Resume(-1); }

 private:
  struct Decoded {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };

  // A channel that ended by itself may have been given to a later voice; only
  // the voice that holds it now may stop it.
  int ChannelOf(VoiceId voice) const {
    for (size_t c = 0; c < owners_.size(); ++c)
      if (owners_[c] == voice) return static_cast<int>(c);
    return -1;
  }

  Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end() && it->second.clip.lock() == clip) return it->second.chunk;
    if (it != chunks_.end()) {
      // Another clip that lived at the same address is gone.
      if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
      chunks_.erase(it);
    }
    const auto& bytes = clip->encoded();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) log::Error("audio: cannot decode '" + clip->resourcePath + "': " + Mix_GetError());
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
  }

  std::vector<VoiceId> owners_;  // voice on each mixer channel, 0 for none
  std::unordered_map<const AudioClip*, Decoded> chunks_;
  bool warnedFull_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlAudioBackend(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kChannels, kBufferFrames) != 0) {
    why = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<SdlAudioBackend>();
}

}  // namespace bloom
