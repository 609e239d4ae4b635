/*
 * Hands out render buffers from a pool: a request takes the buffer already bound to the object,
 * else a free one, else a new one, and arms it with Set. New buffers hang under the single manager
 * object, which is made on demand, and each takes the lowest free slot as its place in the world.
 * Spline shapes get a buffer built on their own object instead, with the camera on a child.
 */
#include "game/terrain/destruction2d_manager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/destruction2d_buffer.h"

namespace game {
namespace {

constexpr float kBufferSpacing = 200;
constexpr float kBufferDepth = -1000;

// The lowest slot that no existing buffer holds.
int FreeSlot() {
  // The walk needs the slots in ascending order: 0, 1, 3 moves slot to 2 and stops there, since 3
  // no longer matches. A repeated slot is passed over.
  std::vector<int> taken;
  for (const Destruction2DBuffer* b : Destruction2DBuffer::GetList()) taken.push_back(b->slot);
  std::sort(taken.begin(), taken.end());
  int slot = 0;
  for (int t : taken)
    if (t == slot) ++slot;
  return slot;
}

}  // namespace

void Destruction2DManager::Initialize() {
  if (instance_) return;
  bloom::GameObject* object = bloom::Engine::Current().activeScene().CreateObject(kObjectName);
  instance_ = object->AddComponent<Destruction2DManager>();
}

// A manager made by Initialize finds itself in instance_ and does nothing; one that starts while
// there is none takes the place. Any further one removes only its own component, not its object.
void Destruction2DManager::Start() {
  if (!instance_) {
    instance_ = this;
  } else if (instance_.get() != this) {
    bloom::log::Error("Destruction2D: Multiple Managers Detected!");
    bloom::Engine::Current().Destroy(this);
  }
}

void Destruction2DManager::Reflect(bloom::Reflector& r) { r("bufferMaxIdle", bufferMaxIdle); }

void Destruction2DManager::RequestBufferEvent(Destruction2D& destructible) {
  GetBuffer(destructible).Set(destructible);
}

Destruction2DBuffer& Destruction2DManager::GetBuffer(Destruction2D& destructible) {
  const std::vector<Destruction2DBuffer*> buffers = Destruction2DBuffer::GetList();
  // The bound buffer is looked for through the whole list before a free one is considered; in a
  // single loop, an earlier free buffer would give the same object a second camera and pass.
  for (Destruction2DBuffer* b : buffers)
    if (b->destructible.get() == &destructible) return *b;
  for (Destruction2DBuffer* b : buffers)
    if (!b->destructible) return *b;
  return CreateBuffer();
}

Destruction2DBuffer& Destruction2DManager::CreateBuffer() {
  Initialize();
  const int count = Destruction2DBuffer::count();
  // Must run before SetupBuffer: the new buffer joins the list on construction with slot 0, which
  // would then count as taken.
  const int slot = FreeSlot();
  // The name follows the running count, so it is not reused as slots are: the sixth buffer ever
  // made is "Buffer (6)" even when it stands in slot 1.
  bloom::GameObject* object = bloom::Engine::Current().activeScene().CreateObject(
      "Buffer (" + std::to_string(count + 1) + ")", &instance_->gameObject());
  // Placed by slot, not by count: a camera far from the origin would lose
  // the picture's precision in 32-bit world coordinates.
  object->transform().SetPosition({kBufferSpacing * static_cast<float>(slot), 0, kBufferDepth});
  Destruction2DBuffer& buffer = SetupBuffer(*object);
  buffer.slot = slot;
  buffer.Init(SetupCamera(*object));
  return buffer;
}

Destruction2DBuffer& Destruction2DManager::CreateCustomBuffer(bloom::GameObject& object) {
  Initialize();
  const int slot = FreeSlot();
  const bloom::Vec3 place{kBufferSpacing * static_cast<float>(slot), 0, kBufferDepth};
  object.SetParent(&instance_->gameObject());
  object.transform().SetPosition(place);
  bloom::GameObject* cameraObject = object.scene().CreateObject("Buffer Camera", &object);
  cameraObject->transform().SetPosition(place);
  Destruction2DBuffer& buffer = SetupBuffer(object);
  buffer.slot = slot;
  buffer.retires = false;
  bloom::Camera& camera = SetupCamera(*cameraObject);
  // The camera is not on the buffer's object: its after-render hook is
  // handed over from the child.
  cameraObject->AddComponent<BufferCameraHook>();
  buffer.Init(camera);
  return buffer;
}

Destruction2DBuffer& Destruction2DManager::SetupBuffer(bloom::GameObject& object) {
  auto* buffer = object.AddComponent<Destruction2DBuffer>();
  buffer->idleTime = instance_ ? instance_->bufferMaxIdle : buffer->idleTime;
  return *buffer;
}

bloom::Camera& Destruction2DManager::SetupCamera(bloom::GameObject& object) {
  auto* camera = object.AddComponent<bloom::Camera>();
  // Orthographic with no HDR or anti-aliasing is all this engine's cameras do.
  camera->orthographicSize = 1;
  camera->clearFlags = bloom::CameraClear::SolidColor;
  camera->nearClipPlane = 0;
  camera->farClipPlane = 0.5f;
  // Starts off, so that nothing is rendered until an object is bound and the camera is switched
  // on.
  camera->SetEnabled(false);
  return *camera;
}

}  // namespace game
