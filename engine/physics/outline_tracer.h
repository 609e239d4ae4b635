#pragma once
// Public: the destructible terrain traces its changing pictures with it.
// Traces the outlines of a picture's opaque regions into closed paths in an
// object's local units: the shape of a polygon collider made from a sprite.
//
// Pixels. The tracer reads plain RGBA8 pixels (R, G, B, A bytes). Row 0 is the
// BOTTOM row of the picture: y grows upwards, as the engine's textures store
// it. A pixel is opaque when its alpha is at or above the threshold (128, one
// half, by default).
//
// Connectivity. Opaque regions are 4-connected (pixels that share a side);
// transparent holes are 8-connected. An outline runs along the pixel edges
// between opaque and transparent pixels (marching squares on the pixel
// centres), cutting each corner by half a pixel, except where two straight
// runs of at least two pixels meet: there it keeps the square corner. Two
// opaque pixels that touch only at a corner get outlines of their own, cut
// apart at that corner, so outlines never cross or touch each other.
//
// Simplification. Each outline is simplified to within `tolerancePixels` of
// the traced one (Douglas-Peucker, starting from the outline's lowest, then
// leftmost point). A shortcut is only taken when it sweeps over no point of
// any other outline or of another part of the same one, so simplified paths
// stay simple, keep their nesting and never cross or touch. Every path keeps
// at least 3 points. Outlines enclosing less than `minAreaPixels` (a lone
// pixel encloses half a pixel², a lone transparent pinhole the same) are
// dropped.
//
// Paths. Local units: (pixel - pivot) / pixelsPerUnit, where pixel (i, j)
// covers [i, i + 1] x [j, j + 1]. Outer outlines run counter-clockwise and are
// ordered by their first opaque pixel in scan order (bottom row first, left to
// right); each is followed by its holes, which run clockwise, ordered by their
// first transparent pixel in scan order. An island inside a hole is an outer
// outline of its own. Every path starts at its lowest (then leftmost) point
// and does not repeat its first point at the end.
//
// No outline. A picture with no opaque pixel (or only dropped specks) gives
// exactly one path: the regular pentagon of circumradius
// r = width / (2 * pixelsPerUnit) around the local origin, starting at the
// top (0, r) and running counter-clockwise.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace bloom {

// A read-only view of RGBA8 pixels; `strideBytes` is the distance from one
// row to the next (at least 4 * width). Row 0 is the bottom row.
struct RgbaView {
  const std::uint8_t* rgba = nullptr;
  int width = 0;
  int height = 0;
  int strideBytes = 0;
};

struct OutlineTraceSettings {
  std::uint8_t alphaThreshold = 128;
  float pixelsPerUnit = 100;
  // The pixel position that maps to the local origin: a sprite's pivot.
  Vec2 pivot = {};
  float tolerancePixels = 1;
  float minAreaPixels = 1;
};

using OutlinePaths = std::vector<std::vector<Vec2>>;

// One full trace. Bad input (no pixels, a short stride, pixels per unit that
// is not a positive number) is logged and traced as an empty picture.
OutlinePaths TraceOutlines(const RgbaView& picture, const OutlineTraceSettings& settings);

// The path given for a picture with no opaque pixel.
std::vector<Vec2> EmptyPictureOutline(int widthPixels, float pixelsPerUnit);

// A tracer that keeps what it learnt from the last trace, so that a picture
// changed only inside a small rectangle is traced again in a fraction of the
// time. Retrace gives exactly the paths that a full trace of the changed
// picture gives: the same points in the same order.
class OutlineTracer {
 public:
  OutlineTracer();
  ~OutlineTracer();
  OutlineTracer(OutlineTracer&&) noexcept;
  OutlineTracer& operator=(OutlineTracer&&) noexcept;

  const OutlinePaths& Trace(const RgbaView& picture, const OutlineTraceSettings& settings);
  // `picture` differs from the one last traced only inside `changed`. A
  // picture of another size is traced in full (with a warning); before any
  // Trace this logs an error and returns no paths.
  const OutlinePaths& Retrace(const RgbaView& picture, PixelRect changed);
  const OutlinePaths& paths() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace bloom
