/*
 * Redraws one destructible at a time through a camera: Set or BindOwn ties an object to the
 * buffer, and the after-render hook then leads to RunPassAfter, which runs the pass for the
 * object's texture type. A pooled buffer lets go of its object there and ages in Update until it
 * is removed. Init has to come first, because binding skips a camera or kind that does not exist
 * yet.
 */
#include "game/terrain/destruction2d_buffer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/mesh_buffer.h"
#include "game/terrain/sprite_buffer.h"
#include "game/terrain/sprite_shape_buffer.h"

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

// OnDestroy also takes the buffer off the list; whichever removal comes second finds nothing to
// erase.
Destruction2DBuffer::~Destruction2DBuffer() { std::erase(BufferList(), this); }

// Returns a copy, so a caller can create or remove buffers while it walks the result.
std::vector<Destruction2DBuffer*> Destruction2DBuffer::GetList() { return BufferList(); }

void Destruction2DBuffer::OnDestroy() { std::erase(BufferList(), this); }

void Destruction2DBuffer::Reflect(bloom::Reflector& r) { r("idleTime", idleTime); }

void Destruction2DBuffer::Init(bloom::Camera& camera) {
  renderCamera = &camera;
  spriteBufferObject = std::make_unique<SpriteBuffer>(renderCamera);
  meshBufferObject = std::make_unique<MeshBuffer>(renderCamera);
  spriteShapeBufferObject = std::make_unique<SpriteShapeBuffer>(renderCamera);
}

void Destruction2DBuffer::Set(Destruction2D& d) {
  destructible = &d;
  if (spriteBufferObject) spriteBufferObject->destructible = &d;
  if (meshBufferObject) meshBufferObject->destructible = &d;
  bloom::Camera* camera = renderCamera.get();
  if (!camera) return;
  camera->SetEnabled(true);
  camera->targetTexture = d.renderTexture;
  // A sprite's pass clears the target itself, and only when it redraws the
  // whole picture there: a pass that draws over the output never reads it.
  camera->clearFlags = d.textureType == Destruction2D::TextureType::Sprite ? bloom::CameraClear::Nothing
                                                                           : bloom::CameraClear::SolidColor;
  const bloom::Sprite& source = *d.originalSprite;
  // Half the picture's height in world units: a texture 256 pixels high at 100 pixels per unit and
  // x scale 2 gives 256 / 200 * 2 = 2.56.
  camera->orthographicSize = static_cast<float>(source.texture()->height()) / (2 * source.pixelsPerUnit()) *
                             d.transform().localScale().x;
}

// Unlike Set, this neither enables the camera nor gives it a target or size.
void Destruction2DBuffer::BindOwn(Destruction2D& d) {
  destructible = &d;
  if (bloom::Camera* camera = renderCamera.get()) camera->clearFlags = bloom::CameraClear::SolidColor;
  retires = false;
  if (spriteBufferObject) spriteBufferObject->destructible = &d;
  if (meshBufferObject) meshBufferObject->destructible = &d;
  if (spriteShapeBufferObject) spriteShapeBufferObject->destructible = &d;
}

void Destruction2DBuffer::OnCameraRendered(bloom::Component& camera) { RunPassAfter(camera); }

void Destruction2DBuffer::RunPassAfter(bloom::Component& camera) {
  bloom::Camera* own = renderCamera.get();
  // The address of a real camera never equals null, so past this test own is known to exist.
  if (&camera != own) return;
  bool keepsBinding = !retires;
  if (Destruction2D* d = destructible.get()) {
    switch (d->textureType) {
      case Destruction2D::TextureType::Sprite:
        spriteBufferObject->Pass();
        break;
      case Destruction2D::TextureType::Mesh:
        meshBufferObject->Pass();
        break;
      case Destruction2D::TextureType::SpriteShape:
        spriteShapeBufferObject->Pass();
        keepsBinding = true;
        break;
    }
  }
  // One request pays for one render; Set switches the camera on again for the next.
  own->SetEnabled(false);
  if (!keepsBinding) Release();
}

void BufferCameraHook::OnCameraRendered(bloom::Component& camera) {
  bloom::GameObject* parent = gameObject().parent();
  if (!parent) return;
  if (auto* buffer = parent->GetComponent<Destruction2DBuffer>()) buffer->RunPassAfter(camera);
}

void Destruction2DBuffer::Release() {
  destructible.reset();
  if (spriteBufferObject) spriteBufferObject->destructible.reset();
  if (meshBufferObject) meshBufferObject->destructible.reset();
  // Idle time counts from the release, not from the buffer's creation.
  timer.Reset();
  if (bloom::Camera* camera = renderCamera.get()) {
    camera->targetTexture = nullptr;
    camera->orthographicSize = 1;
  }
}

void Destruction2DBuffer::Update() {
  // The timer keeps running while an object is bound, so its reading counts only when the handle
  // is empty.
  if (retires && !destructible && timer.Get() > idleTime) bloom::Destroy(&gameObject());
}

}  // namespace game
