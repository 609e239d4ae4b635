/*
 * Keeps a list of closed paths and hands them to a ShapeBuilder, either as convex pieces or as
 * outline loops. SetPathCount, SetPath and TraceSpriteIfNoPaths change the paths, mark the cached
 * pieces stale and report the change through MarkShapeChanged. BuildShapes later enforces the size
 * limits and decomposes the paths again only if the cache is stale. The cached pieces do not
 * include the collider's offset, which goes to the builder separately.
 */
#include "engine/physics/polygon_collider2d.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/internal/convex_decomposition.h"
#include "engine/physics/internal/shape_builder.h"
#include "engine/physics/internal/sprite_tracing.h"
#include "engine/render/spline_shape.h"
#include "engine/render/sprite_renderer.h"

namespace bloom {

// Zero is accepted and leaves no paths, after which TraceSpriteIfNoPaths may trace again.
void PolygonCollider2D::SetPathCount(int count) {
  if (count < 0) {
    log::Warning("PolygonCollider2D on '" + gameObject().path() + "': path count " + std::to_string(count) +
                 " refused");
    return;
  }
  if (count > kMaxPaths) {
    log::Warning("PolygonCollider2D on '" + gameObject().path() + "': path count " + std::to_string(count) +
                 " is more than the " + std::to_string(kMaxPaths) + " allowed; using " +
                 std::to_string(kMaxPaths));
    count = kMaxPaths;
  }
  paths_.resize(static_cast<size_t>(count));
  piecesValid_ = false;
  MarkShapeChanged();
}

std::vector<Vec2> PolygonCollider2D::GetPath(int index) const {
  if (index < 0 || index >= pathCount()) return {};
  return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
  if (index < 0 || index >= pathCount()) {
    log::Warning("PolygonCollider2D on '" + gameObject().path() + "': no path " + std::to_string(index) +
                 " (it has " + std::to_string(pathCount()) + ")");
    return;
  }
  paths_[static_cast<size_t>(index)] = std::move(points);
  // The pieces were cut from the old points; without this, BuildShapes would hand over the
  // previous outline.
  piecesValid_ = false;
  MarkShapeChanged();
}

bool PolygonCollider2D::TraceSpriteIfNoPaths() {
  // Empty paths count too: after SetPathCount(1) the list is not empty, so nothing is traced.
  if (!paths_.empty()) return false;
  const auto* renderer = gameObject().GetComponent<SpriteRenderer>();
  const auto* shape = gameObject().GetComponent<SplineShapeController>();
  // A renderer with a sprite wins over a spline shape; a renderer without one falls through to the
  // shape.
  if (renderer && renderer->sprite()) {
    paths_ = TraceSpriteOutlines(*renderer->sprite());
  } else if (shape && !shape->Outline().empty()) {
    // A spline shape's collider is its outline.
    paths_ = {shape->Outline()};
  } else {
    return false;
  }
  piecesValid_ = false;
  MarkShapeChanged();
  return true;
}

void PolygonCollider2D::BoundPaths() {
  const std::string where = "PolygonCollider2D on '" + gameObject().path() + "': ";
  if (paths_.size() > static_cast<size_t>(kMaxPaths)) {
    log::Warning(where + std::to_string(paths_.size()) + " paths, more than the " +
                 std::to_string(kMaxPaths) + " allowed; the rest are dropped");
    paths_.resize(kMaxPaths);
    piecesValid_ = false;
  }
  for (size_t i = 0; i < paths_.size(); ++i) {
    // Exactly 16384 points pass, 16385 do not. The path is cleared rather than erased so that
    // later paths keep their indices.
    if (paths_[i].size() <= static_cast<size_t>(kMaxPointsPerPath)) continue;
    log::Warning(where + "path " + std::to_string(i) + " has " + std::to_string(paths_[i].size()) +
                 " points, more than the " + std::to_string(kMaxPointsPerPath) +
                 " allowed; it is left empty");
    paths_[i].clear();
    piecesValid_ = false;
  }
}

void PolygonCollider2D::Reflect(Reflector& r) {
  Collider2D::Reflect(r);
  r("paths", paths_);
}

void PolygonCollider2D::BuildShapes(ShapeBuilder& builder) {
  // Paths reach the physics world only here, whether loaded, copied, traced or set.
  BoundPaths();
  if (builder.polygonShapes() == StaticPolygonShapes::ConvexPieces) {
    // The offset is added by the builder, so moving the collider by its offset does not make the
    // pieces stale.
    if (!piecesValid_) {
      pieces_ = DecomposeConvex(paths_);
      piecesValid_ = true;
    }
    builder.AddConvexPieces(pieces_, offset());
    return;
  }
  std::vector<int> depths;
  // AddOutlineLoops pairs depths with paths by index, so the roles have to come in path order; an
  // even depth is solid inside, an odd one is a hole.
  for (const RingRole& role : ClassifyRings(paths_)) depths.push_back(role.depth);
  builder.AddOutlineLoops(paths_, depths, offset());
}

}  // namespace bloom
