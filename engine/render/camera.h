#pragma once
// Orthographic cameras. A camera sits at its object's position and looks
// along +z (its object's rotation about z turns the view); it sees the box of
// half-height orthographicSize, half-width that times the target's aspect, and
// depths from nearClipPlane to farClipPlane in front of it. It draws into its
// target render texture, or into the screen picture when it has none.
//
// Rendering clears the target (unless told not to), draws every enabled
// renderer whose bounds meet the view box, by sorting layer, order, then
// farthest first, and then calls OnCameraRendered(camera) on the enabled
// components of the camera's own object with the target current for
// immediate drawing (RenderContext::Current()).

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"

namespace bloom {

enum class CameraClear { SolidColor = 0, Nothing = 1 };

class Camera : public Component {
 public:
  float orthographicSize = 5;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClear clearFlags = CameraClear::SolidColor;
  // Fully transparent by default. The screen is opaque: its clear takes alpha 1.
  Color backgroundColor = Color::Clear();
  // Cameras render in increasing depth, targets before the screen.
  float depth = 0;
  std::shared_ptr<RenderTexture> targetTexture;

  // The enabled camera of the first active object tagged "MainCamera", or nullptr.
  static Camera* main();

  // Size of what the camera draws into: its target, or the screen.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  ViewBox viewBox() const;

  // Screen position (pixels from the lower-left corner of the camera's
  // picture; z = distance along the view) to world space, and back.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;

  // Renders now into the target texture; a camera without one logs an error.
  void Render();
  // Renders into the given picture (the display's screen); its size sets the aspect.
  void RenderInto(PixelSurface& target);

  void Reflect(Reflector& r) override;

  // The cameras enabled on active objects, by depth (hierarchy order among equals).
  static std::vector<Camera*> EnabledByDepth();

 private:
  static std::vector<Camera*> EnabledNow();
  void JoinEnabledList() final;
  bool listed_ = false;
  Mat4 worldToView() const;
  void Clear(PixelSurface& target, bool opaque) const;
  void DrawRenderers(RenderContext& context, const ViewBox& view);
  void RunAfterRenderHooks();
  void Render(PixelSurface& target, bool opaque);
};

}  // namespace bloom
