#pragma once
// Shows a sprite on its object, tinted, optionally flipped, sorted by layer and order.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite.h"

namespace bloom {

class SpriteRenderer : public Component {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // Bumped whenever a different sprite is shown (colliders traced from it follow).
  std::uint64_t spriteVersion() const { return spriteVersion_; }

  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  int sortingLayer = 0;
  int sortingOrder = 0;

  void Reflect(Reflector& r) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  std::uint64_t spriteVersion_ = 0;
};

}  // namespace bloom
