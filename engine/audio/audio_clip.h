#pragma once
// A sound clip: the encoded file (WAV or Ogg Vorbis) and its exact length,
// read from the file's headers without decoding. Backends decode the bytes
// when they need samples; the length alone drives every is-playing answer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/resources.h"

namespace bloom {

struct ClipFormat {
  int channels = 0;
  int sampleRate = 0;
  std::int64_t frames = 0;  // samples per channel
};

// The format of a WAV or Ogg Vorbis file, or nothing with the reason in `error`.
std::optional<ClipFormat> ReadClipFormat(std::span<const std::uint8_t> bytes, std::string& error);

class AudioClip : public Asset {
 public:
  AudioClip(std::vector<std::uint8_t> encoded, ClipFormat format)
      : encoded_(std::move(encoded)), format_(format) {}

  // Seconds of sound.
  double length() const { return static_cast<double>(format_.frames) / format_.sampleRate; }
  const ClipFormat& format() const { return format_; }
  const std::vector<std::uint8_t>& encoded() const { return encoded_; }

 private:
  std::vector<std::uint8_t> encoded_;
  ClipFormat format_;
};

}  // namespace bloom
