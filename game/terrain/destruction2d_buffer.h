#pragma once
// A render buffer: a scene object with a camera that draws a destructible's
// picture into its render texture. Bound to an object by the manager, it
// runs that object's pass right after its camera has rendered, then goes
// back to the pool; a buffer left free for longer than idleTime is removed.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/terrain/geometry/timer_helper.h"

namespace bloom {
class Camera;
}

namespace game {

class Destruction2D;
class MeshBuffer;
class SpriteBuffer;
class SpriteShapeBuffer;

class Destruction2DBuffer : public bloom::Component {
 public:
  Destruction2DBuffer();
  ~Destruction2DBuffer() override;

  // Every existing buffer, in creation order.
  static std::vector<Destruction2DBuffer*> GetList();
  // Buffers created since the program started; it only grows.
  static int count() { return count_; }

  bloom::Handle<bloom::Camera> renderCamera;
  // The bound object; empty while the buffer is free.
  bloom::Handle<Destruction2D> destructible;
  TimerHelper timer = TimerHelper::Create();
  float idleTime = 1;
  // The buffer's place in the pool: it stands at (200 x slot, 0, -1000). A
  // removed buffer's slot is given to the next new one, so positions stay
  // small however many buffers a long run makes.
  int slot = 0;
  // Off for a spline shape's own buffer, which stays for the program's
  // life even when its object is gone.
  bool retires = true;
  // The kinds, picked by the bound object's texture type.
  std::unique_ptr<SpriteBuffer> spriteBufferObject;
  std::unique_ptr<MeshBuffer> meshBufferObject;
  std::unique_ptr<SpriteShapeBuffer> spriteShapeBufferObject;

  void Init(bloom::Camera& camera);
  // Binds the object and arms the camera on its render texture.
  void Set(Destruction2D& destructible);
  // Binds a spline shape's own buffer to its display object for good.
  void BindOwn(Destruction2D& destructible);
  // Runs the bound object's pass when `camera` is this buffer's camera.
  void RunPassAfter(bloom::Component& camera);

  void Update() override;
  void OnCameraRendered(bloom::Component& camera) override;
  void OnDestroy() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  void Release();

  static inline int count_ = 0;
};

// On a camera object that is a child of its buffer (a spline shape's own
// buffer): hands the camera's after-render hook to the buffer.
class BufferCameraHook : public bloom::Component {
 public:
  void OnCameraRendered(bloom::Component& camera) override;
};

}  // namespace game
