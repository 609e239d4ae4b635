// The set-up of a SpriteShape destructible. The shape object keeps its
// spline shape and becomes its own render buffer: a camera in front of it
// renders the shape into a render texture. A new display object takes over
// the other components (this one as a copy) and shows the read-back as a
// sprite, which is then erased like a sprite object's picture.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/edge_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/spline_shape.h"
#include "engine/render/spline_shape_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/destruction2d_buffer.h"
#include "game/terrain/destruction2d_manager.h"
#include "game/terrain/geometry/polygon2d_colliders.h"

namespace game {
namespace {

// The buffer camera stands this far in front of the shape and sees this deep.
constexpr float kCameraDistance = 1;
constexpr float kCameraFarPlane = 5;
constexpr int kSourceExtrude = 2;

bool StaysWithTheShape(const bloom::Component& c) {
  return dynamic_cast<const bloom::PolygonCollider2D*>(&c) ||
         dynamic_cast<const bloom::EdgeCollider2D*>(&c) ||
         dynamic_cast<const bloom::SplineShapeController*>(&c) ||
         dynamic_cast<const bloom::SplineShapeRenderer*>(&c);
}

// The display object's collider: the shape's paths, moved into the display
// object's frame (it stands at the picture's centre), so that the ground is
// solid from the first physics step on, before its first pass re-traces it.
void MoveCollider(bloom::PolygonCollider2D& old, bloom::GameObject& display, bloom::Vec2 centre) {
  const bloom::Vec3 scale = display.transform().localScale();
  const bloom::Vec2 shift(scale.x != 0 ? centre.x / scale.x : 0, scale.y != 0 ? centre.y / scale.y : 0);
  auto fresh = std::make_unique<bloom::PolygonCollider2D>();
  fresh->SetPathCount(old.pathCount());
  for (int i = 0; i < old.pathCount(); ++i) {
    std::vector<bloom::Vec2> path = old.GetPath(i);
    for (bloom::Vec2& p : path) p -= shift;
    fresh->SetPath(i, std::move(path));
  }
  auto& collider = static_cast<bloom::PolygonCollider2D&>(*display.AttachComponent(std::move(fresh)));
  collider.SetIsTrigger(old.isTrigger());
  collider.SetDensity(old.density());
  collider.SetFriction(old.friction());
  collider.SetBounciness(old.bounciness());
}

}  // namespace

void Destruction2D::StartSpriteShape() {
  if (init) return;
  setUp_ = SetUpState::Unavailable;
  bloom::GameObject& shape = gameObject();
  const PolygonList outlines = Polygon2DList::CreateFromGameObject(shape);
  if (outlines.empty()) {
    bloom::log::Error("Destruction2D: SpriteShape game object is missing collider");
    return;
  }

  // The picture's rectangle relative to the object's origin.
  bloom::Rect rect;
  const auto* shapeRenderer = shape.GetComponent<bloom::SplineShapeRenderer>();
  if (spriteShapeBounds == SpriteShapeBounds::Collider) {
    rect = outlines.front().GetBounds();
  } else if (spriteShapeBounds == SpriteShapeBounds::Renderer) {
    bloom::Bounds bounds;
    if (shapeRenderer && shapeRenderer->GetWorldBounds(bounds)) {
      const bloom::Vec3 centre = bounds.center(), position = transform().position();
      const bloom::Vec3 half = (bounds.max - bounds.min) * 0.5f;
      rect = {centre.x - half.x - position.x, centre.y - half.y - position.y, 2 * half.x, 2 * half.y};
    } else {
      bloom::log::Warning("Destruction2D: SpriteShape game object is missing SpriteShapeRenderer");
    }
  }
  const int width = static_cast<int>(rect.width * scaledPixelsPerUnit);
  const int height = static_cast<int>(rect.height * scaledPixelsPerUnit);
  if (width <= 0 || height <= 0) {
    // A picture of no pixels could neither be shown nor erased.
    bloom::log::Error("Destruction2D: SpriteShape game object '" + shape.name() +
                      "' has an empty picture rectangle and stays as it is");
    return;
  }
  const bloom::Vec2 centre(rect.x + rect.width / 2, rect.y + rect.height / 2);

  bloom::GameObject* display = shape.scene().CreateObject(shape.name(), shape.parent());
  display->transform().SetPosition(shape.transform().position());
  display->transform().SetRotation(shape.transform().rotation());
  display->transform().SetLocalScale(shape.transform().localScale());

  Destruction2D* d = nullptr;
  for (bloom::Component* c : shape.components()) {
    if (StaysWithTheShape(*c) || !CopyComponent(*c, *display, shape)) continue;
    if (c == this) d = display->GetComponent<Destruction2D>();
    bloom::Engine::Current().Destroy(c);
  }
  // This component leaves with the frame; until then it takes no requests.
  SetEnabled(false);
  if (!d) return;
  d->init = true;

  if (auto* edge = shape.GetComponent<bloom::EdgeCollider2D>()) bloom::Engine::Current().Destroy(edge);
  if (auto* collider = shape.GetComponent<bloom::PolygonCollider2D>()) {
    MoveCollider(*collider, *display, centre);
    bloom::Engine::Current().Destroy(collider);
  }

  const std::string name = shape.name();
  Destruction2DBuffer& own = Destruction2DManager::CreateCustomBuffer(shape);
  shape.SetName("Buffer: " + name);
  shape.transform().SetRotation(bloom::Quat::Identity());
  shape.transform().SetLocalScale({1, 1, 1});
  d->buffer_ = &own;

  d->pixelsPerUnit = scaledPixelsPerUnit;
  d->renderTexture = std::make_shared<bloom::RenderTexture>(width, height, true);
  d->outputTexture = std::make_shared<bloom::Texture>(width, height);

  bloom::Camera& camera = *own.renderCamera;
  camera.orthographicSize = rect.height * 0.5f;
  camera.transform().SetLocalPosition({centre.x, centre.y, -kCameraDistance});
  camera.farClipPlane = kCameraFarPlane;
  camera.targetTexture = d->renderTexture;

  bloom::Transform& shown = display->transform();
  shown.SetPosition(shown.position() + shown.rotation().Rotate({centre.x, centre.y, -kCameraDistance}));
  auto* spriteRenderer = display->AddComponent<bloom::SpriteRenderer>();
  if (shapeRenderer) {
    // The picture keeps the shape's place among the scene's drawings.
    spriteRenderer->sortingLayer = shapeRenderer->sortingLayer;
    spriteRenderer->sortingOrder = shapeRenderer->sortingOrder;
  }
  d->spriteRenderer = spriteRenderer;

  own.BindOwn(*d);
  camera.SetEnabled(true);

  const bloom::Rect whole{0, 0, static_cast<float>(width), static_cast<float>(height)};
  d->originalSprite = std::make_shared<bloom::Sprite>(d->outputTexture, whole, bloom::Vec2(0.5f, 0.5f),
                                                      pixelsPerUnit, kSourceExtrude);
  // Pieces of a split start from this picture as their source.
  d->originalSpriteMaterial = std::make_shared<bloom::Material>("Sprites/Default");
  d->originalSpriteMaterial->mainTexture = d->outputTexture;
  d->setUp_ = SetUpState::Ready;
}

}  // namespace game
