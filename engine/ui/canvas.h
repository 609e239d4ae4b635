#pragma once
// The root of a user interface: its children are laid out in canvas units
// and drawn over the cameras, in hierarchy order (later siblings on top).
// The canvas is designed for a reference resolution (540 x 960) and scales
// with the screen picture by the factor that fits the reference inside it;
// spare room on the longer side widens the canvas (anchors follow the edges).

#include "engine/core/math.h"
#include "engine/render/screen_overlay.h"

namespace bloom {

class Canvas : public ScreenOverlay {
 public:
  Vec2 referenceResolution{540, 960};

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The whole canvas in canvas units, from (0, 0).
  Rect canvasRect() const;
  Vec2 CanvasToScreen(Vec2 canvas) const { return canvas * scaleFactor(); }
  Vec2 ScreenToCanvas(Vec2 screen) const { return screen / scaleFactor(); }
  // The canvas of the reference screen, for rectangles outside any canvas.
  static Rect ReferenceRect() { return {0, 0, 540, 960}; }

  void DrawOverlay(RenderContext& context) override;
  void Reflect(Reflector& r) override;
};

}  // namespace bloom
