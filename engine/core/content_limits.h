#pragma once
// Bounds on what content may ask for. Numbers and nesting outside them are
// refused where they are read, with an error naming the file and the field,
// so that they never reach physics, the rasterizer or a recursive walk.

namespace bloom::limits {

// Any coordinate or other real-valued setting: |v| <= this (world units,
// pixels, seconds...). Far inside float range, so products of two stay finite.
inline constexpr double kMaxMagnitude = 1e6;
// A transform's scale on each axis: 0 (a hidden part, as growing leaves
// start) or kMinScale <= |s| <= kMaxScale.
inline constexpr double kMinScale = 1e-6;
inline constexpr double kMaxScale = 1e6;
// Nesting of arrays and objects in one JSON text.
inline constexpr int kMaxJsonDepth = 256;
// Levels of children below the root of one scene file or template.
inline constexpr int kMaxObjectDepth = 64;

}  // namespace bloom::limits
