/*
 * Draws a label as one textured quad, plus a second quad from the same texture when it has a
 * shadow. Draw takes the cached texture for the painter's scale, turns its pixel size back into
 * canvas units, aligns that box inside the layout rectangle and maps it through the placement.
 * Tint and opacity enter only at the draw call, so changing them leaves the cache valid.
 */
#include "engine/ui/text_label.h"

#include <cmath>

#include "engine/core/reflect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_raster.h"
#include "engine/ui/ui_painter.h"

namespace bloom {

const std::shared_ptr<Texture>& TextLabel::RenderedLine(float scaleFactor) {
  const int pixels = static_cast<int>(std::lround(fontSize * scaleFactor));
  // The key holds the rounded size: 32 units at scale 1.5 or 1.51 both give 48 pixels and share
  // one texture. It is stored before rasterizing, so text that yields no pixels is not tried again
  // every frame.
  if (text_ != cachedText_ || font != cachedFont_ || pixels != cachedPixels_) {
    cachedText_ = text_;
    cachedFont_ = font;
    cachedPixels_ = pixels;
    PixelSurface drawn = RasterizeText(text_, font, pixels);
    if (drawn.empty()) {
      line_.reset();
    } else {
      line_ = std::make_shared<Texture>(std::move(drawn));
      line_->filter = FilterMode::Bilinear;
    }
  }
  return line_;
}

void TextLabel::Draw(UiPainter& painter, float groupAlpha) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const float scale = painter.scaleFactor();
  const std::shared_ptr<Texture>& line = RenderedLine(scale);
  if (!line) return;
  const UiPlacement place = rt->placement();
  // Dividing by the scale undoes the enlargement of the raster: 96 pixels at scale 1.5 span 64
  // canvas units.
  const Rect r = rt->rect();
  // The line's size in canvas units, then placed in the rectangle (local space).
  const float w = static_cast<float>(line->width()) / scale, h = static_cast<float>(line->height()) / scale;
  float x = r.x;
  // A line wider than the rectangle makes the gap negative and sticks out equally on both sides.
  if (alignment == TextAlign::center) x = r.x + (r.width - w) / 2;
  if (alignment == TextAlign::right) x = r.xMax() - w;
  float y = r.y + (r.height - h) / 2;
  if (verticalAlignment == TextVerticalAlign::top) y = r.yMax() - h;
  if (verticalAlignment == TextVerticalAlign::bottom) y = r.y;
  auto placed = [&](Vec2 offset) {
    const Vec2 a = place.Map({x + offset.x, y + offset.y}),
               b = place.Map({x + offset.x + w, y + offset.y + h});
    return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
  };
  const Color c = DrawColor(groupAlpha);
  // Drawn first so that the letters cover it; its alpha is multiplied by the label's, so both fade
  // together.
  if (shadow) {
    const Color s{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * c.a};
    painter.DrawTexture(line, placed(shadowOffset), {0, 0, 1, 1}, s);
  }
  painter.DrawTexture(line, placed({0, 0}), {0, 0, 1, 1}, c);
}

void TextLabel::Reflect(Reflector& r) {
  r("text", text_);
  r("font", font);
  r("fontSize", fontSize);
  r("color", color);
  r("alignment", alignment);
  r("verticalAlignment", verticalAlignment);
  r("shadow", shadow);
  r("shadowColor", shadowColor);
  r("shadowOffset", shadowOffset);
}

}  // namespace bloom
