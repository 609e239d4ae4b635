#include "engine/render/render_module.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "engine/render/render_context.h"
#include "engine/render/screen.h"
#include "engine/render/screen_overlay.h"

namespace bloom {
namespace {

std::vector<Camera*> EnabledCamerasByDepth(bool withTarget) {
  std::vector<Camera*> cameras = Camera::EnabledByDepth();
  std::erase_if(cameras, [&](const Camera* c) { return (c->targetTexture != nullptr) != withTarget; });
  return cameras;
}

}  // namespace

RenderModule::RenderModule(std::unique_ptr<Display> display) : display_(std::move(display)) {
  assert(display_ && "a render module needs a display (fall back to the headless one)");
  screen_ = PixelSurface(display_->width(), display_->height(), Rgba8{0, 0, 0, 255});
  Screen::SetSize(display_->width(), display_->height());
}

void RenderModule::Render() {
  // A paused game changes nothing: the window shows the last picture again
  // (it may have been uncovered or resized), and no camera renders.
  if (Engine::Current().paused()) {
    if (drawScreen_) display_->Present(screen_);
    return;
  }
  RenderTargets();
  if (!drawScreen_) return;
  RenderScreenNow();
  display_->Present(screen_);
  ++framesRendered_;
}

void RenderModule::RenderTargets() {
  const std::vector<Camera*> targeted = EnabledCamerasByDepth(true);
  // Handles: a camera's after-render hooks may remove or switch off other cameras.
  std::vector<Handle<Camera>> order(targeted.begin(), targeted.end());
  for (const Handle<Camera>& h : order)
    if (Camera* c = h.get(); c && c->isActiveAndEnabled() && c->targetTexture) c->Render();
}

void RenderModule::RenderScreenNow() {
  const std::vector<Camera*> onScreen = EnabledCamerasByDepth(false);
  // Black unless the first screen camera clears the whole picture itself.
  bool cleared = false;
  std::vector<Handle<Camera>> screenOrder(onScreen.begin(), onScreen.end());
  for (const Handle<Camera>& h : screenOrder) {
    Camera* c = h.get();
    if (!c || !c->isActiveAndEnabled() || c->targetTexture) continue;
    if (!cleared && c->clearFlags != CameraClear::SolidColor) screen_.Clear(Rgba8{0, 0, 0, 255});
    cleared = true;
    c->RenderInto(screen_);
  }
  if (!cleared) screen_.Clear(Rgba8{0, 0, 0, 255});
  DrawOverlays();
}

void RenderModule::DrawOverlays() {
  const std::vector<ScreenOverlay*> overlays = ScreenOverlay::EnabledInOrder();
  if (overlays.empty()) return;
  const float w = static_cast<float>(screen_.width()), h = static_cast<float>(screen_.height());
  ViewBox pixels;
  pixels.worldToView = Mat4::TRS({-w * 0.5f, -h * 0.5f, 0}, Quat::Identity(), {1, 1, 1});
  pixels.halfWidth = w * 0.5f;
  pixels.halfHeight = h * 0.5f;
  pixels.nearPlane = -1e30f;
  pixels.farPlane = 1e30f;
  RenderContext context(screen_, pixels);
  ScopedRenderContext current(context);
  std::vector<Handle<ScreenOverlay>> order(overlays.begin(), overlays.end());
  for (const Handle<ScreenOverlay>& o : order) {
    if (!o || !o->isActiveAndEnabled()) continue;
    context.ResetMatrix();
    context.ClearPass();
    o->DrawOverlay(context);
  }
}

bool RenderModule::SaveScreenshot(const std::string& path) const {
  // Erasing drawn onto the screen can leave holes in alpha; a screenshot shows what the window shows.
  PixelSurface opaque = screen_;
  for (Rgba8& p : opaque.pixels()) p.a = 255;
  if (!SavePngFile(opaque, path)) {
    log::Error("screenshot: cannot write '" + path + "'");
    return false;
  }
  return true;
}

}  // namespace bloom
