#pragma once
// Draws the spline shape of its object's SplineShapeController: the closed
// outline filled with a texture tiled at a fixed size (fillPixelsPerUnit
// texels a unit, anchored at the object's origin, so the pattern does not
// stretch with the shape and moves with it), and an edge texture laid along
// the outline as a strip edgeHeight high, edgeOffset of it outside the
// outline. With edgesFacingUpOnly the strip runs only along the sides whose
// outward normal lies within upAngle degrees of straight up, like grass on
// a hill. The edge texture runs along the outline (its width keeps its
// aspect to edgeHeight) with its top edge outside.
//
// It renders through the same rasterizer as every renderer, into whatever
// camera target is rendering. The geometry is rebuilt only when the outline
// or a setting changes.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace bloom {

class SplineShapeRenderer : public Renderer {
 public:
  std::shared_ptr<Texture> fillTexture;
  float fillPixelsPerUnit = 100;
  std::shared_ptr<Texture> edgeTexture;
  float edgeHeight = 0.4f;  // local units
  float edgeOffset = 0.5f;  // share of the edge height outside the outline
  bool edgesFacingUpOnly = false;
  float upAngle = 50;  // degrees
  Color color = Color::White();

  // False without a controller or with fewer than three outline points.
  bool GetWorldBounds(Bounds& out) const override;
  void Draw(RenderContext& context) override;
  void Reflect(Reflector& r) override;

  // The geometry as drawn, in local space (for tests and tools).
  struct Geometry {
    std::vector<DrawVertex> fill;
    std::vector<int> fillTriangles;
    std::vector<DrawVertex> edge;
    std::vector<int> edgeTriangles;
    Bounds localBounds;
  };
  const Geometry* CurrentGeometry() const;

 private:
  struct Key {
    std::uint64_t outlineVersion = 0;
    const void* controller = nullptr;
    const Texture* fill = nullptr;
    const Texture* edge = nullptr;
    int fillWidth = 0, fillHeight = 0, edgeWidth = 0, edgeHeightPixels = 0;
    float fillPixelsPerUnit = 0, edgeHeight = 0, edgeOffset = 0, upAngle = 0;
    bool upOnly = false;
    bool operator==(const Key&) const = default;
  };
  Key CurrentKey() const;
  // The texture drawn in place of `source`: its pixels with repeat wrap.
  static std::shared_ptr<const Texture> Repeating(const std::shared_ptr<Texture>& source,
                                                  std::shared_ptr<Texture>& copy,
                                                  std::uint64_t& copiedVersion, const Texture*& copiedFrom);

  mutable Key builtKey_;
  mutable bool built_ = false;
  mutable Geometry geometry_;
  std::shared_ptr<Texture> fillRepeat_, edgeRepeat_;
  std::uint64_t fillVersion_ = 0, edgeVersion_ = 0;
  const Texture* fillFrom_ = nullptr;
  const Texture* edgeFrom_ = nullptr;
};

}  // namespace bloom
