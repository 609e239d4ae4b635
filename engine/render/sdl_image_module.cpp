// The picture module: a shared object of its own, the only file that calls
// SDL_image. The game loads it when it first decodes a picture file or saves
// one (engine/render/sdl_image_io.cpp).
#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/internal/image_module_abi.h"

namespace {

int IsPng(SDL_RWops* source) { return IMG_isPNG(source); }
int IsSvg(SDL_RWops* source) { return IMG_isSVG(source); }
SDL_Surface* LoadPng(SDL_RWops* source) { return IMG_LoadPNG_RW(source); }

#if SDL_IMAGE_VERSION_ATLEAST(2, 6, 0)
constexpr int kCanSizeSvg = 1;
SDL_Surface* LoadSvg(SDL_RWops* source, int width, int height) {
  return IMG_LoadSizedSVG_RW(source, width, height);
}
#else
constexpr int kCanSizeSvg = 0;
SDL_Surface* LoadSvg(SDL_RWops* source, int, int) { return IMG_Load_RW(source, 0); }
#endif

int SavePng(SDL_Surface* surface, const char* file) { return IMG_SavePNG(surface, file); }

constexpr BloomImageModule kModule{
    kBloomImageModuleVersion, IsPng, IsSvg, LoadPng, LoadSvg, kCanSizeSvg, SavePng};

}  // namespace

extern "C" __attribute__((visibility("default"))) const BloomImageModule* bloom_image_module() {
  return &kModule;
}
