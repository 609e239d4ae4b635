#pragma once
// The CPU rasterizer: triangles and quads drawn into a PixelSurface, the same
// bytes on every machine (coverage, interpolation and blending are all done in
// integer fixed point).
//
// Coordinates are pixels with y up: pixel (x, y) covers [x, x+1) x [y, y+1)
// and row 0 is the bottom row. Vertex positions are snapped to 1/256 pixel.
// A pixel is drawn when its centre (x + 0.5, y + 0.5) lies inside the
// triangle. A centre exactly on an edge is drawn only for left edges (the
// triangle lies to its right) and top edges (horizontal, triangle below), so
// triangles sharing an edge neither overlap nor leave a gap.
//
// Texture coordinates: (0, 0) is the lower-left corner of the texture, (1, 1)
// the upper right; texel (i, j) has its centre at ((i + 0.5) / w, (j + 0.5) / h).
// Texture coordinates are snapped to 1/256 texel.

#include <array>
#include <optional>
#include <span>

#include "engine/core/math.h"
#include "engine/render/raster_surface.h"
#include "engine/render/row_opacity.h"

namespace bloom {

enum class TextureFilter { Point, Bilinear };
enum class TextureWrap { Clamp, Repeat };

// What a drawn pixel does to the target pixel under it.
enum class RasterOp {
  // source = texture sample x vertex colour (or the vertex colour alone
  // without a texture), laid "over" the target (straight alpha).
  AlphaBlend,
  // The target pixel becomes (0, 0, 0, 0); texture and colours are ignored.
  Erase,
  // The target colour moves towards the source by the source's alpha; the
  // target keeps its alpha.
  Stamp,
};

struct RasterState {
  RasterOp op = RasterOp::AlphaBlend;
  const PixelSurface* texture = nullptr;  // none: the vertex colours alone
  TextureFilter filter = TextureFilter::Point;
  TextureWrap wrap = TextureWrap::Clamp;
  // The texture's row summary and its owner's version: lets a one-to-one copy
  // skip looking at the target under opaque and empty texels. Optional.
  const RowOpacityCache* textureRows = nullptr;
  std::uint64_t textureVersion = 0;
};

struct RasterVertex {
  Vec2 position{};  // target pixels, y up
  Vec2 uv{};        // read only with a texture
  Color color = Color::White();
};

// Vertices with a non-finite position, or one further than this from the
// origin, are refused with a warning: the triangles using them are skipped.
// So are texture coordinates (read only with a texture) that are not finite
// or lie more than 2^24 texels out.
inline constexpr float kMaxRasterCoordinate = 1 << 20;

// Triangles of three indices each into vertices, drawn one after another (so
// where two overlap, blending happens twice); bad indices are logged and their
// triangles skipped. Either winding is drawn.
void RasterizeTriangles(PixelSurface& target, const RasterState& state,
                        std::span<const RasterVertex> vertices, std::span<const int> indices);

void RasterizeTriangle(PixelSurface& target, const RasterState& state, const RasterVertex& a,
                       const RasterVertex& b, const RasterVertex& c);

// Corners in order around the quad; drawn as triangles (0, 1, 2) and (0, 2, 3).
// A quad that maps texels 1:1 onto pixels is drawn by copying rows, and an
// axis-aligned rectangle that comes out one colour (FindSolidRectFill) by
// blending that colour over whole rows: the bytes are the same as the
// triangles would give.
void RasterizeQuad(PixelSurface& target, const RasterState& state,
                   const std::array<RasterVertex, 4>& corners);

// The rectangle of target pixels that a quad fills with untinted texels one to
// one, and where in the texture it reads them (already clipped to both).
struct PixelAlignedCopy {
  int targetX = 0, targetY = 0;
  int sourceX = 0, sourceY = 0;
  int width = 0, height = 0;
  constexpr bool operator==(const PixelAlignedCopy&) const = default;
};

// The copy an alpha-blended, white, textured quad amounts to: its corners on
// whole pixels, an axis-aligned rectangle, texture coordinates stepping one
// texel per pixel without a flip, and every texel it reads inside the texture.
// None for any other quad, or when nothing of it is visible.
std::optional<PixelAlignedCopy> FindPixelAlignedCopy(const PixelSurface& target, const RasterState& state,
                                                     const std::array<RasterVertex, 4>& corners);

// The pixels an alpha-blended quad of one vertex colour fills when it is an
// axis-aligned rectangle (at any sub-pixel position) that is untextured, or
// whose texture gives one texel wherever its filter reads (the stretched
// middle of a sliced panel), already clipped to the target; and the colour
// they all take. They are blended row by row, with the triangles' bytes.
struct SolidRectFill {
  int x = 0, y = 0;
  int width = 0, height = 0;
  Rgba8 colour;
  constexpr bool operator==(const SolidRectFill&) const = default;
};

// None for any other quad, one with an invalid vertex, a texture with many
// more texels to look at than the quad has pixels, or when nothing of it is
// visible.
std::optional<SolidRectFill> FindSolidRectFill(const PixelSurface& target, const RasterState& state,
                                               const std::array<RasterVertex, 4>& corners);

}  // namespace bloom
