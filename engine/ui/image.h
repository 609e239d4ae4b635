#pragma once
// A picture (or a plain colour without one) filling its layout rectangle.
// Sliced images keep their corners: a border of `sliceBorder` sprite pixels
// on every side is drawn at `sliceScale` canvas units a pixel, the edges
// stretch along and the middle both ways, so one small panel picture serves
// panels of every size.

#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace bloom {

// Content names the kind "imageType" ("type" names the component).
enum class ImageType { simple = 0, sliced = 1 };

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::simple;
  float sliceBorder = 0;
  float sliceScale = 1;
  // Simple images only: fit the picture inside the rectangle, keeping its shape.
  bool preserveAspect = false;

  void Draw(UiPainter& painter, float groupAlpha) override;
  void Reflect(Reflector& r) override;
};

}  // namespace bloom
