#pragma once
// The buffer kind of Sprite objects. Its pass runs right after the buffer
// camera has rendered into the object's render texture, which the camera
// leaves uncleared for a sprite: the full redraw clears it, then draws the untouched
// picture, every modifier, every erase mesh so far (the new requests
// triangulated first, each after its edge-shade band when the shade is on),
// read back into a new sprite; then the collider is traced anew. Each erase
// also takes the slivers of ground thinner than two pixels it leaves beside
// it (game/terrain/sliver_cleanup.h). When only
// erases arrived since an intact previous output, just the new bands and
// erase meshes are drawn over that output instead: the same pixels, at a
// cost that does not grow with the object's history. A split piece keeps
// only the pixels of its own islands on both paths.
//
// The mesh and spline-shape kinds reuse these steps (mesh_buffer.h,
// sprite_shape_buffer.h).
//
// Everything is drawn in the buffer camera's own frame, never through world
// space: the pixels of a pass do not depend on where the camera stands.

#include "game/terrain/buffer_base.h"
#include "game/terrain/pass_history.h"

namespace game {

class SpriteBuffer : public BufferBase {
 public:
  using BufferBase::BufferBase;

  // The pass, called with the camera's target current.
  void Pass();

 protected:
  // Off for a spline shape: its buffer camera has just rendered the shape
  // into the target, which stands for the untouched picture.
  bool drawsPicture_ = true;

  void Redraw(Destruction2D& destructible);
  // Clears the target as the camera would have, when the camera left that
  // to the pass (a pass drawing over the output never reads the target).
  void ClearTarget() const;
  void Initialize(Destruction2D& destructible);
  void FullRedraw(Destruction2D& destructible);
  void DrawOverOutput(Destruction2D& destructible);
  // A split piece: clears every pixel of the target outside its islands.
  void KeepOwnIslands(const Destruction2D& destructible) const;
  void DrawModifiers(const Destruction2D& destructible) const;
  // Shades the picture drawn so far (before any erase) for the bands.
  void PrepareEdgeShade(Destruction2D& destructible) const;
  void MakeNewEraseMeshes(Destruction2D& destructible) const;
  // The target pixels that drawing erase meshes (and their bands) can reach,
  // and those whose alpha it can change.
  struct Reach {
    PixelBox touched;
    PixelBox alphaChanged;
  };
  // Draws eraseMeshes[first..], each after its band.
  Reach DrawEraseMeshes(const Destruction2D& destructible, std::size_t first) const;
};

}  // namespace game
