#pragma once
// The buffer kind of SpriteShape objects: the pass of a sprite object,
// except that no picture is drawn, since the object's own buffer camera has
// just rendered the spline shape into the target. Modifiers, erase meshes,
// edge-shade bands, the read-back into a new sprite, the incremental path
// and the collider re-trace are those of the sprite kind.
//
// A pass that only draws new erases over the last output has no use for
// the shape's picture, so the shape's renderer is switched off for it and
// the camera only clears its target: such a pass costs what a sprite
// object's does. Should a pass need the picture after all (the output was
// changed behind its back), it draws the shape itself first.

#include "game/terrain/sprite_buffer.h"

namespace bloom {
class SplineShapeRenderer;
}

namespace game {

class SpriteShapeBuffer : public SpriteBuffer {
 public:
  explicit SpriteShapeBuffer(bloom::Handle<bloom::Camera> camera) : SpriteBuffer(std::move(camera)) {
    drawsPicture_ = false;
  }

  // The pass, called with the camera's target current.
  void Pass();
  // Before the camera renders for the next pass: the shape is drawn only
  // when that pass may redraw the picture in full.
  void PrepareCamera() const;

 private:
  bloom::SplineShapeRenderer* Shape() const;
  static bool NeedsPicture(Destruction2D& destructible);
};

}  // namespace game
