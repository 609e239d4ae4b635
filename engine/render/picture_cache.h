#pragma once
// Rasterised SVG pictures kept on disk between runs, so a start does not draw
// the same art again. Each entry is one file, named by a hash of the SVG
// file's bytes, the size asked for and the format's version; it holds the
// hash, the asked-for size, the picture's own size, its pixels and a checksum
// of them. An entry that does not match in every one of these is ignored (and
// rewritten after the picture is drawn afresh). Entries are written to a temporary file and
// renamed into place, so runs side by side never read half a file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "engine/render/raster_surface.h"

namespace bloom {

// Where entries live; an empty path (the default) keeps nothing on disk.
void SetPictureCacheFolder(const std::filesystem::path& folder);
const std::filesystem::path& PictureCacheFolder();

// The picture drawn before from these SVG bytes at this asked-for size.
std::optional<PixelSurface> FindCachedPicture(std::span<const std::uint8_t> svg, int width, int height);
// Keeps a picture drawn from these bytes at this asked-for size; a failure to
// write is logged once a run and otherwise ignored.
void CachePicture(std::span<const std::uint8_t> svg, int width, int height, const PixelSurface& picture);

// The entry file for these bytes and size (tests look at it).
std::filesystem::path CachedPicturePath(std::span<const std::uint8_t> svg, int width, int height);

}  // namespace bloom
