#pragma once
// What the buffer kinds share: the erase material, drawing the untouched
// picture over the buffer camera's whole view, and reading the render
// texture back into the object's new sprite.
//
// The kinds draw in the buffer camera's own frame: inside a pass the
// current drawing context is the camera's view itself (InCameraView), and
// CameraFrame maps the camera object's local space into it. No position
// goes through world space, where a camera far from the origin would lose
// the picture's precision, so a pass gives the same pixels whichever
// buffer serves it.

#include <memory>
#include <optional>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/render_context.h"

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

  // The camera object's local space in the camera's view: its scale only
  // (the view ignores the camera's scale; position and rotation are the
  // view's own).
  bloom::Mat4 CameraFrame() const;
  // Makes a context whose world is the current camera's view current for
  // its life: same target, same view box, drawn at view coordinates.
  class InCameraView {
   public:
    InCameraView();
    InCameraView(const InCameraView&) = delete;
    InCameraView& operator=(const InCameraView&) = delete;

   private:
    std::optional<bloom::RenderContext> context_;
    std::optional<bloom::ScopedRenderContext> current_;
  };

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
