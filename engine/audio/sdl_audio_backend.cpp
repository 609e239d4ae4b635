// SDL_mixer backend: every voice is a chunk on a mixer channel. Clips are
// decoded from their bytes on their first start and kept while the clip lives.
// SDL_mixer itself is reached through the sound module, loaded when the first
// backend opens.

#include <SDL.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/internal/mixer_module_abi.h"
#include "engine/core/game_module.h"
#include "engine/core/log.h"

namespace bloom {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kMixerChannels = 32;

constexpr char kModuleFile[] = BLOOM_MIXER_MODULE_FILE;  // from engine/audio/CMakeLists.txt

const BloomMixerModule* Mixer(std::string& why) {
  return ProcessModuleTable<BloomMixerModule>(kModuleFile, kBloomMixerModuleEntry, kBloomMixerModuleVersion,
                                              "sound", why);
}

class SdlAudioBackend : public AudioBackend {
 public:
  explicit SdlAudioBackend(const BloomMixerModule& mix) : mix_(mix), owners_(kMixerChannels, 0) {
    mix_.allocateChannels(kMixerChannels);
  }
  ~SdlAudioBackend() override {
    mix_.halt(-1);
    for (auto& [clip, decoded] : chunks_)
      if (decoded.chunk) mix_.freeChunk(decoded.chunk);
    mix_.close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Start(const VoiceStart& voice) override {
    Mix_Chunk* chunk = ChunkOf(voice.clip);
    if (!chunk) return;
    int channel = mix_.play(-1, chunk, voice.loop ? -1 : 0);
    if (channel < 0) {
      if (!warnedFull_) log::Warning("audio: every mixer channel is busy; a sound was left out");
      warnedFull_ = true;
      return;
    }
    mix_.volume(channel, Volume(voice.volume));
    owners_[static_cast<size_t>(channel)] = voice.id;
  }

  void Stop(VoiceId voice) override {
    if (int channel = ChannelOf(voice); channel >= 0) {
      mix_.halt(channel);
      owners_[static_cast<size_t>(channel)] = 0;
    }
  }

  void SetVolume(VoiceId voice, float volume) override {
    if (int channel = ChannelOf(voice); channel >= 0) mix_.volume(channel, Volume(volume));
  }

  // -1: every mixer channel; a paused channel keeps its place in its chunk.
  void PauseAll() override { mix_.pause(-1); }
  void ResumeAll() override { mix_.resume(-1); }

 private:
  struct Decoded {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };

  int Volume(float volume) const {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(mix_.maxVolume) + 0.5f);
  }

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
      if (it->second.chunk) mix_.freeChunk(it->second.chunk);
      chunks_.erase(it);
    }
    const auto& bytes = clip->encoded();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? mix_.loadChunk(rw, 1) : nullptr;
    if (!chunk) log::Error("audio: cannot decode '" + clip->resourcePath + "': " + mix_.error());
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
  }

  const BloomMixerModule& mix_;
  std::vector<VoiceId> owners_;  // voice on each mixer channel, 0 for none
  std::unordered_map<const AudioClip*, Decoded> chunks_;
  bool warnedFull_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlAudioBackend(std::string& why) {
  const BloomMixerModule* mix = Mixer(why);
  if (!mix) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  if (mix->open(kRate, kChannels, kBufferFrames) != 0) {
    why = mix->error();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<SdlAudioBackend>(*mix);
}

}  // namespace bloom
