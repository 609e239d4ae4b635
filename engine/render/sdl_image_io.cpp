// PNG and SVG decoding and PNG encoding through SDL2_image, reached through
// the picture module, loaded on first use. SDL's surfaces keep their top row
// first; ours keep the bottom row first, so rows are flipped on the way in and
// out.
#include <SDL.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_module.h"
#include "engine/core/log.h"
#include "engine/render/image_io.h"
#include "engine/render/internal/image_module_abi.h"
#include "engine/render/picture_size.h"

namespace bloom {

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The result of closing is dropped: these streams are only read, so no written data can be lost.
struct RWopsCloser {
  void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RWopsPtr = std::unique_ptr<SDL_RWops, RWopsCloser>;

constexpr char kModuleFile[] = BLOOM_IMAGE_MODULE_FILE;  // from engine/render/CMakeLists.txt

// Returns null when the module cannot be had; callers then log `why` and give up.
const BloomImageModule* Images(std::string& why) {
  return ProcessModuleTable<BloomImageModule>(kModuleFile, kBloomImageModuleEntry, kBloomImageModuleVersion,
                                              "pictures", why);
}

enum class Format { Png, Svg };

const char* FormatName(Format format) { return format == Format::Png ? "PNG" : "SVG"; }

void LogLoadError(Format format, const std::string& name, const std::string& why) {
  log::Error(std::string("Could not load ") + FormatName(format) + " '" + name + "': " + why);
}

// Takes over the decoded surface and copies it into a picture of our own. A failure is logged and
// gives an empty picture.
PixelSurface ToPixelSurface(SurfacePtr loaded, Format format, const std::string& name) {
  // RGBA32 means the bytes R, G, B, A in memory on either endianness, so whole rows can be copied
  // into Rgba8 texels.
  const SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    LogLoadError(format, name, SDL_GetError());
    return {};
  }
  PixelSurface picture(rgba->w, rgba->h);
  // An empty picture here means the size was not accepted. It has no rows to write to, so stop
  // before the copy.
  if (picture.empty()) {
    LogLoadError(format, name, "unusable size " + std::to_string(rgba->w) + "x" + std::to_string(rgba->h));
    return {};
  }
  // Some SDL surfaces, such as run-length encoded ones, have valid pixels only while locked.
  if (SDL_MUSTLOCK(rgba.get()) && SDL_LockSurface(rgba.get()) != 0) {
    LogLoadError(format, name, SDL_GetError());
    return {};
  }
  const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
  const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * sizeof(Rgba8);
  for (int y = 0; y < rgba->h; ++y) {
    // With 4 rows, source row 0 lands in row 3 and source row 3 in row 0. The source advances by
    // pitch, which may include padding, while only the texels themselves are copied.
    std::memcpy(static_cast<void*>(picture.row(rgba->h - 1 - y).data()),
                bytes + static_cast<std::size_t>(y) * rgba->pitch, rowBytes);
  }
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return picture;
}

SurfacePtr LoadSvgSurface(const BloomImageModule& images, SDL_RWops* rw, int width, int height) {
  // Sizes of 0 ask for the file's own size, so they need no warning.
  if (!images.canSizeSvg && (width > 0 || height > 0))
    log::Warning("SVG: this SDL2_image cannot draw at a chosen size; using the file's own");
  return SurfacePtr(images.loadSvg(rw, width, height));
}

// Reads the declared size from the first bytes (the stream is put back at its
// start) and says why the picture must not be decoded, or "" when it may.
std::string RefusalBeforeDecoding(SDL_RWops* rw, Format format, int width, int height) {
  std::vector<std::uint8_t> head(kPictureHeaderBytes);
  const size_t got = SDL_RWread(rw, head.data(), 1, head.size());
  // The decoder reads from the current position, so without this it would start in the middle of
  // the file.
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  // A file shorter than the buffer must not be parsed together with the zeros behind its data.
  head.resize(got);
  if (format == Format::Png) {
    auto size = DeclaredPngSize(head);
    return size ? OversizeReason(*size) : "not a PNG file";
  }
  auto size = DeclaredSvgSize({reinterpret_cast<const char*>(head.data()), head.size()});
  if (!size) return "the root <svg> element declares no usable size (width and height, or a viewBox)";
  // The limit applies to the raster that the requested width and height lead to, not just to the
  // declared size.
  return OversizeReason(SvgRasterSize(*size, width, height));
}

// Owns the stream until it returns. The steps run from cheap to costly: module, signature,
// declared size, decoding, conversion. An oversized picture is thus refused before memory for its
// pixels is allocated.
PixelSurface Decode(RWopsPtr rw, Format format, const std::string& name, int width, int height) {
  std::string unavailable;
  const BloomImageModule* images = Images(unavailable);
  if (!images) {
    LogLoadError(format, name, unavailable);
    return {};
  }
  // SDL_image's signature tests put the stream back where it was, so the header read below still
  // starts at byte 0.
  const bool recognised = format == Format::Png ? images->isPng(rw.get()) : images->isSvg(rw.get());
  if (!recognised) {
    LogLoadError(format, name, std::string("not a ") + FormatName(format) + " file");
    return {};
  }
  if (std::string refusal = RefusalBeforeDecoding(rw.get(), format, width, height); !refusal.empty()) {
    LogLoadError(format, name, refusal);
    return {};
  }
  // The loaders leave the stream open; `rw` closes it when this function returns.
  SurfacePtr loaded = format == Format::Png ? SurfacePtr(images->loadPng(rw.get()))
                                            : LoadSvgSurface(*images, rw.get(), width, height);
  if (!loaded) {
    LogLoadError(format, name, SDL_GetError());
    return {};
  }
  return ToPixelSurface(std::move(loaded), format, name);
}

// The path also serves as the picture's name in log messages.
PixelSurface LoadFile(const std::string& path, Format format, int width, int height) {
  RWopsPtr rw(SDL_RWFromFile(path.c_str(), "rb"));
  if (!rw) {
    LogLoadError(format, path, SDL_GetError());
    return {};
  }
  return Decode(std::move(rw), format, path, width, height);
}

PixelSurface LoadMemory(std::span<const std::uint8_t> bytes, Format format, const std::string& name,
                        int width, int height) {
  // SDL takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    LogLoadError(format, name, "no data or too much data (" + std::to_string(bytes.size()) + " bytes)");
    return {};
  }
  // The stream reads the caller's bytes in place. They only have to live until this call returns,
  // as decoding is finished by then.
  RWopsPtr rw(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
  if (!rw) {
    LogLoadError(format, name, SDL_GetError());
    return {};
  }
  return Decode(std::move(rw), format, name, width, height);
}

}  // namespace

// The zeros are placeholders: width and height matter only for SVG.
PixelSurface LoadPngFile(const std::string& path) { return LoadFile(path, Format::Png, 0, 0); }

PixelSurface LoadPngFromMemory(std::span<const std::uint8_t> bytes, const std::string& name) {
  return LoadMemory(bytes, Format::Png, name, 0, 0);
}

PixelSurface LoadSvgFile(const std::string& path, int width, int height) {
  return LoadFile(path, Format::Svg, width, height);
}

PixelSurface LoadSvgFromMemory(std::span<const std::uint8_t> bytes, const std::string& name, int width,
                               int height) {
  return LoadMemory(bytes, Format::Svg, name, width, height);
}

// Returns false after logging the reason, be it an empty picture, no module, no surface or a
// failed write.
bool SavePngFile(const PixelSurface& picture, const std::string& path) {
  if (picture.empty()) {
    log::Error("Could not save PNG '" + path + "': the picture is empty");
    return false;
  }
  std::string unavailable;
  const BloomImageModule* images = Images(unavailable);
  if (!images) {
    log::Error("Could not save PNG '" + path + "': " + unavailable);
    return false;
  }
  const SurfacePtr surface(
      SDL_CreateRGBSurfaceWithFormat(0, picture.width(), picture.height(), 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    log::Error("Could not save PNG '" + path + "': " + SDL_GetError());
    return false;
  }
  auto* bytes = static_cast<std::uint8_t*>(surface->pixels);
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width()) * sizeof(Rgba8);
  // The reverse of the flip in ToPixelSurface: our last row becomes the file's first, so saving
  // and loading again keeps the picture upright.
  for (int y = 0; y < picture.height(); ++y) {
    std::memcpy(bytes + static_cast<std::size_t>(y) * surface->pitch,
                picture.row(picture.height() - 1 - y).data(), rowBytes);
  }
  // SDL_image reports success as 0.
  if (images->savePng(surface.get(), path.c_str()) != 0) {
    log::Error("Could not save PNG '" + path + "': " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace bloom
