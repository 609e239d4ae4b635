#pragma once
// Immediate drawing of textured quads and meshes into the render target of
// the camera that is rendering now (inside its after-render hooks); outside
// a render nothing is drawn. Every drawing call leaves the drawing matrix as
// it found it.

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "game/terrain/geometry/vector2d.h"

namespace bloom {
class Material;
class Transform;
}  // namespace bloom

namespace game {

class Max2D {
 public:
  // The colour the next SetPass records; with batching on, a material is
  // only activated again when it or this colour changed.
  static inline bloom::Color setColor = bloom::Color::White();
  static inline bloom::Color setPassColor = bloom::Color::White();
  static inline bool optimizeSetPassCalls = false;
  // Identity of the material last activated through SetPass (never read through).
  static inline const bloom::Material* setPassMaterial = nullptr;

  // Activates the material for the drawing that follows.
  static void SetPass(const bloom::Material& material);
  static void SetBatching(bool batching) { optimizeSetPassCalls = batching; }

  // A quad of half-extents size about pos in the transform's local space.
  static void DrawImage(const bloom::Transform& transform, const bloom::Material& material,
                        const Vector2D& pos, const Vector2D& size, float z = 0);
  // The same quad rotated by rot degrees about pos, then stretched by scale
  // (pos included); the material is activated directly.
  static void DrawImage(const bloom::Transform& transform, const bloom::Material& material, bloom::Vec2 pos,
                        bloom::Vec2 size, float rot, float z = 0, const Vector2D* scale = nullptr);
  // Each vertex scaled, mapped to world space by the transform, moved by
  // offset and drawn at depth z. A null mesh draws nothing.
  static void DrawMesh(const bloom::Material& material, const bloom::Mesh* mesh,
                       const bloom::Transform& transform, const Vector2D& offset, float z = 0,
                       const Vector2D* scale = nullptr);

  // The same three, with the mapping from the drawing's local space to the
  // context's world space given as a matrix instead of a transform.
  static void DrawImage(const bloom::Mat4& localToWorld, const bloom::Material& material, const Vector2D& pos,
                        const Vector2D& size, float z = 0);
  static void DrawImage(const bloom::Mat4& localToWorld, const bloom::Material& material, bloom::Vec2 pos,
                        bloom::Vec2 size, float rot, float z = 0, const Vector2D* scale = nullptr);
  static void DrawMesh(const bloom::Material& material, const bloom::Mesh* mesh,
                       const bloom::Mat4& localToWorld, const Vector2D& offset, float z = 0,
                       const Vector2D* scale = nullptr);
};

}  // namespace game
