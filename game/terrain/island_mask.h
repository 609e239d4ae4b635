#pragma once
// The pixels a split piece may show. When an object falls apart, each piece
// keeps the opaque islands of the picture that its own outline covers, and
// every redraw of the piece clears all other pixels: the sibling islands go
// pixel for pixel, so no stray rim of a sibling is left to become an island
// of its own (erasing the siblings by their simplified outlines would leave
// one wherever an outline cuts inside its pixels).

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "game/terrain/geometry/polygon2d.h"
#include "game/terrain/pass_history.h"

namespace bloom {
class PixelSurface;
class Texture;
}  // namespace bloom

namespace game {

class IslandMask {
 public:
  // A mask of that size that keeps no pixel.
  IslandMask(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool Keeps(int x, int y) const { return kept_[Index(x, y)] != 0; }
  // Keeps pixels [begin, end) of row y.
  void KeepRun(int y, int begin, int end);
  std::size_t keptPixels() const;

  // Makes every pixel of `pixels` inside `box` that the mask does not keep
  // fully transparent (all four bytes 0). A surface of another size is left
  // as it is.
  void ClearOthers(bloom::PixelSurface& pixels, PixelBox box) const;
  void ClearOthers(bloom::PixelSurface& pixels) const;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  std::vector<std::uint8_t> kept_;
};

// One mask per piece, in piece order. The islands are the picture's opaque
// regions as the collider's outline tracer sees them (alpha at least 128,
// pixels joined by their sides); each goes to the piece whose outline
// (holes excluded) holds most of its pixel centres, and an island that no
// outline holds (a speck the tracer drops) goes to none. Piece outlines are
// in local units: pixel = point x pixelsPerUnit + pivot.
std::vector<IslandMask> SplitIslands(const bloom::Texture& picture, const PolygonList& pieces,
                                     float pixelsPerUnit, bloom::Vec2 pivotPixels);

}  // namespace game
