#include "engine/liquid/internal/distance_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bloom {
namespace {

constexpr float kFar = 1e20f;

}  // namespace

void DistanceField::Reset(Vec2 min, Vec2 max, float pixelsPerUnit, float band) {
  texel_ = 1.0f / pixelsPerUnit;
  min_ = min;
  band_ = band;
  bandTexels_ = static_cast<int>(std::ceil(band / texel_)) + 1;
  width_ = std::max(1, static_cast<int>(std::ceil((max.x - min.x) / texel_)));
  height_ = std::max(1, static_cast<int>(std::ceil((max.y - min.y) / texel_)));
  solid_.assign(static_cast<size_t>(width_) * height_, 0);
  distance_.assign(static_cast<size_t>(width_) * height_, band_);
}

DistanceField::Window DistanceField::TexelsOver(Vec2 lo, Vec2 hi) const {
  Window w{static_cast<int>(std::floor((lo.x - min_.x) / texel_)),
           static_cast<int>(std::floor((lo.y - min_.y) / texel_)),
           static_cast<int>(std::ceil((hi.x - min_.x) / texel_)) + 1,
           static_cast<int>(std::ceil((hi.y - min_.y) / texel_)) + 1};
  w.x0 = std::clamp(w.x0, 0, width_);
  w.y0 = std::clamp(w.y0, 0, height_);
  w.x1 = std::clamp(w.x1, 0, width_);
  w.y1 = std::clamp(w.y1, 0, height_);
  return w;
}

void DistanceField::Rebuild(const std::vector<const ShapePiece*>& solids, Vec2 lo, Vec2 hi) {
  if (empty()) return;
  const Window w = TexelsOver(lo, hi);
  if (w.empty()) return;
  // The distances follow from the texels' solid flags alone: only texels
  // within a band of one that flipped may have a new nearest edge, and
  // finding theirs takes the texels a band further out. A window is often
  // much larger than what flipped in it (a long outline edge whose end a
  // cut moved).
  const Window flipped = Rasterise(solids, w);
  if (flipped.empty()) return;
  const int reach = 2 * bandTexels_;
  UpdateDistances({std::max(0, flipped.x0 - reach), std::max(0, flipped.y0 - reach),
                   std::min(width_, flipped.x1 + reach), std::min(height_, flipped.y1 + reach)});
}

DistanceField::Window DistanceField::Rasterise(const std::vector<const ShapePiece*>& solids,
                                               const Window& w) {
  const int ww = w.x1 - w.x0;
  before_.resize(static_cast<size_t>(ww) * (w.y1 - w.y0));
  for (int y = w.y0; y < w.y1; ++y) {
    std::uint8_t* row = &solid_[static_cast<size_t>(y) * width_ + w.x0];
    std::copy_n(row, ww, &before_[static_cast<size_t>(y - w.y0) * ww]);
    std::fill_n(row, ww, 0);
  }
  // Segments have no inside: they become walls a texel and a half thick.
  const float wall = 0.75f * texel_;
  for (const ShapePiece* piece : solids) {
    const bool segment = piece->kind == ShapePiece::Kind::Segment;
    const Vec2 grow = segment ? Vec2{wall, wall} : Vec2{};
    Window p = TexelsOver(piece->min - grow, piece->max + grow);
    p = {std::max(p.x0, w.x0), std::max(p.y0, w.y0), std::min(p.x1, w.x1), std::min(p.y1, w.y1)};
    for (int y = p.y0; y < p.y1; ++y) {
      std::uint8_t* row = &solid_[static_cast<size_t>(y) * width_];
      const float cy = min_.y + (static_cast<float>(y) + 0.5f) * texel_;
      for (int x = p.x0; x < p.x1; ++x) {
        if (row[x]) continue;
        const Vec2 c{min_.x + (static_cast<float>(x) + 0.5f) * texel_, cy};
        if (segment) {
          Vec2 n;
          if (piece->Distance(c, n) <= wall) row[x] = 1;
        } else if (piece->Contains(c)) {
          row[x] = 1;
        }
      }
    }
  }
  Window flipped{w.x1, w.y1, w.x0, w.y0};
  for (int y = w.y0; y < w.y1; ++y) {
    const std::uint8_t* row = &solid_[static_cast<size_t>(y) * width_ + w.x0];
    const std::uint8_t* was = &before_[static_cast<size_t>(y - w.y0) * ww];
    for (int x = 0; x < ww; ++x) {
      if (row[x] == was[x]) continue;
      flipped = {std::min(flipped.x0, w.x0 + x), std::min(flipped.y0, y), std::max(flipped.x1, w.x0 + x + 1),
                 std::max(flipped.y1, y + 1)};
    }
  }
  return flipped;
}

// Exact squared distances to the nearest texel of the other kind (solid for
// outside texels, empty for inside ones) over the window, by the separable
// lower-envelope method: columns first, then rows. Texels beyond the window
// are not looked at, which is exact within the band as long as the window
// reaches a band past the texels that matter.
void DistanceField::UpdateDistances(const Window& w) {
  const int ww = w.x1 - w.x0, wh = w.y1 - w.y0;
  // Only texels whose nearest edge lies inside the window are exact: those a
  // band in from its borders. Only they are worked out and written.
  const int ix0 = w.x0 == 0 ? 0 : std::min(ww, bandTexels_), iy0 = w.y0 == 0 ? 0 : std::min(wh, bandTexels_);
  const int ix1 = w.x1 == width_ ? ww : ww - bandTexels_, iy1 = w.y1 == height_ ? wh : wh - bandTexels_;
  if (ix0 >= ix1 || iy0 >= iy1) return;
  std::vector<float>& squared = squared_;  // one kind of texel at a time: half the memory
  squared.resize(static_cast<size_t>(ww) * wh);
  auto transform = [&](std::vector<float>& grid, bool ofSolid) {
    for (int y = 0; y < wh; ++y)
      for (int x = 0; x < ww; ++x) {
        const bool solid = solid_[static_cast<size_t>(y + w.y0) * width_ + x + w.x0] != 0;
        grid[static_cast<size_t>(y) * ww + x] = solid == ofSolid ? 0.0f : kFar;
      }
    const int longest = std::max(ww, wh);
    column_.resize(longest);
    envelopeAt_.resize(longest);
    envelopeBreak_.resize(longest + 1);
    // The envelope is made of the whole line; distances are set on [from, to).
    auto pass = [&](int length, int from, int to, auto get, auto set) {
      for (int i = 0; i < length; ++i) column_[i] = get(i);
      // The lower envelope of the parabolas rooted at the finite entries.
      int k = -1;
      for (int q = 0; q < length; ++q) {
        if (column_[q] >= kFar) continue;
        const float fq = column_[q] + static_cast<float>(q) * static_cast<float>(q);
        float s = 0;
        while (k >= 0) {
          const int v = envelopeAt_[k];
          s = (fq - (column_[v] + static_cast<float>(v) * static_cast<float>(v))) /
              (2.0f * static_cast<float>(q - v));
          if (k == 0 || s > envelopeBreak_[k]) break;
          --k;
        }
        ++k;
        envelopeAt_[k] = q;
        envelopeBreak_[k] = k == 0 ? -kFar : s;
        envelopeBreak_[k + 1] = kFar;
      }
      if (k < 0) {
        for (int q = from; q < to; ++q) set(q, kFar);
        return;
      }
      k = 0;
      for (int q = from; q < to; ++q) {
        while (envelopeBreak_[k + 1] < static_cast<float>(q)) ++k;
        const int v = envelopeAt_[k];
        const float d = static_cast<float>(q - v);
        set(q, d * d + column_[v]);
      }
    };
    for (int x = 0; x < ww; ++x)
      pass(
          wh, iy0, iy1, [&](int i) { return grid[static_cast<size_t>(i) * ww + x]; },
          [&](int i, float v) { grid[static_cast<size_t>(i) * ww + x] = v; });
    for (int y = iy0; y < iy1; ++y)
      pass(
          ww, ix0, ix1, [&](int i) { return grid[static_cast<size_t>(y) * ww + i]; },
          [&](int i, float v) { grid[static_cast<size_t>(y) * ww + i] = v; });
  };
  for (const bool ofSolid : {true, false}) {
    // Outside texels first (their distance to the solid), then inside ones (theirs to the open).
    transform(squared, ofSolid);
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        const size_t global = static_cast<size_t>(y + w.y0) * width_ + x + w.x0;
        if ((solid_[global] != 0) == ofSolid) continue;
        // Half a texel: the edge lies between texel centres.
        const float d = std::sqrt(squared[static_cast<size_t>(y) * ww + x]) - 0.5f;
        distance_[global] = std::clamp((ofSolid ? d : -d) * texel_, -band_, band_);
      }
  }
}

float DistanceField::Distance(Vec2 p) const {
  Vec2 unused;
  return Sample(p, unused);
}

float DistanceField::Sample(Vec2 p, Vec2& gradient) const {
  gradient = {0, 0};
  const float fx = (p.x - min_.x) / texel_ - 0.5f, fy = (p.y - min_.y) / texel_ - 0.5f;
  if (!(fx >= 0 && fy >= 0 && fx < static_cast<float>(width_ - 1) && fy < static_cast<float>(height_ - 1)))
    return band_;
  const int x = static_cast<int>(fx), y = static_cast<int>(fy);
  const float tx = fx - static_cast<float>(x), ty = fy - static_cast<float>(y);
  const float d00 = At(x, y), d10 = At(x + 1, y), d01 = At(x, y + 1), d11 = At(x + 1, y + 1);
  const float bottom = d00 + (d10 - d00) * tx, top = d01 + (d11 - d01) * tx;
  const Vec2 g{((d10 - d00) * (1 - ty) + (d11 - d01) * ty), top - bottom};
  const float length = g.Length();
  if (length > 1e-6f) gradient = g / length;
  return bottom + (top - bottom) * ty;
}

}  // namespace bloom
