#pragma once
// Shows a sprite on its object, tinted, optionally flipped, sorted by layer and order.

#include <cstdint>
#include <memory>

#include "engine/core/reflect.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace bloom {

class SpriteRenderer : public Renderer {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // Bumped whenever a different sprite is shown (colliders traced from it follow).
  std::uint64_t spriteVersion() const { return spriteVersion_; }

  Color color = Color::White();
  bool flipX = false;  // mirrors about the object's origin
  bool flipY = false;

  bool GetWorldBounds(Bounds& out) const override;
  void Draw(RenderContext& context) override;
  void Reflect(Reflector& r) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  std::uint64_t spriteVersion_ = 0;
};

}  // namespace bloom
