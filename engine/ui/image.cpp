/*
 * Draws an image as a plain rectangle, one textured quad or nine, depending on its sprite and
 * type. The target box comes from the layout rectangle in canvas units, the source box from the
 * sprite's place in its texture. For a sliced image both boxes are cut into matching bands, and
 * each part of one is drawn with the same part of the other.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/core/reflect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace bloom {
namespace {

// Turns the sprite's pixel rectangle into fractions of its texture: x 64 and width 32 in a texture
// 256 wide give 0.25 and 0.125. The texture must exist, which Draw checks first.
Rect SpriteUv(const Sprite& s) {
  const float w = static_cast<float>(s.texture()->width()), h = static_cast<float>(s.texture()->height());
  const Rect r = s.rect();
  return {r.x / w, r.y / h, r.width / w, r.height / h};
}

// The aspect is width over height. A 200 x 100 box with aspect 1 gives a 100 x 100 picture moved
// 50 to the right, so it stays centred.
Rect FitInside(Rect box, float aspect) {
  if (aspect <= 0 || box.height <= 0) return box;
  if (box.width / box.height > aspect) {
    const float w = box.height * aspect;
    return {box.x + (box.width - w) / 2, box.y, w, box.height};
  }
  const float h = box.width / aspect;
  return {box.x, box.y + (box.height - h) / 2, box.width, h};
}

// Three bands along one axis: the start border, the stretched middle, the end border.
struct Bands {
  float at[4];
};

Bands Split(float start, float size, float border) {
  // The border stops at half the size so the two ends never overlap: size 100 with border 60 gives
  // edges at 0, 50, 50 and 100, and DrawTexture skips the empty middle.
  const float b = std::min(border, size / 2);
  return {{start, start + b, start + size - b, start + size}};
}

}  // namespace

void Image::Draw(UiPainter& painter, float groupAlpha) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect box = rt->canvasRect();
  const Color c = DrawColor(groupAlpha);
  if (!sprite || !sprite->texture()) {
    painter.DrawRect(box, c);
    return;
  }
  const Rect uv = SpriteUv(*sprite);
  if (type != ImageType::sliced || sliceBorder <= 0) {
    const Rect r = sprite->rect();
    painter.DrawTexture(sprite->texture(), preserveAspect ? FitInside(box, r.width / r.height) : box, uv, c);
    return;
  }
  const float tw = static_cast<float>(sprite->texture()->width());
  const float th = static_cast<float>(sprite->texture()->height());
  // The same border is measured twice: 16 sprite pixels at scale 0.5 take 8 canvas units in the
  // box, but 16 / 64 = 0.25 of a texture 64 wide.
  const float border = sliceBorder * sliceScale;
  const Bands x = Split(box.x, box.width, border), y = Split(box.y, box.height, border);
  const Bands u = Split(uv.x, uv.width, sliceBorder / tw), v = Split(uv.y, uv.height, sliceBorder / th);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Rect part{x.at[i], y.at[j], x.at[i + 1] - x.at[i], y.at[j + 1] - y.at[j]};
      const Rect partUv{u.at[i], v.at[j], u.at[i + 1] - u.at[i], v.at[j + 1] - v.at[j]};
      painter.DrawTexture(sprite->texture(), part, partUv, c);
    }
}

void Image::Reflect(Reflector& r) {
  r("sprite", sprite);
  r("color", color);
  r("imageType", type);
  r("sliceBorder", sliceBorder);
  r("sliceScale", sliceScale);
  r("preserveAspect", preserveAspect);
}

}  // namespace bloom
