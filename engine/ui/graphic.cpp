/*
 * Finds the rectangle a graphic fills and turns the painter's rectangles from canvas units into
 * textured quads in screen pixels.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/render/render_context.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace bloom {

RectTransform* Graphic::rectTransform() const {
  // The lookup is kept in a handle and repeated while that is empty, so a RectTransform added
  // later is still found.
  if (!rect_) rect_ = Handle<RectTransform>(gameObject().GetComponent<RectTransform>());
  return rect_.get();
}

void UiPainter::DrawTexture(const std::shared_ptr<const Texture>& texture, Rect rect, Rect uv, Color color) {
  if (color.a <= 0 || rect.width == 0 || rect.height == 0) return;
  context_.SetPass(RasterOp::AlphaBlend, texture, Color::White());
  // Only positions are scaled; texture coordinates are fractions of the texture and do not depend
  // on screen size.
  const float x0 = rect.x * scale_, y0 = rect.y * scale_;
  const float x1 = rect.xMax() * scale_, y1 = rect.yMax() * scale_;
  context_.DrawQuad({DrawVertex{{x0, y0, 0}, {uv.x, uv.y}, color},
                     DrawVertex{{x0, y1, 0}, {uv.x, uv.yMax()}, color},
                     DrawVertex{{x1, y1, 0}, {uv.xMax(), uv.yMax()}, color},
                     DrawVertex{{x1, y0, 0}, {uv.xMax(), uv.y}, color}});
}

void UiPainter::DrawRect(Rect rect, Color color) { DrawTexture(nullptr, rect, {0, 0, 1, 1}, color); }

}  // namespace bloom
