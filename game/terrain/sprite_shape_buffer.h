#pragma once
// The buffer kind of SpriteShape objects: the pass of a sprite object,
// except that no picture is drawn, since the object's own buffer camera has
// just rendered the spline shape into the target. Modifiers, erase meshes,
// edge-shade bands, the read-back into a new sprite, the incremental path
// and the collider re-trace are those of the sprite kind.

#include "game/terrain/sprite_buffer.h"

namespace game {

class SpriteShapeBuffer : public SpriteBuffer {
 public:
  explicit SpriteShapeBuffer(bloom::Handle<bloom::Camera> camera) : SpriteBuffer(std::move(camera)) {
    drawsPicture_ = false;
  }
};

}  // namespace game
