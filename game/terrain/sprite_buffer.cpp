#include "game/terrain/sprite_buffer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/raster_surface.h"
#include "engine/render/render_context.h"
#include "engine/render/texture.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/edge_shade.h"
#include "game/terrain/geometry/max2d.h"
#include "game/terrain/geometry/polygon_triangulator2d.h"
#include "game/terrain/island_mask.h"
#include "game/terrain/pass_history.h"
#include "game/terrain/sliver_cleanup.h"

namespace game {
namespace {

constexpr float kModifierDepth = 0.3f;
// In front of the camera; the pass draws at view depths.
constexpr float kEraseDepth = 0.2f;
// Pixels around a shape's bounds that its drawing may still reach.
constexpr int kChangeMargin = 1;

std::shared_ptr<const bloom::Mesh> Triangulated(const Polygon2D& polygon) {
  std::optional<bloom::Mesh> mesh =
      PolygonTriangulator2D::Triangulate(polygon, {0, 0}, {0, 0}, Triangulation::Advanced);
  if (!mesh) return nullptr;
  return std::make_shared<const bloom::Mesh>(std::move(*mesh));
}

std::shared_ptr<const bloom::Mesh> ShadeBand(const Polygon2D& polygon, float width) {
  std::optional<bloom::Mesh> mesh = EdgeShadeMesh(polygon, width);
  if (!mesh) return nullptr;
  return std::make_shared<const bloom::Mesh>(std::move(*mesh));
}

// Keeps the bands in step with the erases (index for index), whatever
// else added erase meshes.
void AddErase(Destruction2D& d, std::shared_ptr<const bloom::Mesh> erase,
              std::shared_ptr<const bloom::Mesh> band) {
  d.edgeShadeMeshes.resize(d.eraseMeshes.size());
  d.eraseMeshes.push_back(std::move(erase));
  d.edgeShadeMeshes.push_back(std::move(band));
}

bool HasBands(const Destruction2D& d) {
  return std::any_of(d.edgeShadeMeshes.begin(), d.edgeShadeMeshes.end(),
                     [](const std::shared_ptr<const bloom::Mesh>& band) { return band != nullptr; });
}

// The outline of a world-space polygon relative to origin, on new points
// in double precision (its holes are not erased, so not carried over).
Polygon2D OutlineRelativeTo(const Polygon2D& world, bloom::Vec3 origin) {
  PointList moved;
  moved.reserve(world.points().size());
  for (const Vector2DRef& p : world.points())
    moved.push_back(MakePoint(p->x - static_cast<double>(origin.x), p->y - static_cast<double>(origin.y)));
  return Polygon2D(std::move(moved));
}

// Draws a band placed like the erase meshes with the stamp material. The
// shaded picture covers the target one texel a pixel, so each vertex reads
// it at the target pixel it lands on.
void DrawBand(bloom::RenderContext& context, const bloom::Material& stamp, const bloom::Mesh& band,
              const bloom::Mat4& toWorld, bloom::Vec2 scale, float z) {
  Max2D::SetPass(stamp);
  const bloom::Mat4& drawing = context.matrix();
  const float width = static_cast<float>(context.target().width());
  const float height = static_cast<float>(context.target().height());
  static thread_local std::vector<bloom::DrawVertex> vertices;
  vertices.resize(band.vertices.size());
  for (std::size_t i = 0; i < band.vertices.size(); ++i) {
    const bloom::Vec3& v = band.vertices[i];
    bloom::Vec3 world = toWorld.MultiplyPoint({v.x * scale.x, v.y * scale.y, 0});
    world.z = z;
    const bloom::Vec3 pixel = context.WorldToTarget(drawing.MultiplyPoint(world));
    vertices[i] = {world, {pixel.x / width, pixel.y / height}};
  }
  context.DrawTriangles(std::span<const bloom::DrawVertex>(vertices), std::span<const int>(band.triangles));
}

// The target pixels a mesh drawn like the erase meshes can touch.
PixelBox TargetBox(bloom::RenderContext& context, const bloom::Mesh& mesh, const bloom::Mat4& toWorld,
                   bloom::Vec2 scale, float z) {
  if (mesh.vertices.empty()) return {};
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  for (const bloom::Vec3& v : mesh.vertices) {
    bloom::Vec3 world = toWorld.MultiplyPoint({v.x * scale.x, v.y * scale.y, 0});
    world.z = z;
    const bloom::Vec3 pixel = context.WorldToTarget(world);
    minX = std::min(minX, pixel.x);
    minY = std::min(minY, pixel.y);
    maxX = std::max(maxX, pixel.x);
    maxY = std::max(maxY, pixel.y);
  }
  const int width = context.target().width(), height = context.target().height();
  // Non-finite or far-off vertices are refused by the rasterizer; clamping
  // keeps the box inside the picture either way.
  auto clampTo = [](float value, int limit) {
    if (!std::isfinite(value)) return value > 0 ? limit : 0;
    return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(limit)));
  };
  const int left = clampTo(std::floor(minX) - kChangeMargin, width);
  const int bottom = clampTo(std::floor(minY) - kChangeMargin, height);
  const int right = clampTo(std::ceil(maxX) + kChangeMargin, width);
  const int top = clampTo(std::ceil(maxY) + kChangeMargin, height);
  return {left, bottom, right - left, top - bottom};
}

}  // namespace

void SpriteBuffer::Pass() {
  Destruction2D* d = destructible.get();
  if (!d || !renderCamera) return;
  {
    const InCameraView inCameraView;
    Redraw(*d);
  }
  d->UpdateCollider();
}

void SpriteBuffer::Redraw(Destruction2D& d) {
  if (!d.initialized) {
    Initialize(d);
    return;
  }
  if (d.eraseEvents.empty() && !d.modifiersAdded) return;
  if (d.passHistory().CanDrawOver(d))
    DrawOverOutput(d);
  else
    FullRedraw(d);
  d.eraseEvents.clear();
  d.modifiersAdded = false;
}

void SpriteBuffer::ClearTarget() const {
  const bloom::Camera* camera = renderCamera.get();
  bloom::RenderContext* context = bloom::RenderContext::Current();
  if (camera && context && camera->clearFlags == bloom::CameraClear::Nothing)
    context->target().Clear(bloom::ToRgba8(camera->backgroundColor));
}

void SpriteBuffer::Initialize(Destruction2D& d) {
  ClearTarget();
  if (drawsPicture_) DrawSelf();
  DrawModifiers(d);
  PrepareEdgeShade(d);
  // The other pieces of a split: no cut of this piece's, so no band.
  for (const Polygon2D& polygon : d.erasePolygons)
    if (std::shared_ptr<const bloom::Mesh> mesh = Triangulated(polygon.ToScale({1, 1})))
      AddErase(d, std::move(mesh), nullptr);
  DrawEraseMeshes(d, 0);
  KeepOwnIslands(d);
  SaveRenderTextureToSprite();
  d.passHistory().RecordFullOutput(*d.outputTexture, d.eraseMeshes.size());
  d.initialized = true;
}

void SpriteBuffer::FullRedraw(Destruction2D& d) {
  ClearTarget();
  if (drawsPicture_) DrawSelf();
  DrawModifiers(d);
  PrepareEdgeShade(d);
  MakeNewEraseMeshes(d);
  DrawEraseMeshes(d, 0);
  KeepOwnIslands(d);
  SaveRenderTextureToSprite();
  d.passHistory().RecordFullOutput(*d.outputTexture, d.eraseMeshes.size());
}

void SpriteBuffer::DrawOverOutput(Destruction2D& d) {
  bloom::RenderContext* cameraContext = bloom::RenderContext::Current();
  if (!cameraContext) return;
  const std::size_t first = d.eraseMeshes.size();
  MakeNewEraseMeshes(d);
  Reach reach;
  {
    // The camera's view, drawn straight onto the previous output.
    bloom::RenderContext overOutput(d.outputTexture->mutableSurface(), cameraContext->view());
    bloom::ScopedRenderContext current(overOutput);
    reach = DrawEraseMeshes(d, first);
  }
  // The previous output already kept only the piece's islands; what the new
  // drawing touched is cleared again, as the full redraw clears it.
  if (d.islandMask) d.islandMask->ClearOthers(d.outputTexture->mutableSurface(), reach.touched);
  d.outputTexture->Apply();
  ShowOutputSprite();
  d.passHistory().RecordPartialOutput(*d.outputTexture, d.eraseMeshes.size(), reach.alphaChanged);
}

void SpriteBuffer::KeepOwnIslands(const Destruction2D& d) const {
  bloom::RenderContext* context = bloom::RenderContext::Current();
  if (d.islandMask && context) d.islandMask->ClearOthers(context->target());
}

void SpriteBuffer::DrawModifiers(const Destruction2D& d) const {
  const bloom::Mat4 frame = CameraFrame();
  const bloom::Vec3 object = d.transform().localScale();
  const bloom::Vec3 camera = renderCamera->transform().localScale();
  const float stretch = object.x / object.y;
  const Vector2D scale(object.x, object.y);
  for (const std::shared_ptr<DestructionModifier>& m : d.modifiers) {
    if (!m || !m->material) continue;
    Max2D::DrawImage(frame, *m->material, {m->position.x * camera.x, m->position.y * stretch * camera.y},
                     {m->size.x, stretch * m->size.y}, m->rotation, kModifierDepth, &scale);
  }
}

void SpriteBuffer::PrepareEdgeShade(Destruction2D& d) const {
  bloom::RenderContext* context = bloom::RenderContext::Current();
  if (!context || !(d.edgeShade.enabled() || HasBands(d))) {
    d.edgeShadeStamp = {};
    return;
  }
  EdgeShadeStamp& stamp = d.edgeShadeStamp;
  if (!stamp.material) {
    stamp.material = std::make_shared<bloom::Material>("Krumel2D/ModifierShader");
    stamp.material->mainTexture = std::make_shared<bloom::Texture>();
    stamp.material->mainTexture->filter = bloom::FilterMode::Point;
  }
  bloom::Texture& shaded = *stamp.material->mainTexture;
  ShadePicture(context->target(), d.edgeShade.color, shaded.mutableSurface());
  shaded.Apply();
  stamp.color = d.edgeShade.color;
}

void SpriteBuffer::MakeNewEraseMeshes(Destruction2D& d) const {
  // Straight from world space into the object's frame, without passing
  // through the camera's place: relative to the object, its rotation and
  // scale undone.
  const bloom::Transform& object = d.transform();
  const bloom::Vec3 origin = object.position();
  const float unrotate = -object.eulerZDegrees() * bloom::kDegToRad;
  const bloom::Vec3 scale = object.localScale();
  for (const DestructionEvent& e : d.eraseEvents) {
    Polygon2D p = OutlineRelativeTo(e.polygon, origin);
    p = p.ToRotation(unrotate);
    p = p.ToScale({1 / scale.x, 1 / scale.y});
    std::shared_ptr<const bloom::Mesh> mesh = Triangulated(p);
    if (!mesh) continue;
    AddErase(d, std::move(mesh), d.edgeShade.enabled() ? ShadeBand(p, d.edgeShade.width) : nullptr);
  }
}

SpriteBuffer::Reach SpriteBuffer::DrawEraseMeshes(const Destruction2D& d, std::size_t first) const {
  bloom::RenderContext* context = bloom::RenderContext::Current();
  if (!context) return {};
  const bloom::Mat4 frame = CameraFrame();
  const bloom::Vec3 object = d.transform().localScale();
  // The object's x scale on both axes: the scale the camera sees the picture at.
  const bloom::Vec2 scale(object.x, (object.x / object.y) * object.y);
  const Vector2D meshScale(scale);
  const float z = kEraseDepth;
  const bloom::Material& erase = *GetEraseMaterial();
  const bloom::Material* stamp = d.edgeShadeStamp.material.get();
  Reach reach;
  // Band i, then erase i, in erase order, on both paths: the previous
  // output is what this sequence left after its first meshes, so going on
  // with the rest gives the bytes of drawing it all again. A later band
  // re-colours the transparent pixels of earlier erases (their alpha stays
  // 0), so any other order would give other bytes.
  for (std::size_t i = first; i < d.eraseMeshes.size(); ++i) {
    const bloom::Mesh* band = i < d.edgeShadeMeshes.size() ? d.edgeShadeMeshes[i].get() : nullptr;
    // A band keeps every alpha, so the outlines cannot change under it.
    if (band && stamp) {
      DrawBand(*context, *stamp, *band, frame, scale, z);
      reach.touched = reach.touched.Union(TargetBox(*context, *band, frame, scale, z));
    }
    const bloom::Mesh* mesh = d.eraseMeshes[i].get();
    if (!mesh) continue;
    const PixelBox box = TargetBox(*context, *mesh, frame, scale, z);
    // Each erase takes the slivers it leaves at once, in the same sequence on
    // both paths, so they still give the same bytes.
    const SliverCleanup slivers(context->target(), box);
    Max2D::DrawMesh(erase, mesh, frame, Vector2D(0, 0), z, &meshScale);
    const PixelBox changed = box.Union(slivers.Run(context->target()));
    reach.alphaChanged = reach.alphaChanged.Union(changed);
    reach.touched = reach.touched.Union(changed);
  }
  return reach;
}

}  // namespace game
