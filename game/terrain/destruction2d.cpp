/*
 * Turns erase and stamp requests into queued work for a render pass on a destructible picture.
 * Start builds the textures and asks for the first pass. Each later request is checked, tested for
 * overlap in world space, queued on the object and followed by RequestPass. The static "All" calls
 * fan a request out over the enabled objects of matching layers. The state in setUp_ decides
 * whether a request is refused, only queued, or queued and given a pass at once.
 */
#include "game/terrain/destruction2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/terrain/destruction2d_buffer.h"
#include "game/terrain/destruction2d_manager.h"
#include "game/terrain/geometry/collider_polygon_cache.h"
#include "game/terrain/geometry/math2d.h"
#include "game/terrain/geometry/polygon2d_colliders.h"
#include "game/terrain/pass_history.h"
#include "game/terrain/sprite_shape_buffer.h"

namespace game {
namespace {

// Coordinates beyond this are no place in a level; they would overflow the
// 32-bit steps of the pass.
constexpr double kMaxCoordinate = 1e7;
// Outlines enclosing less (square world units) cannot erase a visible pixel.
constexpr double kMinArea = 1e-6;

// Holds raw pointers to the enabled objects; OnEnable adds them, and both OnDisable and the
// destructor take them out.
std::vector<Destruction2D*>& LiveList() {
  static std::vector<Destruction2D*> list;
  return list;
}

bool UsablePoint(const Vector2D& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) < kMaxCoordinate &&
         std::abs(p.y) < kMaxCoordinate;
}

// Checks the holes recursively as well as the outer points. A polygon without points passes, so
// the point count needs its own test.
bool UsablePoints(const Polygon2D& polygon) {
  for (const Vector2DRef& p : polygon.points())
    if (!p || !UsablePoint(*p)) return false;
  for (const Polygon2D& hole : polygon.holes())
    if (!UsablePoints(hole)) return false;
  return true;
}

// Shoelace formula over the outer outline; holes are not subtracted. The points (0,0), (2,0),
// (2,1), (0,1) sum to 4, giving area 2, and the absolute value makes the winding direction
// irrelevant. The points are dereferenced unchecked, so UsablePoints must have passed first.
double OutlineArea(const Polygon2D& polygon) {
  const PointList& points = polygon.points();
  double twice = 0;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
    twice += points[j]->x * points[i]->y - points[i]->x * points[j]->y;
  return std::abs(twice) / 2;
}

// Fewer than 3 points, a degenerate or tiny outline: dropped silently.
// Coordinates that are not numbers or lie far beyond any level: dropped
// with a warning, since only a fault produces them.
bool AcceptableRequest(const Polygon2D& polygon) {
  if (polygon.points().size() < 3) return false;
  if (!UsablePoints(polygon)) {
    bloom::log::Warning(
        "Destruction2D: an erase polygon with coordinates that are not usable numbers was dropped");
    return false;
  }
  // An outline of 0.001 by 0.0005 encloses 5e-7 and is dropped, while 0.01 by 0.01 encloses 1e-4
  // and is kept.
  return OutlineArea(polygon) >= kMinArea;
}

bool FiniteVec(bloom::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// Each modifier makes a material of its own, so setting its texture does not change the picture of
// another stamp.
DestructionModifier::DestructionModifier(std::shared_ptr<bloom::Texture> texture, bloom::Vec2 position_,
                                         bloom::Vec2 size_, float rotation_)
    : position(position_),
      material(std::make_shared<bloom::Material>("Krumel2D/ModifierShader")),
      size(size_),
      rotation(rotation_) {
  material->mainTexture = std::move(texture);
}

Destruction2D::Destruction2D()
    : passHistory_(std::make_unique<PassHistory>()),
      colliderPolygons_(std::make_unique<ColliderPolygonCache>()) {}

// Erasing a pointer that is no longer listed does nothing, so this may follow OnDisable.
Destruction2D::~Destruction2D() { std::erase(LiveList(), this); }

void Destruction2D::Reflect(bloom::Reflector& r) {
  r("textureType", textureType);
  r("destructionLayer", destructionLayer);
  r("centerOfMass", centerOfMass);
  r("spriteShapeBounds", spriteShapeBounds);
  r("enableSplit", enableSplit);
  r("splitLimit", splitLimit);
  r("splitCount", splitCount);
  r("maxSplits", maxSplits);
  r("scaledPixelsPerUnit", scaledPixelsPerUnit);
  r("edgeShade", edgeShade);
}

// The search keeps an object from being listed twice, which would apply each "All" request to it
// twice.
void Destruction2D::OnEnable() {
  if (std::find(LiveList().begin(), LiveList().end(), this) == LiveList().end()) LiveList().push_back(this);
}

void Destruction2D::OnDisable() { std::erase(LiveList(), this); }

// Returns a copy, so callers can loop over it while objects enter or leave the live list.
std::vector<Destruction2D*> Destruction2D::GetList() { return LiveList(); }

std::vector<Destruction2D*> Destruction2D::GetListLayer(const Destruction2DLayer& layer) {
  std::vector<Destruction2D*> result;
  for (Destruction2D* d : LiveList())
    if (d->MatchLayers(layer)) result.push_back(d);
  return result;
}

bool Destruction2D::MatchLayers(const Destruction2DLayer& sliceLayer) const {
  return sliceLayer.Matches(GetLayerID());
}

void Destruction2D::AddAnchorEvent(Destruction2DEventFunction handler) {
  if (handler) destructionAnchorEvent_.push_back(std::move(handler));
}

// Half the texture's height in units, times the object's own x scale. A texture 200 pixels high at
// 100 pixels per unit and scale 2 gives 200 / 200 * 2 = 2.
float Destruction2D::GetOrtographicSize() const {
  if (!originalSprite || !originalSprite->texture()) return 0;
  return static_cast<float>(originalSprite->texture()->height()) / (pixelsPerUnit * 2) *
         transform().localScale().x;
}

// The rectangle is in local space, so the scale that GetOrtographicSize multiplied in is divided
// out again; a zero scale gives height 0 instead of a division by zero. Without an output texture
// the aspect is 0 and the rectangle has no width.
Polygon2D Destruction2D::GetBoundPolygon() const {
  const float scaleX = transform().localScale().x;
  const float h = scaleX != 0 ? GetOrtographicSize() / scaleX : 0.0f;
  const float aspect =
      outputTexture && outputTexture->height() > 0
          ? static_cast<float>(outputTexture->width()) / static_cast<float>(outputTexture->height())
          : 0.0f;
  return Polygon2D::CreateFromRect({h * aspect, h});
}

// ---- requests --------------------------------------------------------------

void Destruction2D::DestroyByPolygonAll(Polygon2D polygon, const Destruction2DLayer& layer) {
  // The loop runs over a snapshot, so an object that is covered and destroyed does not disturb the
  // iteration. Each object receives its own copy of the polygon.
  for (Destruction2D* d : GetListLayer(layer)) d->DestroyByPolygon(polygon);
}

void Destruction2D::DestroyByLinearCutAll(const LinearCut& linearCut, const Destruction2DLayer& layer) {
  for (Destruction2D* d : GetListLayer(layer)) d->DestroyByLinearCut(linearCut);
}

void Destruction2D::DestroyByComplexCutAll(const ComplexCut& complexCut, const Destruction2DLayer& layer) {
  for (Destruction2D* d : GetListLayer(layer)) d->DestroyByComplexCut(complexCut);
}

void Destruction2D::AddModifierAll(std::shared_ptr<bloom::Texture> texture, bloom::Vec2 position,
                                   bloom::Vec2 size, float rotation, const Destruction2DLayer& layer) {
  for (Destruction2D* d : GetListLayer(layer)) d->AddModifier(texture, position, size, rotation);
}

// Miss means no outline is touched, Cover that the polygon holds every outline, Touch anything
// between. If one of two outlines is swallowed and the other is clear, the result is Touch.
// Without withCoverTest the answer is at most Touch.
Destruction2D::Overlap Destruction2D::TestOverlap(const Polygon2D& polygon, bool withCoverTest) {
  bool touched = false;
  bool covered = true;
  if (GetColliderType(gameObject()) == Polygon2D::ColliderType::Polygon) {
    // The collider's outlines are kept between cuts, in world space as well.
    const auto& collider = *gameObject().GetComponent<bloom::PolygonCollider2D>();
    const std::size_t count = colliderPolygons_->PolygonCount(collider);
    const ColliderPolygonCache::Probe probe(polygon, transform());
    for (std::size_t i = 0; i < count; ++i) {
      // Short-circuiting skips the collision test once one outline is touched, and the holding
      // test once one outline is not held.
      touched = touched || colliderPolygons_->CollidesInWorld(probe, i);
      covered = covered && withCoverTest && colliderPolygons_->HoldsInWorld(probe, i);
    }
    // A polygon collider without outlines is treated like an object with no collider at all.
    if (count == 0) return BoundOverlap(polygon);
  } else {
    const PolygonList outlines = Polygon2DList::CreateFromGameObject(gameObject());
    if (outlines.empty()) return BoundOverlap(polygon);
    for (const Polygon2D& outline : outlines) {
      const Polygon2D world = outline.ToWorldSpace(transform());
      touched = touched || Math2D::PolyCollidePoly(polygon, world);
      covered = covered && withCoverTest && polygon.PolyInPoly(world);
    }
  }
  if (!touched) return Overlap::Miss;
  return covered ? Overlap::Cover : Overlap::Touch;
}

Destruction2D::Overlap Destruction2D::BoundOverlap(const Polygon2D& polygon) const {
  // Without a collider the picture's rectangle stands in; such an object
  // is never removed whole.
  const Polygon2D bound = GetBoundPolygon().ToWorldSpace(transform());
  return Math2D::PolyCollidePoly(polygon, bound) ? Overlap::Touch : Overlap::Miss;
}

void Destruction2D::DestroyByPolygon(Polygon2D polygon) {
  // Only a failed set-up refuses requests outright; an object that has not started yet still
  // queues them.
  if (setUp_ == SetUpState::Unavailable || !AcceptableRequest(polygon)) return;
  switch (TestOverlap(polygon, true)) {
    case Overlap::Miss:
      return;
    case Overlap::Cover:
      // Nothing would be left of the object, so it is removed whole and no erase event is queued.
      bloom::Destroy(&gameObject());
      return;
    case Overlap::Touch:
      break;
  }
  eraseEvents.push_back({std::move(polygon)});
  RequestPass();
}

void Destruction2D::DestroyByLinearCut(const LinearCut& linearCut) {
  DestroyByPolygon(Polygon2D(linearCut.GetPointsList(1)));
}

void Destruction2D::DestroyByComplexCut(const ComplexCut& complexCut) {
  DestroyByPolygon(Polygon2D(complexCut.GetPointsList(1)));
}

void Destruction2D::DestroyByCollider(bloom::Collider2D& collider) {
  const PolygonList outlines = Polygon2DList::CreateFromGameObject(collider.gameObject());
  if (outlines.empty()) return;
  // Only the first outline of the other object is used, moved to world space because
  // DestroyByPolygon expects world coordinates.
  DestroyByPolygon(outlines.front().ToWorldSpace(collider.transform()));
}

void Destruction2D::AddModifier(std::shared_ptr<bloom::Texture> texture, bloom::Vec2 position,
                                bloom::Vec2 size, float rotation) {
  if (setUp_ == SetUpState::Unavailable) return;
  if (!texture || !FiniteVec(position) || !FiniteVec(size) || !std::isfinite(rotation)) {
    bloom::log::Warning("Destruction2D: a modifier without a texture or with unusable numbers was dropped");
    return;
  }
  // This world-space rectangle serves the overlap test only. The polygon turns in radians, while
  // the modifier below keeps the rotation as it was given, in degrees.
  Polygon2D stamp = Polygon2D::CreateFromRect(size).ToRotation(rotation * bloom::kDegToRad);
  stamp.ToOffset(Vector2D(position));
  if (TestOverlap(stamp, false) == Overlap::Miss) return;
  // Modifiers are stored in the object's local space, so position and size are both converted. A
  // size of 4 on an object with scale 2 is stored as 2.
  const bloom::Vec3 local = transform().InverseTransformPoint({position.x, position.y, 0});
  const bloom::Vec3 scale = transform().localScale();
  modifiers.push_back(std::make_shared<DestructionModifier>(
      std::move(texture), local.xy(), bloom::Vec2(size.x / scale.x, size.y / scale.y), rotation));
  modifiersAdded = true;
  RequestPass();
}

void Destruction2D::RequestPass() {
  // Before the set-up the first pass is still to be requested; what was
  // queued waits for the pass after it.
  if (setUp_ != SetUpState::Ready) return;
  if (textureType != TextureType::SpriteShape) {
    Destruction2DManager::RequestBufferEvent(*this);
    return;
  }
  // A spline shape's own buffer is always bound: its camera only has to run.
  if (Destruction2DBuffer* own = buffer_.get()) {
    // The camera handle can be empty, so it is checked separately from the buffer itself.
    if (bloom::Camera* camera = own->renderCamera.get()) camera->SetEnabled(true);
    if (own->spriteShapeBufferObject) own->spriteShapeBufferObject->PrepareCamera();
  }
}

// ---- set-up ----------------------------------------------------------------

void Destruction2D::Start() {
  // The manager has to be initialized first, because SetUpSprite ends by requesting a buffer from
  // it.
  Destruction2DManager::Initialize();
  if (textureType == TextureType::SpriteShape)
    StartSpriteShape();
  else
    SetUpSprite();
}

void Destruction2D::SetUpSprite() {
  // Set before the checks so that each early return leaves the object refusing requests; only
  // reaching the end makes it Ready.
  setUp_ = SetUpState::Unavailable;
  auto* renderer = gameObject().GetComponent<bloom::SpriteRenderer>();
  if (!renderer) {
    bloom::log::Error("Destruction2D: Game object is missing SpriteRenderer Component");
    return;
  }
  spriteRenderer = renderer;
  const std::shared_ptr<bloom::Sprite>& shown = renderer->sprite();
  if (!shown || !shown->texture()) {
    bloom::log::Error("Destruction2D: the SpriteRenderer of '" + gameObject().name() + "' shows no sprite");
    return;
  }
  pixelsPerUnit = shown->pixelsPerUnit();
  // With replaceSprite set, originalSprite and its material must already have been supplied, which
  // the next check enforces. The pixels per unit still come from the sprite on the renderer.
  if (!replaceSprite) {
    originalSprite = shown;
    originalSpriteMaterial = std::make_shared<bloom::Material>("Sprites/Default");
    originalSpriteMaterial->mainTexture = originalSprite->texture();
  }
  if (!originalSprite || !originalSprite->texture() || !originalSpriteMaterial) {
    bloom::log::Error("Destruction2D: '" + gameObject().name() + "' was given no source sprite");
    return;
  }
  const int width = originalSprite->texture()->width(), height = originalSprite->texture()->height();
  // The height is later a divisor when the aspect ratio is worked out, so empty textures stop
  // here.
  if (width <= 0 || height <= 0) {
    bloom::log::Error("Destruction2D: the sprite of '" + gameObject().name() + "' has no pixels");
    return;
  }
  // Both targets take the size of the whole source texture, so the finished pass can be read back
  // pixel for pixel.
  renderTexture = std::make_shared<bloom::RenderTexture>(width, height, true);
  outputTexture = std::make_shared<bloom::Texture>(width, height);
  if (textureType == TextureType::Mesh) {
    // The mesh kind's first pass puts the picture on a quad instead.
    outputMaterial = std::make_shared<bloom::Material>("Sprites/Default");
    outputMaterial->mainTexture = originalSprite->texture();
    bloom::Engine::Current().Destroy(renderer);
    // The renderer is being destroyed, so the handle is cleared and ShowOutputSprite finds nothing
    // to update.
    spriteRenderer.reset();
  }
  setUp_ = SetUpState::Ready;
  // The first pass is requested even when no cut is waiting.
  Destruction2DManager::RequestBufferEvent(*this);
}

}  // namespace game
