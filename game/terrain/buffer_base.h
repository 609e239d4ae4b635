#pragma once
// What the buffer kinds share: the erase material, drawing the untouched
// picture over the buffer camera's whole view, and reading the render
// texture back into the object's new sprite.

#include <memory>

#include "engine/core/handle.h"

namespace bloom {
class Camera;
class Material;
}  // namespace bloom

namespace game {

class Destruction2D;

class BufferBase {
 public:
  explicit BufferBase(bloom::Handle<bloom::Camera> camera) : renderCamera(std::move(camera)) {}

  bloom::Handle<Destruction2D> destructible;
  bloom::Handle<bloom::Camera> renderCamera;

  // Made on first use from "Krumel2D/RemoveShader"; shared by every buffer.
  static const std::shared_ptr<bloom::Material>& GetEraseMaterial();

  // The object's original sprite over the camera's whole view, at depth 0.1.
  void DrawSelf() const;
  // Copies the whole render texture into the output texture and shows a
  // new sprite made on it.
  void SaveRenderTextureToSprite() const;
  // Shows a new sprite on the output texture (its pixels already in place).
  void ShowOutputSprite() const;

 private:
  static inline std::shared_ptr<bloom::Material> eraseMaterial_;
};

}  // namespace game
