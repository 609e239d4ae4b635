/*
 * Draws a canvas by walking the objects under it depth first, each parent before its children,
 * through one painter that scales canvas units to pixels. The walk starts at the canvas's children
 * with opacity 1 and multiplies in each enabled group it meets. An inactive object ends the walk
 * for its whole subtree, while a disabled graphic hides only itself.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/render/render_context.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_painter.h"

namespace bloom {
namespace {

void DrawTree(const GameObject& object, UiPainter& painter, float groupAlpha) {
  if (!object.activeSelf()) return;
  if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled())
    groupAlpha *= std::clamp(group->alpha, 0.0f, 1.0f);
  // Group factors are at most 1, so nothing further down could become visible again.
  if (groupAlpha <= 0) return;
  if (Graphic* g = object.GetComponent<Graphic>(); g && g->enabled()) g->Draw(painter, groupAlpha);
  for (const GameObject* child : object.children()) DrawTree(*child, painter, groupAlpha);
}

}  // namespace

float Canvas::scaleFactor() const {
  const float sx = static_cast<float>(Screen::width()) / std::max(referenceResolution.x, 1.0f);
  const float sy = static_cast<float>(Screen::height()) / std::max(referenceResolution.y, 1.0f);
  // A 1080 x 2400 screen gives min(2, 2.5) = 2 for the 540 x 960 reference, so canvasRect is 540 x
  // 1200. A zero-sized screen falls back to 1, as callers divide by this factor.
  const float s = std::min(sx, sy);
  return s > 0 ? s : 1.0f;
}

Rect Canvas::canvasRect() const {
  const float s = scaleFactor();
  return {0, 0, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

void Canvas::DrawOverlay(RenderContext& context) {
  UiPainter painter(context, scaleFactor());
  for (const GameObject* child : gameObject().children()) DrawTree(*child, painter, 1.0f);
}

void Canvas::Reflect(Reflector& r) {
  r("referenceResolution", referenceResolution);
  r("overlayOrder", overlayOrder);
}

void CanvasGroup::Reflect(Reflector& r) {
  r("alpha", alpha);
  r("interactable", interactable);
}

}  // namespace bloom
