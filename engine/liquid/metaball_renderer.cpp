/*
 * Draws the enabled particles as one merged body of water, on the CPU, into the target's pixels.
 * Draw() maps the centres to pixels and lays a grid of samples over the area they reach, and
 * Splat() adds each particle's falloff to it. Composite() then interpolates between the samples
 * and turns the values into colour, through the table from BuildColourTable() at the edge.
 * Splatting must be finished before compositing, because the sum of overlapping particles decides
 * where the edge runs. The points, field and table are members refilled for each image, so their
 * storage is reused.
 */
#include "engine/liquid/metaball_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/liquid/liquid_particle.h"
#include "engine/render/raster_blend.h"
#include "engine/render/render_context.h"

namespace bloom {
namespace {

float SmoothStep(float edge0, float edge1, float x) {
  // Equal or reversed edges become a hard step, which also keeps the division below from meeting
  // zero.
  if (edge1 <= edge0) return x < edge0 ? 0.0f : 1.0f;
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Straight-alpha "over"; over an opaque pixel (the screen) it is a plain mix.
inline Rgba8 Over(Rgba8 src, Rgba8 dst) {
  if (dst.a != 255) return BlendOver(src, dst);
  return {Lerp255(dst.r, src.r, src.a), Lerp255(dst.g, src.g, src.a), Lerp255(dst.b, src.b, src.a), 255};
}

// One colour over a run of pixels, its share of each channel worked out once.
void OverRun(Rgba8* pixels, int count, Rgba8 src) {
  // keep and src.a add up to 255, so each sum below stays within 255 * 255. At alpha 64 a pixel
  // keeps 191 parts of its own colour.
  const unsigned keep = 255u - src.a;
  const unsigned r = src.r * src.a, g = src.g * src.a, b = src.b * src.a;
  for (int i = 0; i < count; ++i) {
    Rgba8& d = pixels[i];
    if (d.a != 255) {
      d = BlendOver(src, d);
      continue;
    }
    d = {static_cast<std::uint8_t>(Div255(d.r * keep + r)), static_cast<std::uint8_t>(Div255(d.g * keep + g)),
         static_cast<std::uint8_t>(Div255(d.b * keep + b)), 255};
  }
}

}  // namespace

void MetaballRenderer::Reflect(Reflector& r) {
  r("particleRadius", particleRadius);
  r("threshold", threshold);
  r("edgeSoftness", edgeSoftness);
  r("rimWidth", rimWidth);
  r("cellPixels", cellPixels);
  r("waterColor", waterColor);
  r("rimColor", rimColor);
  Renderer::Reflect(r);
}

bool MetaballRenderer::GetWorldBounds(Bounds& out) const {
  auto particles = LiquidParticle::EnabledIn(gameObject().scene());
  if (particles.empty()) return false;
  const float z = transform().position().z;
  // Starts inside out, so that the first particle sets both corners. The box first spans the
  // centres and is then grown by the reach.
  out = {{1e30f, 1e30f, z}, {-1e30f, -1e30f, z}};
  for (const LiquidParticle* p : particles) {
    const Vec3 q = p->transform().position();
    out.min.x = std::min(out.min.x, q.x);
    out.min.y = std::min(out.min.y, q.y);
    out.max.x = std::max(out.max.x, q.x);
    out.max.y = std::max(out.max.y, q.y);
  }
  out.min = out.min - Vec3{particleRadius, particleRadius, 0};
  out.max = out.max + Vec3{particleRadius, particleRadius, 0};
  return true;
}

void MetaballRenderer::Draw(RenderContext& context) {
  auto particles = LiquidParticle::EnabledIn(gameObject().scene());
  PixelSurface& target = context.target();
  if (particles.empty() || target.empty() || !(particleRadius > 0)) return;

  // World to target pixels is affine: map the origin and the two axes once.
  const Vec3 origin = context.WorldToTarget({0, 0, 0});
  // Subtracting the mapped origin leaves only the axis, without the translation.
  const Vec3 ex = context.WorldToTarget({1, 0, 0}) - origin;
  const Vec3 ey = context.WorldToTarget({0, 1, 0}) - origin;
  // A reach beyond the whole target changes nothing but the cost.
  const float width = static_cast<float>(target.width()), height = static_cast<float>(target.height());
  // The longer axis sets the reach, so under uneven scaling a particle stays round on screen.
  const float radius =
      std::min(particleRadius * std::max(ex.xy().Length(), ey.xy().Length()), std::max(width, height));
  points_.clear();
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const LiquidParticle* p : particles) {
    const Vec3 w = p->transform().position();
    const Vec2 q{origin.x + ex.x * w.x + ey.x * w.y, origin.y + ex.y * w.x + ey.y * w.y};
    // Only particles whose reach meets the target (NaN positions fail the test too).
    const bool near = q.x > -radius && q.x < width + radius && q.y > -radius && q.y < height + radius;
    if (!near) continue;
    points_.push_back(q);
    minX = std::min(minX, q.x);
    minY = std::min(minY, q.y);
    maxX = std::max(maxX, q.x);
    maxY = std::max(maxY, q.y);
  }
  // The pixels the water can reach, inside the target.
  const int x0 = std::max(0, static_cast<int>(std::floor(minX - radius)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY - radius)));
  const int x1 = std::min(target.width(), static_cast<int>(std::ceil(maxX + radius)) + 1);
  const int y1 = std::min(target.height(), static_cast<int>(std::ceil(maxY + radius)) + 1);
  if (points_.empty() || x0 >= x1 || y0 >= y1) return;

  // At least 1, as the cell size is a divisor from here on.
  field_.cell = std::clamp(cellPixels, 1, kMaxCellPixels);
  field_.originX = x0;
  field_.originY = y0;
  // Rounds up to whole cells and adds one, because a row of cells has one more sample than cells.
  // 17 pixels with cells of 4 need 5 cells, so 6 samples.
  field_.width = (x1 - x0 + field_.cell - 1) / field_.cell + 1;
  field_.height = (y1 - y0 + field_.cell - 1) / field_.cell + 1;
  // Clears the last image's sums too; Splat() only adds.
  field_.values.assign(static_cast<size_t>(field_.width) * field_.height, 0.0f);
  for (const Vec2& q : points_) Splat(q, radius);
  Composite(target, x0, y0, x1, y1);
}

// Adds (1 - d^2 / r^2)^2 to every sample within r of the centre: smooth, and
// zero with a zero slope at the reach, so bodies merge without seams.
void MetaballRenderer::Splat(Vec2 centre, float radius) {
  const float cell = static_cast<float>(field_.cell);
  // Samples sit on pixel centres: sample i at pixel originX + i * cell.
  const float cx = (centre.x - 0.5f - static_cast<float>(field_.originX)) / cell;
  const float cy = (centre.y - 0.5f - static_cast<float>(field_.originY)) / cell;
  // From here on lengths are in cells, so the sample indices can be used as coordinates directly.
  const float r = radius / cell;
  const float invR2 = 1.0f / (r * r);
  // ceil and floor keep just the samples within reach, and the clamps keep them inside the grid
  // for particles partly off the target.
  const int i0 = std::max(0, static_cast<int>(std::ceil(cx - r)));
  const int i1 = std::min(field_.width - 1, static_cast<int>(std::floor(cx + r)));
  const int j0 = std::max(0, static_cast<int>(std::ceil(cy - r)));
  const int j1 = std::min(field_.height - 1, static_cast<int>(std::floor(cy + r)));
  for (int j = j0; j <= j1; ++j) {
    const float dy = static_cast<float>(j) - cy;
    const float dy2 = dy * dy * invR2;
    if (dy2 >= 1.0f) continue;
    float* row = &field_.values[static_cast<size_t>(j) * field_.width];
    for (int i = i0; i <= i1; ++i) {
      const float dx = static_cast<float>(i) - cx;
      const float w = 1.0f - dx * dx * invR2 - dy2;
      // A sample at half the reach gets (1 - 0.25)^2 = 0.5625, and two particles at that distance
      // add up to 1.125. The test matters because squaring would turn a negative weight, in the
      // corners outside the circle, into a positive one.
      if (w > 0) row[i] += w * w;
    }
  }
}

// Works cell by cell: an interpolated value lies between the smallest and largest of its cell's
// four corners, so those two can settle a whole cell at once. Values below lo leave the target as
// it is, values from solid up are plain water, and the table colours what lies between.
void MetaballRenderer::Composite(PixelSurface& target, int x0, int y0, int x1, int y1) {
  const float lo = threshold - edgeSoftness;
  const float solid = threshold + edgeSoftness + rimWidth;  // from here on: plain water
  BuildColourTable(lo, solid);
  // The floor avoids a division by zero when softness and rim width are both zero.
  const float toIndex = static_cast<float>(kTableSize) / std::max(solid - lo, 1e-6f);
  const Rgba8 body = ToRgba8(waterColor);
  const int cell = field_.cell;
  const float invCell = 1.0f / static_cast<float>(cell);
  for (int j = 0; j + 1 < field_.height; ++j) {
    // The last cells may reach past the area, as their number was rounded up, so each is cut to
    // it.
    const int py0 = std::max(y0, field_.originY + j * cell);
    const int py1 = std::min(y1, field_.originY + (j + 1) * cell);
    for (int i = 0; i + 1 < field_.width; ++i) {
      const float f00 = field_.at(i, j), f10 = field_.at(i + 1, j);
      const float f01 = field_.at(i, j + 1), f11 = field_.at(i + 1, j + 1);
      const float fmax = std::max(std::max(f00, f10), std::max(f01, f11));
      // No pixel of this cell can reach lo.
      if (fmax < lo) continue;
      const float fmin = std::min(std::min(f00, f10), std::min(f01, f11));
      const int px0 = std::max(x0, field_.originX + i * cell);
      const int px1 = std::min(x1, field_.originX + (i + 1) * cell);
      for (int y = py0; y < py1; ++y) {
        Rgba8* row = target.row(y).data();
        // The whole cell is plain water, so the row needs no interpolation or table lookup.
        if (fmin >= solid) {
          OverRun(row + px0, px1 - px0, body);
          continue;
        }
        const float fy = static_cast<float>(y - field_.originY - j * cell) * invCell;
        const float left = f00 + (f01 - f00) * fy, right = f10 + (f11 - f10) * fy;
        // Along a row the value changes linearly, so one addition per pixel replaces a full
        // interpolation.
        const float step = (right - left) * invCell;
        // Starts at px0 rather than at the cell's left side, since the cell may have been cut.
        float v = left + step * static_cast<float>(px0 - field_.originX - i * cell);
        for (int x = px0; x < px1; ++x, v += step) {
          if (v < lo) continue;
          // In a mixed cell v can reach solid or more, which would index past the table; such
          // pixels take the last entry.
          const int index = std::min(static_cast<int>((v - lo) * toIndex), kTableSize - 1);
          row[x] = Over(colourTable_[index], row[x]);
        }
      }
    }
  }
}

// The water's colour by field value between the edge and the plain water:
// coverage rising over the soft edge, the rim colour fading into the water's.
void MetaballRenderer::BuildColourTable(float lo, float solid) {
  for (int k = 0; k < kTableSize; ++k) {
    // Samples the middle of the entry's range, so the error is spread to both sides.
    const float v = lo + (static_cast<float>(k) + 0.5f) * (solid - lo) / static_cast<float>(kTableSize);
    // With threshold 1, softness 0.2 and rim 0.3 the table spans 0.8 to 1.5. The colour is pure
    // rim up to 1 and pure water at 1.5, while coverage is half at 1 and full from 1.2.
    Color c = Mix(rimColor, waterColor, SmoothStep(threshold, solid, v));
    c.a *= SmoothStep(lo, threshold + edgeSoftness, v);
    colourTable_[k] = ToRgba8(c);
  }
}

}  // namespace bloom
