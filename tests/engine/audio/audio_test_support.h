#pragma once
// Clips made in memory: a WAV file's bytes of a given length, and clips
// loaded from them, named like resources.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace audiotest {

// A 16-bit PCM WAV file of `frames` frames; `extraChunk` puts an odd-sized
// chunk before the sound data, as some writers do.
std::vector<std::uint8_t> WavBytes(int channels, int rate, int frames, bool extraChunk = false);

// A clip of `seconds` at 1000 frames a second, named `name`.
std::shared_ptr<bloom::AudioClip> Clip(const std::string& name, double seconds);

}  // namespace audiotest
