#pragma once
// The plain-C boundary between the game and its video module, a shared object
// loaded on the first video so that a start without video never loads FFmpeg.
// Only C types cross it: the module and the game need not share an allocator,
// a standard library or any of the engine's symbols.

#include <cstddef>
#include <cstdint>

extern "C" {

// Raised whenever a field or a call below changes meaning; the game refuses a
// module built for another version.
constexpr std::uint32_t kBloomVideoModuleVersion = 1;

struct BloomVideoFormat {
  int width;  // of the frames the decoder writes
  int height;
  double frameDuration;  // seconds between frames as the file declares them
};

struct BloomVideoModule {
  std::uint32_t version;
  // Opens `file` for frames of width x height (0 x 0: the video's own size).
  // Null with a NUL-terminated reason in `error` (errorSize bytes at most).
  void* (*open)(const char* file, int width, int height, BloomVideoFormat* format, char* error,
                std::size_t errorSize);
  // Writes the next frame as RGBA rows starting at `firstRow`, `rowStride`
  // bytes apart (negative to go upwards), and its time in seconds from the
  // start. 0 at the end of the video or on a decoding error.
  int (*readFrame)(void* decoder, std::uint8_t* firstRow, std::ptrdiff_t rowStride, double* seconds);
  // Back to the first frame; 0 when the file cannot seek.
  int (*rewind)(void* decoder);
  void (*close)(void* decoder);
};

// The one symbol the module exports: a function of no arguments giving the table.
inline constexpr char kBloomVideoModuleEntry[] = "bloom_video_module";
}
