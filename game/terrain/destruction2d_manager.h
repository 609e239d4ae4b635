#pragma once
// The destruction manager keeps a pool of render buffers and binds a free
// one to each destructible that has queued work. It lives on a scene object
// named "Destruction 2D Manager"; the pooled buffers are its children.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace bloom {
class Camera;
class GameObject;
}  // namespace bloom

namespace game {

class Destruction2D;
class Destruction2DBuffer;

class Destruction2DManager : public bloom::Component {
 public:
  static constexpr const char* kObjectName = "Destruction 2D Manager";

  // Seconds a buffer may stay free before it is removed; copied into each new buffer.
  float bufferMaxIdle = 1;

  // The manager in use, or null (also once its object has been removed).
  static Destruction2DManager* instance() { return instance_.get(); }
  // Makes a manager (on a new object of the active scene) if none is in use.
  static void Initialize();
  // Binds a buffer to the object and arms its camera for this frame's render.
  static void RequestBufferEvent(Destruction2D& destructible);
  // The buffer bound to the object, else the first free one, else a new one.
  static Destruction2DBuffer& GetBuffer(Destruction2D& destructible);
  // A new pooled buffer: "Buffer (count + 1)" under the manager, at
  // (200 x slot, 0, -1000) in the lowest pool slot no existing buffer holds.
  static Destruction2DBuffer& CreateBuffer();
  // Turns `object` (a spline shape) into a buffer of its own: under the
  // manager, in the next free pool slot, its camera on a child named
  // "Buffer Camera". Such a buffer is never released or removed.
  static Destruction2DBuffer& CreateCustomBuffer(bloom::GameObject& object);
  static Destruction2DBuffer& SetupBuffer(bloom::GameObject& object);
  // An orthographic camera for drawing into a render texture, switched off.
  static bloom::Camera& SetupCamera(bloom::GameObject& object);

  void Start() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  static inline bloom::Handle<Destruction2DManager> instance_;
};

}  // namespace game
