#pragma once
// The plain-C boundary between the game and its sound module, a shared object
// linking SDL_mixer that is loaded when a window run opens its audio device:
// headless runs and the start never load SDL_mixer and the dozen libraries
// it pulls in. The calls are SDL_mixer's own, for the clips SDL's memory
// streams hold.

#include <cstdint>

struct Mix_Chunk;
struct SDL_RWops;

extern "C" {

// Raised whenever a field or a call below changes meaning; the game refuses a
// module built for another version.
constexpr std::uint32_t kBloomMixerModuleVersion = 1;

struct BloomMixerModule {
  std::uint32_t version;
  int maxVolume;  // the loudest volume of a channel
  // Starts Ogg decoding and opens the device in the default sample format;
  // 0 on success, else the reason is in error().
  int (*open)(int rate, int channels, int bufferFrames);
  // Closes the device and ends the decoders.
  void (*close)();
  int (*allocateChannels)(int count);
  Mix_Chunk* (*loadChunk)(SDL_RWops* source, int freeSource);
  void (*freeChunk)(Mix_Chunk* chunk);
  // The channel it plays on, or -1.
  int (*play)(int channel, Mix_Chunk* chunk, int loops);
  void (*halt)(int channel);
  void (*pause)(int channel);
  void (*resume)(int channel);
  void (*volume)(int channel, int volume);
  const char* (*error)();
};

// The one symbol the module exports: a function of no arguments giving the table.
inline constexpr char kBloomMixerModuleEntry[] = "bloom_mixer_module";
}
