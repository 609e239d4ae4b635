#pragma once
// What a UI graphic draws with: quads in canvas units, mapped to the screen
// picture by the canvas's scale factor, alpha-blended by the rasterizer.

#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace bloom {

class RenderContext;

class UiPainter {
 public:
  UiPainter(RenderContext& context, float scaleFactor) : context_(context), scale_(scaleFactor) {}

  float scaleFactor() const { return scale_; }
  // The texture's part `uv` (fractions, (0, 0) lower left) stretched over `rect`.
  void DrawTexture(const std::shared_ptr<const Texture>& texture, Rect rect, Rect uv, Color color);
  void DrawRect(Rect rect, Color color);

 private:
  RenderContext& context_;
  float scale_;
};

}  // namespace bloom
