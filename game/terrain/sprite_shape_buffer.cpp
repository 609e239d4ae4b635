#include "game/terrain/sprite_shape_buffer.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/render/spline_shape_renderer.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/pass_history.h"

namespace game {

bloom::SplineShapeRenderer* SpriteShapeBuffer::Shape() const {
  // The camera sits on a child of the shape object.
  const bloom::Camera* camera = renderCamera.get();
  bloom::GameObject* shape = camera ? camera->gameObject().parent() : nullptr;
  return shape ? shape->GetComponent<bloom::SplineShapeRenderer>() : nullptr;
}

bool SpriteShapeBuffer::NeedsPicture(Destruction2D& d) {
  return !d.initialized || !d.passHistory().CanDrawOver(d);
}

void SpriteShapeBuffer::PrepareCamera() const {
  Destruction2D* d = destructible.get();
  if (bloom::SplineShapeRenderer* shape = Shape()) shape->SetEnabled(!d || NeedsPicture(*d));
}

void SpriteShapeBuffer::Pass() {
  Destruction2D* d = destructible.get();
  bloom::SplineShapeRenderer* shape = Shape();
  bloom::RenderContext* context = bloom::RenderContext::Current();
  if (d && shape && context && !shape->enabled() && NeedsPicture(*d)) {
    // Drawn into the target just as the camera would have drawn it.
    context->ResetMatrix();
    shape->Draw(*context);
    context->ResetMatrix();
  }
  SpriteBuffer::Pass();
  // Until a request says otherwise, the next pass draws over this output.
  if (shape) shape->SetEnabled(!d || !d->gameObject().alive() || NeedsPicture(*d));
}

}  // namespace game
