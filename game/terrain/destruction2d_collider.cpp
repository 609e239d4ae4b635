// The collider rebuild after a pass: re-trace, the fully-erased test,
// splitting into pieces, the anchor test, and copying components onto pieces.

#include <algorithm>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/geometry/collider_polygon_cache.h"
#include "game/terrain/geometry/math2d.h"
#include "game/terrain/geometry/polygon2d_colliders.h"
#include "game/terrain/geometry/same_points.h"
#include "game/terrain/island_mask.h"
#include "game/terrain/pass_history.h"

namespace game {
namespace {

// The first two corners of the pentagon the tracer gives a picture without
// an opaque pixel, divided by its circumradius.
constexpr bloom::Vec2 kEmptyOutlineTop{0, 1};
constexpr bloom::Vec2 kEmptyOutlineSecond{-0.9510565f, 0.309017f};
constexpr float kEmptyOutlineTolerance = 1e-10f;

// Old paths looked at for each new one when moving them over.
constexpr std::size_t kKeptLookAhead = 4;

bool Near(bloom::Vec2 a, bloom::Vec2 b) { return (a - b).LengthSquared() < kEmptyOutlineTolerance; }

bool IsSkippedOnCopy(const bloom::Component& c) {
  return dynamic_cast<const bloom::PolygonCollider2D*>(&c) || dynamic_cast<const bloom::BoxCollider2D*>(&c) ||
         dynamic_cast<const bloom::CircleCollider2D*>(&c) ||
         dynamic_cast<const bloom::CapsuleCollider2D*>(&c) || dynamic_cast<const Destruction2D*>(&c);
}

void CollectComponents(const bloom::GameObject& object, std::vector<bloom::Component*>& out) {
  for (bloom::Component* c : object.components()) out.push_back(c);
  for (const bloom::GameObject* child : object.children()) CollectComponents(*child, out);
}

// Each component on target's tree takes the on/off state of the first
// component of exactly its kind on source's tree.
void MatchEnabledStates(const bloom::GameObject& target, const bloom::GameObject& source) {
  std::vector<bloom::Component*> targets, sources;
  CollectComponents(target, targets);
  CollectComponents(source, sources);
  for (bloom::Component* t : targets)
    for (const bloom::Component* s : sources)
      if (typeid(*s) == typeid(*t)) {
        t->SetEnabled(s->enabled());
        break;
      }
}

void CopyBodySettings(const bloom::Rigidbody2D& from, bloom::Rigidbody2D& to,
                      Destruction2D::CenterOfMass mode) {
  to.SetIsKinematic(from.isKinematic());
  to.SetVelocity(from.velocity());
  to.SetAngularVelocity(from.angularVelocity());
  to.SetAngularDrag(from.angularDrag());
  to.SetConstraints(from.constraints());
  to.SetGravityScale(from.gravityScale());
  to.SetCollisionDetection(from.collisionDetection());
  if (mode == Destruction2D::CenterOfMass::RigidbodyOnly) to.SetCenterOfMass({0, 0});
}

}  // namespace

void Destruction2D::UpdateCollider() {
  auto* old = gameObject().GetComponent<bloom::PolygonCollider2D>();
  if (!old) return;
  bloom::PolygonCollider2D& collider = ReplaceCollider(*old);

  if (FullyErased(collider)) bloom::Destroy(&gameObject());

  if (!enableSplit || (splitLimit && splitCount > maxSplits)) return;

  const PolygonList& polygons = colliderPolygons_->Local(collider);
  Destruction2DEvent loose;
  if (polygons.size() == 1) {
    if (!anchorColliders.empty() && Detach(collider)) loose.gameObjects.emplace_back(&gameObject());
  } else if (polygons.size() > 1) {
    Split(polygons, collider);
  }
  if (loose.gameObjects.empty()) return;
  for (const Destruction2DEventFunction& handler : destructionAnchorEvent_) handler(loose);
}

bloom::PolygonCollider2D& Destruction2D::ReplaceCollider(bloom::PolygonCollider2D& old) {
  bloom::Engine::Current().Destroy(&old);
  auto fresh = std::make_unique<bloom::PolygonCollider2D>();
  // Paths set before the collider joins the object keep the engine from
  // tracing it again; they are the paths its full trace gives.
  if (const auto* paths = passHistory_->TraceOutput(*this)) {
    // A cut changes few paths and keeps the others in their order: those
    // move over from the old collider, the rest are copied.
    std::vector<std::vector<bloom::Vec2>> kept = old.TakePaths();
    fresh->SetPathCount(static_cast<int>(paths->size()));
    std::size_t next = 0;
    for (std::size_t i = 0; i < paths->size(); ++i) {
      const std::size_t end = std::min(kept.size(), next + kKeptLookAhead);
      std::size_t k = next;
      while (k < end && !SamePoints(kept[k], (*paths)[i])) ++k;
      if (k < end) {
        fresh->SetPath(static_cast<int>(i), std::move(kept[k]));
        next = k + 1;
      } else {
        fresh->SetPath(static_cast<int>(i), (*paths)[i]);
      }
    }
  }
  auto& collider = static_cast<bloom::PolygonCollider2D&>(*gameObject().AttachComponent(std::move(fresh)));
  // The surface settings of the content's collider stay; the shape is new.
  collider.SetIsTrigger(old.isTrigger());
  collider.SetDensity(old.density());
  collider.SetFriction(old.friction());
  collider.SetBounciness(old.bounciness());
  return collider;
}

bool Destruction2D::FullyErased(const bloom::PolygonCollider2D& collider) const {
  if (collider.pathCount() != 1 || !originalSprite || !originalSprite->texture()) return false;
  const std::vector<bloom::Vec2>& path = collider.paths().front();
  if (path.size() < 2) return false;
  const float radius =
      static_cast<float>(originalSprite->texture()->width()) / (2 * originalSprite->pixelsPerUnit());
  return Near(path[0] / radius, kEmptyOutlineTop) && Near(path[1] / radius, kEmptyOutlineSecond);
}

void Destruction2D::Split(const PolygonList& pieces, const bloom::PolygonCollider2D& collider) {
  bloom::GameObject& self = gameObject();
  const std::shared_ptr<bloom::Sprite> shown = spriteRenderer ? spriteRenderer->sprite() : nullptr;
  if (textureType == TextureType::Mesh) {
    // Pieces are sprite objects; a picture on a quad has no sprite to give them.
    bloom::log::Warning("Destruction2D: '" + self.name() + "' is shown on a mesh and is not split");
    return;
  }
  // The islands are found on the picture the collider was traced from; each
  // piece's redraws must be able to keep them, pixel for pixel.
  if (!shown || !shown->texture() || !renderTexture || shown->texture()->width() != renderTexture->width() ||
      shown->texture()->height() != renderTexture->height()) {
    bloom::log::Warning("Destruction2D: '" + self.name() +
                        "' shows a picture of another size than its own and is not split");
    return;
  }
  const std::vector<IslandMask> islands =
      SplitIslands(*shown->texture(), pieces, shown->pixelsPerUnit(), shown->pivotPixels());
  // An outline that holds no island (nothing but dropped specks) makes no
  // piece: every piece shows something, so there are never more pieces
  // than islands.
  std::vector<std::size_t> owners;
  for (std::size_t n = 0; n < pieces.size(); ++n)
    if (islands[n].keptPixels() > 0) owners.push_back(n);
  if (owners.size() < 2) return;
  const bloom::Rigidbody2D* body = self.GetComponent<bloom::Rigidbody2D>();
  for (std::size_t made = 0; made < owners.size(); ++made) {
    const std::size_t n = owners[made];
    bloom::GameObject* piece =
        self.scene().CreateObject(self.name() + " (" + std::to_string(made + 1) + ")", self.parent());
    CreatePolygonCollider(pieces[n], *piece);
    if (auto* pieceCollider = piece->GetComponent<bloom::PolygonCollider2D>()) {
      pieceCollider->SetIsTrigger(collider.isTrigger());
      pieceCollider->SetDensity(collider.density());
      pieceCollider->SetFriction(collider.friction());
      pieceCollider->SetBounciness(collider.bounciness());
    }
    piece->transform().SetPosition(self.transform().position());
    piece->transform().SetRotation(self.transform().rotation());
    piece->transform().SetLocalScale(self.transform().localScale());
    CopyComponents(*this, *piece);
    if (auto* renderer = piece->GetComponent<bloom::SpriteRenderer>()) renderer->SetSprite(shown);

    auto* d = piece->AddComponent<Destruction2D>();
    d->replaceSprite = true;
    d->originalSprite = originalSprite;
    d->originalSpriteMaterial = originalSpriteMaterial;
    d->customPolygon = pieces[n];
    d->modifiers = modifiers;
    d->eraseMeshes = eraseMeshes;
    d->edgeShade = edgeShade;
    d->edgeShadeMeshes = edgeShadeMeshes;
    d->enableSplit = true;
    d->splitLimit = splitLimit;
    d->maxSplits = maxSplits;
    d->centerOfMass = centerOfMass;
    d->splitCount = splitCount + 1;
    // The siblings go by their pixels, not by their simplified outlines.
    d->islandMask = std::make_shared<const IslandMask>(islands[n]);

    if (body)
      if (auto* pieceBody = piece->GetComponent<bloom::Rigidbody2D>())
        CopyBodySettings(*body, *pieceBody, centerOfMass);
  }
  bloom::Destroy(&self);
}

bool Destruction2D::Detach(bloom::PolygonCollider2D& collider) const {
  const PolygonList polygons = Polygon2DList::CreateFromPolygonColliderToWorldSpace(&collider);
  if (polygons.empty()) return !anchorColliders.empty();
  const Polygon2D& outline = polygons.front();
  bool held = true;
  for (std::size_t i = 0; i < anchorColliders.size(); ++i) {
    const bloom::Collider2D* anchor = anchorColliders[i].get();
    // An anchor that is gone, or has no outline, holds nothing.
    if (!anchor || i >= anchorPolygons.size()) {
      held = false;
      continue;
    }
    const Polygon2D world = anchorPolygons[i].ToWorldSpace(anchor->transform());
    bool inHole = false;
    for (const Polygon2D& hole : outline.holes()) inHole = inHole || hole.PolyInPoly(world);
    held = inHole ? false : held && Math2D::PolyCollidePoly(world, outline);
  }
  return !held;
}

void Destruction2D::CopyComponents(Destruction2D& slicer, bloom::GameObject& gObject) {
  bloom::GameObject& source = slicer.gameObject();
  for (bloom::Component* c : source.components())
    if (!IsSkippedOnCopy(*c)) CopyComponent(*c, gObject, source);
}

bool Destruction2D::CopyComponent(bloom::Component& script, bloom::GameObject& gObject,
                                  bloom::GameObject& copyObject) {
  // Kinds the registry does not know (the transform is not a component
  // here at all) cannot be copied.
  std::unique_ptr<bloom::Component> copy = bloom::ComponentRegistry::Get().CreateSameKind(script);
  if (!copy) return false;
  // Settings go on before the copy joins its object, so that it starts with them.
  bloom::CopySettings(script, *copy);
  gObject.AttachComponent(std::move(copy));
  MatchEnabledStates(gObject, copyObject);
  return true;
}

}  // namespace game
