#include "engine/render/sprite_renderer.h"

namespace bloom {

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  ++spriteVersion_;
}

void SpriteRenderer::Reflect(Reflector& r) {
  r("sprite", sprite_);
  r("color", color);
  r("flipX", flipX);
  r("flipY", flipY);
  r("sortingLayer", sortingLayer);
  r("sortingOrder", sortingOrder);
}

}  // namespace bloom
