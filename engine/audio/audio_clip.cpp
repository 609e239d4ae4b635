#include "engine/audio/audio_clip.h"

#include <cstring>

namespace bloom {
namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint64_t Le64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(Le32(p)) | static_cast<std::uint64_t>(Le32(p + 4)) << 32;
}
bool Starts(std::span<const std::uint8_t> b, size_t at, const char* tag) {
  size_t n = std::strlen(tag);
  return at + n <= b.size() && std::memcmp(b.data() + at, tag, n) == 0;
}

std::optional<ClipFormat> Fail(std::string& error, const char* why) {
  error = why;
  return std::nullopt;
}

// RIFF: a "fmt " chunk (channels, rate, bytes per frame) and a "data" chunk.
std::optional<ClipFormat> ReadWav(std::span<const std::uint8_t> b, std::string& error) {
  ClipFormat f;
  int blockAlign = 0;
  std::uint64_t dataBytes = 0;
  bool haveData = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = Le32(b.data() + at + 4);
    const size_t body = at + 8;
    if (Starts(b, at, "fmt ")) {
      if (size < 16 || body + 16 > b.size()) return Fail(error, "WAV format chunk is cut short");
      f.channels = Le16(b.data() + body + 2);
      f.sampleRate = static_cast<int>(Le32(b.data() + body + 4));
      blockAlign = Le16(b.data() + body + 12);
    } else if (Starts(b, at, "data")) {
      // A writer that could not seek back may leave the size too large: count what is there.
      dataBytes = std::min<std::uint64_t>(size, b.size() - body);
      haveData = true;
    }
    at = body + size + (size & 1u);  // chunks are padded to even sizes
  }
  if (f.channels <= 0 || f.sampleRate <= 0 || blockAlign <= 0)
    return Fail(error, "WAV file without a usable format chunk");
  if (!haveData) return Fail(error, "WAV file without sound data");
  f.frames = static_cast<std::int64_t>(dataBytes / static_cast<std::uint64_t>(blockAlign));
  return f;
}

// Ogg pages: the first packet is Vorbis's identification header (channels,
// rate); the granule position of the stream's last page is its sample count.
std::optional<ClipFormat> ReadOggVorbis(std::span<const std::uint8_t> b, std::string& error) {
  constexpr size_t kPageHeader = 27;
  if (b.size() < kPageHeader + 1) return Fail(error, "Ogg file is cut short");
  const size_t segments = b[26];
  const size_t packet = kPageHeader + segments;
  if (packet + 16 > b.size() || b[packet] != 1 || !Starts(b, packet + 1, "vorbis"))
    return Fail(error, "Ogg file does not start with a Vorbis stream");
  const std::uint32_t serial = Le32(b.data() + 14);
  ClipFormat f;
  f.channels = b[packet + 11];
  f.sampleRate = static_cast<int>(Le32(b.data() + packet + 12));
  if (f.channels <= 0 || f.sampleRate <= 0) return Fail(error, "Vorbis header with no channels or rate");
  bool found = false;
  for (size_t at = b.size() - kPageHeader; !found; --at) {
    if (Starts(b, at, "OggS") && b[at + 4] == 0 && Le32(b.data() + at + 14) == serial) {
      const std::uint64_t granule = Le64(b.data() + at + 6);
      // -1 marks a page on which no packet ends; an earlier page holds the count.
      if (granule != ~std::uint64_t{0}) {
        f.frames = static_cast<std::int64_t>(granule);
        found = true;
      }
    }
    if (at == 0) break;
  }
  if (!found) return Fail(error, "Ogg file without a final page");
  return f;
}

}  // namespace

std::optional<ClipFormat> ReadClipFormat(std::span<const std::uint8_t> bytes, std::string& error) {
  if (Starts(bytes, 0, "RIFF") && Starts(bytes, 8, "WAVE")) return ReadWav(bytes, error);
  if (Starts(bytes, 0, "OggS")) return ReadOggVorbis(bytes, error);
  return Fail(error, "neither a WAV nor an Ogg Vorbis file");
}

}  // namespace bloom
