#pragma once
// The plain-C boundary between the game and its picture module, a shared
// object linking SDL_image (and through it the TIFF, WebP and JPEG libraries)
// that is loaded when a picture is first decoded from its file or saved: a
// start whose pictures all come from the picture cache never loads it. The
// calls are SDL_image's own, on SDL's streams and surfaces.

#include <cstdint>

struct SDL_RWops;
struct SDL_Surface;

extern "C" {

// Raised whenever a field or a call below changes meaning; the game refuses a
// module built for another version.
constexpr std::uint32_t kBloomImageModuleVersion = 1;

struct BloomImageModule {
  std::uint32_t version;
  int (*isPng)(SDL_RWops* source);
  int (*isSvg)(SDL_RWops* source);
  SDL_Surface* (*loadPng)(SDL_RWops* source);
  // Draws at width x height, or at the SVG's own size when this SDL_image
  // cannot choose one (canSizeSvg is 0).
  SDL_Surface* (*loadSvg)(SDL_RWops* source, int width, int height);
  int canSizeSvg;
  // 0 on success.
  int (*savePng)(SDL_Surface* surface, const char* file);
};

// The one symbol the module exports: a function of no arguments giving the table.
inline constexpr char kBloomImageModuleEntry[] = "bloom_image_module";
}
