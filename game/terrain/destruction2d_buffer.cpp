#include "game/terrain/destruction2d_buffer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/sprite_buffer.h"

namespace game {
namespace {

std::vector<Destruction2DBuffer*>& BufferList() {
  static std::vector<Destruction2DBuffer*> list;
  return list;
}

}  // namespace

Destruction2DBuffer::Destruction2DBuffer() {
  ++count_;
  BufferList().push_back(this);
}

Destruction2DBuffer::~Destruction2DBuffer() { std::erase(BufferList(), this); }

std::vector<Destruction2DBuffer*> Destruction2DBuffer::GetList() { return BufferList(); }

void Destruction2DBuffer::OnDestroy() { std::erase(BufferList(), this); }

void Destruction2DBuffer::Reflect(bloom::Reflector& r) { r("idleTime", idleTime); }

void Destruction2DBuffer::Init(bloom::Camera& camera) {
  renderCamera = &camera;
  spriteBufferObject = std::make_unique<SpriteBuffer>(renderCamera);
}

void Destruction2DBuffer::Set(Destruction2D& d) {
  destructible = &d;
  if (spriteBufferObject) spriteBufferObject->destructible = &d;
  bloom::Camera* camera = renderCamera.get();
  if (!camera) return;
  camera->SetEnabled(true);
  camera->targetTexture = d.renderTexture;
  const bloom::Sprite& source = *d.originalSprite;
  camera->orthographicSize = static_cast<float>(source.texture()->height()) / (2 * source.pixelsPerUnit()) *
                             d.transform().localScale().x;
}

void Destruction2DBuffer::OnCameraRendered(bloom::Component& camera) {
  bloom::Camera* own = renderCamera.get();
  if (&camera != own) return;
  if (Destruction2D* d = destructible.get()) {
    switch (d->textureType) {
      case Destruction2D::TextureType::Sprite:
        spriteBufferObject->Pass();
        break;
      case Destruction2D::TextureType::Mesh:
      case Destruction2D::TextureType::SpriteShape:
        // Never bound: their set-up stops before asking for a pass.
        break;
    }
  }
  own->SetEnabled(false);
  Release();
}

void Destruction2DBuffer::Release() {
  destructible.reset();
  if (spriteBufferObject) spriteBufferObject->destructible.reset();
  timer.Reset();
  if (bloom::Camera* camera = renderCamera.get()) {
    camera->targetTexture = nullptr;
    camera->orthographicSize = 1;
  }
}

void Destruction2DBuffer::Update() {
  if (!destructible && timer.Get() > idleTime) bloom::Destroy(&gameObject());
}

}  // namespace game
