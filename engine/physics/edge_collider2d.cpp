/*
 * Keeps a polyline that SetPoints replaces whole, and hands it with the collider's offset to the
 * shape builder.
 */
#include "engine/physics/edge_collider2d.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/internal/shape_builder.h"

namespace bloom {

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
  // One point spans no segment; on refusal the previous points stay and the shape is not marked
  // changed.
  if (points.size() < 2) {
    log::Warning("EdgeCollider2D on '" + gameObject().path() +
                 "': an edge needs at least two points; refused");
    return;
  }
  points_ = std::move(points);
  MarkShapeChanged();
}

void EdgeCollider2D::Reflect(Reflector& r) {
  Collider2D::Reflect(r);
  r("points", points_);
}

void EdgeCollider2D::BuildShapes(ShapeBuilder& builder) { builder.AddEdges(points_, offset()); }

}  // namespace bloom
