#pragma once
// Destruction2D makes a scene object destructible: cut polygons erase its
// picture, textured stamps (modifiers) paint on it, and after each redraw its
// polygon collider is traced anew, so it can be destroyed when fully erased
// or fall apart into pieces.
//
// A request is tested against the object's collider outlines in world space
// and queued on the object; the destruction manager binds a render buffer to
// it, and the buffer redraws the picture (a pass) in the rendering of the
// same frame. Several requests in one frame share one pass.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "game/terrain/destruction2d_layer.h"
#include "game/terrain/edge_shade.h"
#include "game/terrain/geometry/complex_cut.h"
#include "game/terrain/geometry/linear_cut.h"
#include "game/terrain/geometry/polygon2d.h"

namespace bloom {
class Collider2D;
class GameObject;
class Material;
class PolygonCollider2D;
class RenderTexture;
class Sprite;
class SpriteRenderer;
class Texture;
}  // namespace bloom

namespace game {

class Destruction2DBuffer;
class IslandMask;
class PassHistory;

// One queued erase request. The polygon is the caller's own (in world space),
// shared by the requests of every object it hit and read at the pass.
struct DestructionEvent {
  Polygon2D polygon;
};

// One stamped rectangle, in the object's local space.
struct DestructionModifier {
  DestructionModifier(std::shared_ptr<bloom::Texture> texture, bloom::Vec2 position, bloom::Vec2 size,
                      float rotation);

  bloom::Vec2 position;
  // Made from "Krumel2D/ModifierShader" with the stamp's texture.
  std::shared_ptr<bloom::Material> material;
  bloom::Vec2 size;  // half-extents in local units
  float rotation;    // degrees
};

// What the anchor handlers are told: the objects that came loose.
struct Destruction2DEvent {
  std::vector<bloom::Handle<bloom::GameObject>> gameObjects;
};

class Destruction2D : public bloom::Component {
 public:
  enum class TextureType : std::int32_t { Sprite = 0, Mesh = 1, SpriteShape = 2 };
  enum class CenterOfMass : std::int32_t { Default = 0, RigidbodyOnly = 1 };
  enum class SpriteShapeBounds : std::int32_t { Renderer = 0, Collider = 1 };
  using Destruction2DEventFunction = std::function<void(const Destruction2DEvent&)>;

  Destruction2D();
  ~Destruction2D() override;

  // Settings (content).
  TextureType textureType = TextureType::Sprite;
  DestructionLayer destructionLayer = DestructionLayer::Layer1;
  CenterOfMass centerOfMass = CenterOfMass::Default;
  SpriteShapeBounds spriteShapeBounds = SpriteShapeBounds::Renderer;
  bool enableSplit = false;
  bool splitLimit = false;
  int splitCount = 0;
  int maxSplits = 10;
  float scaledPixelsPerUnit = 100;
  // A darker band around every cut (off unless given a width).
  EdgeShade edgeShade;

  // Pass state, shared with the render buffers.
  std::shared_ptr<bloom::RenderTexture> renderTexture;
  bloom::Handle<bloom::SpriteRenderer> spriteRenderer;
  std::shared_ptr<bloom::Sprite> outputSprite;
  // Mesh objects: shows the picture on the object's quad.
  std::shared_ptr<bloom::Material> outputMaterial;
  std::shared_ptr<bloom::Texture> outputTexture;
  std::shared_ptr<bloom::Sprite> originalSprite;
  std::shared_ptr<bloom::Material> originalSpriteMaterial;
  std::vector<DestructionEvent> eraseEvents;
  std::vector<std::shared_ptr<DestructionModifier>> modifiers;
  bool modifiersAdded = false;
  bool replaceSprite = false;
  bool initialized = false;
  std::vector<Polygon2D> erasePolygons;
  std::vector<std::shared_ptr<const bloom::Mesh>> eraseMeshes;
  // edgeShadeMeshes[i], when there is one, is drawn just before
  // eraseMeshes[i]: the band the edge shade darkens around that erase.
  std::vector<std::shared_ptr<const bloom::Mesh>> edgeShadeMeshes;
  // What the bands are stamped with: made at each full redraw while there
  // are bands to draw (no material otherwise).
  EdgeShadeStamp edgeShadeStamp;
  std::optional<Polygon2D> customPolygon;
  // On a split piece: the pixels of its own islands, the only ones its
  // redraws keep (none: every pixel).
  std::shared_ptr<const IslandMask> islandMask;
  float pixelsPerUnit = 100;
  // Marks the display copy made for a spline-shaped object: its own set-up
  // does nothing.
  bool init = false;
  std::vector<Polygon2D> anchorPolygons;
  std::vector<bloom::Handle<bloom::Collider2D>> anchorColliders;

  // The live list: every enabled destructible, in the order it was enabled.
  static std::vector<Destruction2D*> GetList();
  static std::vector<Destruction2D*> GetListLayer(const Destruction2DLayer& layer);
  bool MatchLayers(const Destruction2DLayer& sliceLayer) const;
  int GetLayerID() const { return static_cast<int>(destructionLayer); }

  void AddAnchorEvent(Destruction2DEventFunction handler);

  // Half-height of the picture in world units (at the object's x scale).
  float GetOrtographicSize() const;
  // The picture's rectangle in local space, centred on the origin.
  Polygon2D GetBoundPolygon() const;

  // Requests on every live object the filter matches (polygons in world space).
  static void DestroyByPolygonAll(Polygon2D polygon, const Destruction2DLayer& layer);
  static void DestroyByLinearCutAll(const LinearCut& linearCut, const Destruction2DLayer& layer);
  static void DestroyByComplexCutAll(const ComplexCut& complexCut, const Destruction2DLayer& layer);
  static void AddModifierAll(std::shared_ptr<bloom::Texture> texture, bloom::Vec2 position, bloom::Vec2 size,
                             float rotation, const Destruction2DLayer& layer);

  // Tests one world-space polygon against this object and queues it: a miss
  // or a bad polygon is dropped, a full cover destroys the object.
  void DestroyByPolygon(Polygon2D polygon);
  void DestroyByLinearCut(const LinearCut& linearCut);
  void DestroyByComplexCut(const ComplexCut& complexCut);
  // Erases the outline of another object's collider.
  void DestroyByCollider(bloom::Collider2D& collider);
  // Stamps texture over a rectangle (world position, world half-extents,
  // degrees) when the rectangle overlaps the object.
  void AddModifier(std::shared_ptr<bloom::Texture> texture, bloom::Vec2 position, bloom::Vec2 size,
                   float rotation);

  // After a pass: re-traces the polygon collider, destroys a fully erased
  // object, splits one that fell apart and reports loose objects.
  void UpdateCollider();
  // True when the object, with this collider, is not held by all its anchors.
  bool Detach(bloom::PolygonCollider2D& collider) const;
  // Copies the slicer's components (less its colliders and itself) to gObject.
  static void CopyComponents(Destruction2D& slicer, bloom::GameObject& gObject);
  // Adds a copy of script's kind with its settings to gObject; false (and
  // nothing added) for a kind the component registry cannot make.
  static bool CopyComponent(bloom::Component& script, bloom::GameObject& gObject,
                            bloom::GameObject& copyObject);

  // A spline shape's own buffer (none for the two other texture types).
  Destruction2DBuffer* buffer() const { return buffer_.get(); }

  // Redraw bookkeeping of the buffers (what the current output already holds).
  PassHistory& passHistory() { return *passHistory_; }

  void Reflect(bloom::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  // Where the object stands with its set-up: requests before it wait for
  // the first pass; an object that could not be set up takes none.
  enum class SetUpState { Pending, Ready, Unavailable };
  enum class Overlap { Miss, Touch, Cover };

  void SetUpSprite();
  // A spline shape becomes its own buffer; a new display object takes over
  // this component (as a copy) and shows the read-back as a sprite.
  void StartSpriteShape();
  Overlap TestOverlap(const Polygon2D& polygon, bool withCoverTest) const;
  void RequestPass();
  bloom::PolygonCollider2D& ReplaceCollider(bloom::PolygonCollider2D& old);
  bool FullyErased(const bloom::PolygonCollider2D& collider) const;
  void Split(const PolygonList& pieces, const bloom::PolygonCollider2D& collider);

  SetUpState setUp_ = SetUpState::Pending;
  // A spline shape's own render buffer, bound to it for its whole life.
  bloom::Handle<Destruction2DBuffer> buffer_;
  std::vector<Destruction2DEventFunction> destructionAnchorEvent_;
  std::unique_ptr<PassHistory> passHistory_;
};

}  // namespace game
