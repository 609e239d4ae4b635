/*
 * Draws the enabled renderers into a pixel surface through an orthographic view, and converts
 * points between screen and world. A render builds the view from the target's size, clears, culls
 * and sorts the renderers, draws them, and then calls the hooks on the camera's own object.
 * Cameras join a shared list through JoinEnabledList, which EnabledNow, EnabledByDepth and main
 * read.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/enabled_list.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace bloom {
namespace {

ViewBox MakeViewBox(const Camera& camera, const Mat4& worldToView, int width, int height) {
  ViewBox v;
  v.worldToView = worldToView;
  // orthographicSize is half the visible height: 5 on a 1920 by 1080 target gives a half width of
  // about 8.89. A target without height gets a square view instead of a division by zero.
  v.halfHeight = camera.orthographicSize;
  v.halfWidth = height > 0 ? camera.orthographicSize * static_cast<float>(width) / static_cast<float>(height)
                           : camera.orthographicSize;
  v.nearPlane = camera.nearClipPlane;
  v.farPlane = camera.farClipPlane;
  return v;
}

// Expects bounds in view space, where the camera is at the origin. A box that merely touches a
// side is outside, while one touching the near or far plane is still drawn.
bool MeetsView(const Bounds& b, const ViewBox& v) {
  return b.max.x > -v.halfWidth && b.min.x < v.halfWidth && b.max.y > -v.halfHeight &&
         b.min.y < v.halfHeight && b.max.z >= v.nearPlane && b.min.z <= v.farPlane;
}

EnabledList<Camera>& EnabledCameras() {
  // Made on first use, so it exists even for a camera that joins during static initialization.
  static EnabledList<Camera> list;
  return list;
}

}  // namespace

std::vector<Camera*> Camera::EnabledNow() {
  return EnabledCameras().Members([](Camera& c) -> bool& { return c.listed_; });
}

void Camera::JoinEnabledList() { EnabledCameras().Join(*this, listed_); }

std::vector<Camera*> Camera::EnabledByDepth() {
  std::vector<Camera*> cameras = EnabledNow();
  // Lower depths come first; equal depths fall back to the hierarchy, which keeps the order
  // definite.
  SortThenByHierarchy(
      cameras, [](const Camera* a, const Camera* b) { return a->depth < b->depth; },
      [](const Camera* c) -> const Component& { return *c; });
  return cameras;
}

Camera* Camera::main() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return nullptr;
  std::vector<Camera*> tagged;
  for (Camera* c : EnabledNow())
    if (c->gameObject().CompareTag("MainCamera")) tagged.push_back(c);
  if (!tagged.empty()) {
    // The comparison ranks no camera before another, so the hierarchy alone picks the winner and
    // depth plays no part.
    SortThenByHierarchy(
        tagged, [](const Camera*, const Camera*) { return false; },
        [](const Camera* c) -> const Component& { return *c; });
    return tagged.front();
  }
  // A camera not awake yet (its scene is still being built) is in no list.
  for (GameObject* o : engine->FindObjectsWithTag("MainCamera"))
    for (Camera* c : o->GetComponents<Camera>())
      if (c->enabled()) return c;
  return nullptr;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

float Camera::aspect() const {
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

// The view ignores the object's scale: only position and rotation place it.
Mat4 Camera::worldToView() const {
  const Transform& t = transform();
  // The unit scale also keeps the matrix invertible when the object is scaled to zero.
  return Mat4::TRS(t.position(), t.rotation(), {1, 1, 1}).InverseAffine();
}

ViewBox Camera::viewBox() const { return MakeViewBox(*this, worldToView(), pixelWidth(), pixelHeight()); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const ViewBox v = viewBox();
  // At least 1, because both are divisors below.
  const float w = static_cast<float>(std::max(pixelWidth(), 1)),
              h = static_cast<float>(std::max(pixelHeight(), 1));
  // Pixels map to -1..1 and then to view units: x = 600 of 800 gives 0.5, which is 4 at half width
  // 8. The z is taken as the distance along the view axis.
  const Vec3 view{(screen.x / w * 2.0f - 1.0f) * v.halfWidth, (screen.y / h * 2.0f - 1.0f) * v.halfHeight,
                  screen.z};
  const Transform& t = transform();
  return Mat4::TRS(t.position(), t.rotation(), {1, 1, 1}).MultiplyPoint(view);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const ViewBox v = viewBox();
  const Vec3 p = v.worldToView.MultiplyPoint(world);
  // The reverse of ScreenToWorldPoint: 4 at half width 8 gives (0.5 + 1) * 0.5 * 800 = 600.
  return {(p.x / v.halfWidth + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
          (p.y / v.halfHeight + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), p.z};
}

void Camera::Render() {
  if (!targetTexture) {
    log::Error("Camera on '" + gameObject().name() + "': Render() needs a target texture");
    return;
  }
  // Held for the whole render: an after-render hook may clear the field.
  std::shared_ptr<RenderTexture> target = targetTexture;
  // Not opaque: the background keeps its alpha, so the texture can have see-through parts.
  Render(target->mutableSurface(), false);
  // Comes after the hooks have run, so whatever they drew is included.
  target->Apply();
}

void Camera::RenderInto(PixelSurface& target) { Render(target, true); }

void Camera::Render(PixelSurface& target, bool opaque) {
  if (target.empty()) {
    log::Error("Camera on '" + gameObject().name() + "': the target has no pixels");
    return;
  }
  // Uses the target's own size rather than pixelWidth and pixelHeight, as RenderInto may get a
  // surface of another size.
  const ViewBox view = MakeViewBox(*this, worldToView(), target.width(), target.height());
  Clear(target, opaque);
  RenderContext context(target, view);
  // Stays in place until this method returns, so it covers the hooks as well as the renderers.
  ScopedRenderContext current(context);
  DrawRenderers(context, view);
  // The last renderer may have left its own matrix and pass behind; the hooks start from a fresh
  // state.
  context.ResetMatrix();
  context.ClearPass();
  RunAfterRenderHooks();
}

void Camera::Clear(PixelSurface& target, bool opaque) const {
  // With other flags the old pixels stay, and this camera draws on top of them.
  if (clearFlags != CameraClear::SolidColor) return;
  Color c = backgroundColor;
  if (opaque) c.a = 1;
  target.Clear(ToRgba8(c));
}

void Camera::DrawRenderers(RenderContext& context, const ViewBox& view) {
  struct Visible {
    Renderer* renderer;
    float depth;
  };
  std::vector<Visible> visible;
  for (Renderer* r : Renderer::Enabled()) {
    Bounds world;
    // A renderer that reports no bounds is skipped.
    if (!r->GetWorldBounds(world)) continue;
    const Bounds inView = TransformBounds(view.worldToView, world);
    if (MeetsView(inView, view)) visible.push_back({r, inView.center().z});
  }
  SortThenByHierarchy(
      visible,
      [](const Visible& a, const Visible& b) {
        // Layer decides first, then order, then distance with the farthest drawn first so that
        // nearer ones cover it. Order 1 at depth 10 is therefore drawn over order 0 at depth 2.
        if (a.renderer->sortingLayer != b.renderer->sortingLayer)
          return a.renderer->sortingLayer < b.renderer->sortingLayer;
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
          return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.depth > b.depth;
      },
      [](const Visible& v) -> const Component& { return *v.renderer; });
  for (const Visible& v : visible) {
    // Reset for each renderer, so that state set by one does not leak into the next.
    context.ResetMatrix();
    context.ClearPass();
    v.renderer->Draw(context);
  }
}

void Camera::RunAfterRenderHooks() {
  // A snapshot: hooks may add or remove components of this object.
  std::vector<Handle<Component>> components;
  for (Component* c : gameObject().components()) components.emplace_back(c);
  for (const Handle<Component>& h : components) {
    // The handle gives null for a component that an earlier hook destroyed; one that was disabled
    // meanwhile is skipped too.
    Component* c = h.get();
    if (c && c->isActiveAndEnabled()) c->OnCameraRendered(*this);
  }
}

// targetTexture is not listed, so it does not come from content and has to be set by code.
void Camera::Reflect(Reflector& r) {
  r("orthographicSize", orthographicSize);
  r("nearClipPlane", nearClipPlane);
  r("farClipPlane", farClipPlane);
  r("clearFlags", clearFlags);
  r("backgroundColor", backgroundColor);
  r("depth", depth);
}

}  // namespace bloom
