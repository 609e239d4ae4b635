/*
 * Builds WAV files byte by byte in memory and wraps them as clips, so tests get sounds of a chosen
 * length without files on disk. The small writers append to one growing vector in little-endian
 * order, as RIFF requires, whatever the host's byte order. Clips are made from the same WAV bytes
 * at a fixed low rate, so the stated format matches the data.
 */
#include "tests/engine/audio/audio_test_support.h"

#include <cmath>
#include <string>

namespace audiotest {
namespace {

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> WavBytes(int channels, int rate, int frames, bool extraChunk) {
  const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels) * 2;
  const std::uint32_t dataBytes = blockAlign * static_cast<std::uint32_t>(frames);
  std::vector<std::uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 0);  // patched below
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, static_cast<std::uint16_t>(channels));
  Put32(b, static_cast<std::uint32_t>(rate));
  Put32(b, static_cast<std::uint32_t>(rate) * blockAlign);
  Put16(b, static_cast<std::uint16_t>(blockAlign));
  Put16(b, 16);
  if (extraChunk) {
    PutTag(b, "LIST");
    Put32(b, 3);
    PutTag(b, "abc");  // three bytes and the pad byte
  }
  PutTag(b, "data");
  Put32(b, dataBytes);
  // The cast goes through int16_t first because converting a negative double straight to an
  // unsigned type is undefined.
  for (std::uint32_t i = 0; i < dataBytes / 2; ++i)
    Put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.05))));
  // The size field leaves out the RIFF tag and itself: 100 mono frames make 244 bytes and store
  // 236.
  const std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
  return b;
}

std::shared_ptr<bloom::AudioClip> Clip(const std::string& name, double seconds) {
  // Rounding keeps a product just under a whole number from losing a frame; 0.25 s gives 250
  // frames.
  const int frames = static_cast<int>(std::lround(seconds * 1000));
  auto clip =
      std::make_shared<bloom::AudioClip>(WavBytes(1, 1000, frames), bloom::ClipFormat{1, 1000, frames});
  clip->resourcePath = name;
  return clip;
}

}  // namespace audiotest
