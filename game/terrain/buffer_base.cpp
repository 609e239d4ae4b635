/*
 * Supplies the drawing and read-back steps of a terrain pass. DrawSelf puts the source picture
 * into the camera's view, and SaveRenderTextureToSprite later copies the finished pixels out and
 * hands over to ShowOutputSprite. The steps share state through the Destruction2D they serve, and
 * each returns quietly when something it needs is absent.
 */
#include "game/terrain/buffer_base.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/geometry/max2d.h"

namespace game {
namespace {

// Sprites made from a pass keep two pixels of extrusion around their mesh.
constexpr int kOutputExtrude = 2;
constexpr float kPictureDepth = 0.1f;

}  // namespace

const std::shared_ptr<bloom::Material>& BufferBase::GetEraseMaterial() {
  if (!eraseMaterial_) eraseMaterial_ = std::make_shared<bloom::Material>("Krumel2D/RemoveShader");
  return eraseMaterial_;
}

bloom::Mat4 BufferBase::CameraFrame() const {
  const bloom::Camera* camera = renderCamera.get();
  const bloom::Vec3 scale = camera ? camera->transform().lossyScale() : bloom::Vec3(1, 1, 1);
  return bloom::Mat4::TRS({0, 0, 0}, bloom::Quat::Identity(), scale);
}

BufferBase::InCameraView::InCameraView() {
  bloom::RenderContext* camera = bloom::RenderContext::Current();
  // With no current context both members stay empty and drawing goes on unchanged.
  if (!camera) return;
  bloom::ViewBox view = camera->view();
  view.worldToView = bloom::Mat4::Identity();
  // The context is built before the scope that makes it current. Members are destroyed in reverse
  // order, so the scope ends while its context still exists.
  context_.emplace(camera->target(), view);
  current_.emplace(*context_);
}

void BufferBase::DrawSelf() const {
  const Destruction2D* d = destructible.get();
  const bloom::Camera* camera = renderCamera.get();
  if (!d || !camera || !d->originalSpriteMaterial || !d->outputTexture) return;
  const bloom::Transform& view = camera->transform();
  // The camera's scale is divided out because CameraFrame multiplies it back in. With
  // orthographicSize 5, scale 2 and a 200x100 texture, s is 2.5 and the size is (5, 2.5), which
  // the frame enlarges to (10, 5).
  const float s = camera->orthographicSize / view.localScale().x;
  const float aspect =
      static_cast<float>(d->outputTexture->width()) / static_cast<float>(d->outputTexture->height());
  Max2D::DrawImage(CameraFrame(), *d->originalSpriteMaterial, Vector2D(0, 0), Vector2D(s * aspect, s),
                   kPictureDepth);
}

void BufferBase::SaveRenderTextureToSprite() const {
  Destruction2D* d = destructible.get();
  if (!d || !d->renderTexture || !d->outputTexture) return;
  d->outputTexture->filter = bloom::FilterMode::Point;
  bloom::ReadPixels(*d->renderTexture, {0, 0, d->renderTexture->width(), d->renderTexture->height()},
                    *d->outputTexture, 0, 0);
  ShowOutputSprite();
}

void BufferBase::ShowOutputSprite() const {
  Destruction2D* d = destructible.get();
  if (!d || !d->outputTexture) return;
  const bloom::Rect whole{0, 0, static_cast<float>(d->outputTexture->width()),
                          static_cast<float>(d->outputTexture->height())};
  d->outputSprite = std::make_shared<bloom::Sprite>(d->outputTexture, whole, bloom::Vec2(0.5f, 0.5f),
                                                    d->pixelsPerUnit, kOutputExtrude);
  // The handle is empty for the mesh kind, whose renderer is removed at set-up; then only
  // outputSprite changes.
  if (bloom::SpriteRenderer* renderer = d->spriteRenderer.get()) renderer->SetSprite(d->outputSprite);
}

}  // namespace game
