#pragma once
// The opaque regions of a picture as the outline tracer sees them: runs of
// opaque pixels, each labelled with its 4-connected region (one outer
// outline each). For code that splits a picture by region pixel for pixel.

#include <cstdint>
#include <vector>

#include "engine/physics/outline_tracer.h"

namespace bloom {

struct OpaqueRun {
  int y = 0;
  int begin = 0;  // opaque pixels [begin, end) of row y
  int end = 0;
  // Two runs share a region exactly when a path of side-sharing opaque
  // pixels joins them. Only equality means anything.
  int region = 0;
};

// The runs of every row, bottom row first, left to right. A pixel is opaque
// when its alpha is at or above `alphaThreshold`. An empty picture, or one
// with a stride shorter than its rows, has no runs.
std::vector<OpaqueRun> OpaqueRegionRuns(const RgbaView& picture, std::uint8_t alphaThreshold);

}  // namespace bloom
