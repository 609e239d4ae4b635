/*
 * Draws a sprite's prebuilt quad under the object's transform, mirroring and tinting a copy of its
 * corners in each draw, so the shared sprite stays untouched. Bounds and drawing use the same
 * early exit and the same flips, so the two must change together.
 */
#include "engine/render/sprite_renderer.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/render/render_context.h"

namespace bloom {

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  ++spriteVersion_;
}

bool SpriteRenderer::GetWorldBounds(Bounds& out) const {
  if (!sprite_ || !sprite_->texture()) return false;
  Rect b = sprite_->localBounds();
  // Mirroring turns the span from x to xMax into -xMax to -x, so -1 to 3 becomes -3 to 1; the
  // width stays.
  if (flipX) b.x = -b.xMax();
  if (flipY) b.y = -b.yMax();
  out = BoundsOfRect(transform().localToWorldMatrix(), b);
  return true;
}

void SpriteRenderer::Draw(RenderContext& context) {
  if (!sprite_ || !sprite_->texture()) return;
  const Mesh& mesh = sprite_->mesh();
  const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
  std::array<DrawVertex, 4> corners;
  for (int i = 0; i < 4; ++i) {
    const Vec3& v = mesh.vertices[i];
    corners[i] = {{v.x * fx, v.y * fy, v.z}, mesh.uv[i], color};
  }
  context.SetPass(RasterOp::AlphaBlend, sprite_->texture());
  context.MultMatrix(transform().localToWorldMatrix());
  context.DrawQuad(corners);
}

void SpriteRenderer::Reflect(Reflector& r) {
  r("sprite", sprite_);
  r("color", color);
  r("flipX", flipX);
  r("flipY", flipY);
  Renderer::Reflect(r);
}

}  // namespace bloom
