#pragma once
// Draws the scene's water particles as one body of water (metaballs): each
// particle adds a smooth falloff to a low-resolution field over the target;
// where the field passes a threshold there is water, with a soft edge and a
// lighter rim just inside it. Neighbouring particles melt together.

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/raster_surface.h"
#include "engine/render/renderer.h"

namespace bloom {

class MetaballRenderer : public Renderer {
 public:
  float particleRadius = 0.3f;  // reach of one particle's falloff, world units
  float threshold = 0.45f;      // field value at the water's edge (a lone particle peaks at 1)
  float edgeSoftness = 0.05f;   // field range over which the edge fades in
  float rimWidth = 0.9f;        // field range, inside the edge, of the lighter rim
  int cellPixels = 4;           // side of a field cell, target pixels
  Color waterColor{0.15f, 0.47f, 0.9f, 0.85f};
  Color rimColor{0.62f, 0.86f, 1.0f, 0.95f};

  bool GetWorldBounds(Bounds& out) const override;
  void Draw(RenderContext& context) override;
  void Reflect(Reflector& r) override;

 private:
  struct FieldGrid {
    int originX = 0, originY = 0;  // target pixel of sample (0, 0)
    int width = 0, height = 0;     // samples
    int cell = 1;
    std::vector<float> values;
    float at(int i, int j) const { return values[static_cast<size_t>(j) * width + i]; }
  };
  void Splat(Vec2 centre, float radius);
  void Composite(PixelSurface& target, int x0, int y0, int x1, int y1);
  void BuildColourTable(float lo, float solid);

  static constexpr int kTableSize = 256;
  static constexpr int kMaxCellPixels = 64;
  FieldGrid field_;
  std::array<Rgba8, kTableSize> colourTable_{};
  std::vector<Vec2> points_;  // particle centres in target pixels
};

}  // namespace bloom
