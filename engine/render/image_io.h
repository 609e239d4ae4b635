#pragma once
// Pictures in and out of a PixelSurface: PNG and SVG in, PNG out. Loaded
// pictures are converted to straight RGBA8 with row 0 the bottom row. A
// failure logs an error naming the file and gives an empty surface (or false).
// The declared size (a PNG's header, an SVG's width/height or viewBox) is read
// first: a picture that would be larger than PixelSurface::kMaxSide on a side,
// or an SVG that declares no size, is refused before any decoding.

#include <cstdint>
#include <span>
#include <string>

#include "engine/render/raster_surface.h"

namespace bloom {

PixelSurface LoadPngFile(const std::string& path);
// name is only used in error messages.
PixelSurface LoadPngFromMemory(std::span<const std::uint8_t> bytes, const std::string& name);

// The SVG drawn to fit width x height pixels, keeping its aspect ratio; with
// one side 0 the other decides the scale, with both 0 it keeps its own size.
PixelSurface LoadSvgFile(const std::string& path, int width, int height);
PixelSurface LoadSvgFromMemory(std::span<const std::uint8_t> bytes, const std::string& name, int width,
                               int height);

bool SavePngFile(const PixelSurface& picture, const std::string& path);

}  // namespace bloom
