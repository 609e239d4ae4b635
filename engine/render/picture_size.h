#pragma once
// The pixel size a picture file declares, read from its first bytes without
// decoding it: a PNG's IHDR chunk, an SVG's width/height attributes (or its
// viewBox). Used to refuse pictures too large to rasterize before any decoder
// allocates for them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bloom {

struct PictureSize {
  double width = 0;
  double height = 0;
};

// How many leading bytes the readers below need at most.
inline constexpr std::size_t kPictureHeaderBytes = 64 * 1024;

// The IHDR size of a PNG, or nothing when `head` does not start one.
std::optional<PictureSize> DeclaredPngSize(std::span<const std::uint8_t> head);
// The size of the root <svg> element in pixels (96 per inch): its width and
// height, each falling back to the viewBox's. Nothing when a side is missing,
// not a number, in a relative unit (%, em) without a viewBox, or not above 0.
std::optional<PictureSize> DeclaredSvgSize(std::string_view head);
// The size SDL2_image rasterizes an SVG of `declared` size at when asked for
// width x height (0: free), fitting it while keeping its aspect ratio.
PictureSize SvgRasterSize(PictureSize declared, int width, int height);

// "" when a picture of this size fits within PixelSurface::kMaxSide on both
// sides, else the reason it is refused.
std::string OversizeReason(PictureSize size);

}  // namespace bloom
