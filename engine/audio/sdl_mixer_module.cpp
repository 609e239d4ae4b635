// The sound module: a shared object of its own, the only file that calls
// SDL_mixer. The game loads it when a window run opens its audio device
// (engine/audio/sdl_audio_backend.cpp).
#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/internal/mixer_module_abi.h"

namespace {

int Open(int rate, int channels, int bufferFrames) {
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, channels, bufferFrames) == 0) return 0;
  // Undoes Mix_Init here, because after a failed open the backend only reads the error and never
  // calls close.
  Mix_Quit();
  return -1;
}

void Close() {
  // The reverse of Open: the device closes before the decoders go.
  Mix_CloseAudio();
  Mix_Quit();
}

int AllocateChannels(int count) { return Mix_AllocateChannels(count); }
// With a nonzero freeSource SDL_mixer closes the stream itself, even when loading fails.
Mix_Chunk* LoadChunk(SDL_RWops* source, int freeSource) { return Mix_LoadWAV_RW(source, freeSource); }
void FreeChunk(Mix_Chunk* chunk) { Mix_FreeChunk(chunk); }
int Play(int channel, Mix_Chunk* chunk, int loops) { return Mix_PlayChannel(channel, chunk, loops); }
// Channel -1 means all channels, here as in Pause and Resume.
void Halt(int channel) { Mix_HaltChannel(channel); }
void Pause(int channel) { Mix_Pause(channel); }
void Resume(int channel) { Mix_Resume(channel); }
void Volume(int channel, int volume) { Mix_Volume(channel, volume); }
const char* Error() { return Mix_GetError(); }

// The entries must follow the field order of BloomMixerModule. Halt, Pause and Resume share one
// signature, so swapping them would still compile.
constexpr BloomMixerModule kModule{kBloomMixerModuleVersion,
                                   MIX_MAX_VOLUME,
                                   Open,
                                   Close,
                                   AllocateChannels,
                                   LoadChunk,
                                   FreeChunk,
                                   Play,
                                   Halt,
                                   Pause,
                                   Resume,
                                   Volume,
                                   Error};

}  // namespace

// C linkage keeps the symbol's name equal to kBloomMixerModuleEntry, by which the game looks it
// up. The table is static, so the pointer holds while the module stays loaded.
extern "C" __attribute__((visibility("default"))) const BloomMixerModule* bloom_mixer_module() {
  return &kModule;
}
