#pragma once
// Internal: the signed distance to the static solids (ground, rocks, boxes)
// on a grid of square texels: negative inside, exact within `band` of an
// edge and clamped to ±band beyond. It is built from a mask of the solids,
// and a window of it can be rebuilt when a solid changes there (a cut).

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/liquid/internal/shape_piece.h"

namespace bloom {

class DistanceField {
 public:
  // A field over [min, max] (world units), `pixelsPerUnit` texels a unit,
  // with every texel outside the solids.
  void Reset(Vec2 min, Vec2 max, float pixelsPerUnit, float band);
  bool empty() const { return width_ == 0; }
  Vec2 min() const { return min_; }
  Vec2 max() const { return min_ + Vec2{static_cast<float>(width_), static_cast<float>(height_)} * texel_; }
  float band() const { return band_; }
  float texel() const { return texel_; }

  // Re-rasterises the solids in the world window [lo, hi] and brings the
  // distances there up to date. `solids` holds every solid piece of the set
  // (only those over the window are drawn).
  void Rebuild(const std::vector<const ShapePiece*>& solids, Vec2 lo, Vec2 hi);

  // Bilinear signed distance at p (band outside the grid).
  float Distance(Vec2 p) const;
  // The distance and its gradient (the way out of the solid, unit length,
  // or zero where the field is flat).
  float Sample(Vec2 p, Vec2& gradient) const;

 private:
  struct Window {
    int x0, y0, x1, y1;  // texels [x0, x1) × [y0, y1)
    bool empty() const { return x0 >= x1 || y0 >= y1; }
  };
  Window TexelsOver(Vec2 lo, Vec2 hi) const;
  // Draws the solids over the window; returns the texels whose flag changed.
  Window Rasterise(const std::vector<const ShapePiece*>& solids, const Window& w);
  void UpdateDistances(const Window& w);
  float At(int x, int y) const { return distance_[static_cast<size_t>(y) * width_ + x]; }

  Vec2 min_{};
  float texel_ = 1;
  float band_ = 1;
  int bandTexels_ = 1;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> solid_;
  std::vector<float> distance_;
  std::vector<std::uint8_t> before_;  // the window's flags before a redraw
  // Scratch for the distance transform.
  std::vector<float> squared_;
  std::vector<float> column_, envelopeBreak_;
  std::vector<int> envelopeAt_;
};

}  // namespace bloom
