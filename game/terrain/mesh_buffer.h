#pragma once
// The buffer kind of Mesh objects, which show their picture on a flat quad
// instead of a sprite. The first pass gives the object a mesh renderer and
// a mesh filter with the display quad, draws only the untouched picture and
// lets the quad show the render texture; modifiers and erases queued by
// then wait for the next pass with work. A later pass draws as the sprite
// kind does (or only the new erases over the last output, when that is all
// that changed) while the quad shows the output texture, the last finished
// picture; afterwards the output texture holds the new picture and the quad
// shows the render texture again. No sprite is made.

#include "game/terrain/sprite_buffer.h"

namespace game {

class MeshBuffer : public SpriteBuffer {
 public:
  using SpriteBuffer::SpriteBuffer;

  // The pass, called with the camera's target current.
  void Pass();

 private:
  void RedrawQuad(Destruction2D& destructible);
  void InitializeQuad(Destruction2D& destructible);
  void LaterPass(Destruction2D& destructible);
  void DrawEverything(Destruction2D& destructible);
  void DrawNewErasesOverOutput(Destruction2D& destructible);
  // The whole render texture into the output texture.
  static void ReadBackOutput(Destruction2D& destructible);
  // The quad's material shows the render texture.
  static void ShowRenderTexture(Destruction2D& destructible);
};

}  // namespace game
