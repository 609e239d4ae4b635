/*
 * Draws the mesh of the object's MeshFilter with this renderer's material. GetWorldBounds gives
 * the world box of the vertices, or false when there is nothing to draw; Draw sets the pass, then
 * the object's matrix, then sends the triangles.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/render_context.h"

namespace bloom {
namespace {

// A missing filter, a missing mesh and a mesh without triangles all give nullptr, so callers need
// one test.
const Mesh* MeshOf(const Component& c) {
  const MeshFilter* filter = c.gameObject().GetComponent<MeshFilter>();
  return filter && filter->mesh && !filter->mesh->triangles.empty() ? filter->mesh.get() : nullptr;
}

}  // namespace

bool MeshRenderer::GetWorldBounds(Bounds& out) const {
  const Mesh* mesh = MeshOf(*this);
  if (!mesh || !material || !material->drawsAnything()) return false;
  // Starts inside out, so the first vertex sets both ends.
  Bounds local{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
  for (const Vec3& v : mesh->vertices) {
    local.min = {std::min(local.min.x, v.x), std::min(local.min.y, v.y), std::min(local.min.z, v.z)};
    local.max = {std::max(local.max.x, v.x), std::max(local.max.y, v.y), std::max(local.max.z, v.z)};
  }
  if (mesh->vertices.empty()) return false;
  out = TransformBounds(transform().localToWorldMatrix(), local);
  return true;
}

void MeshRenderer::Draw(RenderContext& context) {
  const Mesh* mesh = MeshOf(*this);
  if (!mesh || !material || !context.SetPass(*material)) return;
  // Unless there is one coordinate per vertex, every vertex gets a zero uv.
  const bool hasUv = mesh->uv.size() == mesh->vertices.size();
  // The buffer is a member, so its memory is reused from draw to draw.
  vertices_.resize(mesh->vertices.size());
  for (size_t i = 0; i < vertices_.size(); ++i)
    vertices_[i] = {mesh->vertices[i], hasUv ? mesh->uv[i] : Vec2{}, Color::White()};
  context.MultMatrix(transform().localToWorldMatrix());
  context.DrawTriangles(std::span<const DrawVertex>(vertices_), mesh->triangles);
}

void MeshRenderer::Reflect(Reflector& r) {
  r("material", material);
  Renderer::Reflect(r);
}

}  // namespace bloom
