/*
 * Draws quads and meshes through the current render context, doing nothing when there is none. The
 * transform overloads only fetch the matrix and pass on to the matrix overloads, which hold the
 * drawing code. Each of those opens a MatrixScope before it changes any drawing state, then
 * activates the material and submits its vertices. SetPass shares its record of the last material
 * and colour with all callers through the static members of the class.
 */
#include "game/terrain/geometry/max2d.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/render_context.h"

namespace game {
namespace {

// Saves the drawing matrix and restores it when the drawing call ends.
class MatrixScope {
 public:
  explicit MatrixScope(bloom::RenderContext& context) : context_(context) { context_.PushMatrix(); }
  ~MatrixScope() { context_.PopMatrix(); }
  // A copy would pop the matrix a second time and unbalance the stack.
  MatrixScope(const MatrixScope&) = delete;
  MatrixScope& operator=(const MatrixScope&) = delete;

 private:
  bloom::RenderContext& context_;
};

// Alpha is left out, so a change of alpha alone does not make SetPass activate the material again.
bool SameRgb(const bloom::Color& a, const bloom::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

bloom::DrawVertex Corner(float x, float y, float z, float u, float v) { return {{x, y, z}, {u, v}}; }

}  // namespace

void Max2D::SetPass(const bloom::Material& material) {
  bloom::RenderContext* context = bloom::RenderContext::Current();
  if (!context) return;
  // The material is compared by address; the skip applies only while batching is on.
  if (optimizeSetPassCalls && setPassMaterial == &material && SameRgb(setColor, setPassColor)) return;
  setPassColor = setColor;
  context->SetPass(material);
  setPassMaterial = &material;
}

void Max2D::DrawImage(const bloom::Transform& transform, const bloom::Material& material, const Vector2D& pos,
                      const Vector2D& size, float z) {
  DrawImage(transform.localToWorldMatrix(), material, pos, size, z);
}

void Max2D::DrawImage(const bloom::Transform& transform, const bloom::Material& material, bloom::Vec2 pos,
                      bloom::Vec2 size, float rot, float z, const Vector2D* scale) {
  DrawImage(transform.localToWorldMatrix(), material, pos, size, rot, z, scale);
}

void Max2D::DrawMesh(const bloom::Material& material, const bloom::Mesh* mesh,
                     const bloom::Transform& transform, const Vector2D& offset, float z,
                     const Vector2D* scale) {
  // Tested before the matrix is fetched, to spare that work when nothing would be drawn; the
  // matrix overload tests again for those who call it directly.
  if (!mesh || !bloom::RenderContext::Current()) return;
  DrawMesh(material, mesh, transform.localToWorldMatrix(), offset, z, scale);
}

void Max2D::DrawImage(const bloom::Mat4& localToWorld, const bloom::Material& material, const Vector2D& pos,
                      const Vector2D& size, float z) {
  bloom::RenderContext* current = bloom::RenderContext::Current();
  if (!current) return;
  bloom::RenderContext& context = *current;
  MatrixScope scope(context);
  context.MultMatrix(localToWorld);
  SetPass(material);
  // size reaches out from pos both ways: pos (5, 5) with size (2, 1) spans (3, 4) to (7, 6).
  const float left = static_cast<float>(pos.x - size.x), right = static_cast<float>(pos.x + size.x);
  const float bottom = static_cast<float>(pos.y - size.y), top = static_cast<float>(pos.y + size.y);
  context.DrawQuad({Corner(left, bottom, z, 0, 0), Corner(left, top, z, 0, 1), Corner(right, top, z, 1, 1),
                    Corner(right, bottom, z, 1, 0)});
}

void Max2D::DrawImage(const bloom::Mat4& localToWorld, const bloom::Material& material, bloom::Vec2 pos,
                      bloom::Vec2 size, float rot, float z, const Vector2D* scale) {
  bloom::RenderContext* current = bloom::RenderContext::Current();
  if (!current) return;
  bloom::RenderContext& context = *current;
  MatrixScope scope(context);
  context.MultMatrix(localToWorld);
  context.SetPass(material);
  const bloom::Vec2 stretch = scale ? scale->ToVec2() : bloom::Vec2(1, 1);
  // The corners are found in polar form: half is the angle of the quad's diagonal above its x axis
  // and radius is half the diagonal's length. Turning the quad then only adds to the angle.
  const float half = std::atan2(size.y, size.x);
  const float radius = std::sqrt(size.x * size.x + size.y * size.y);
  // The added half turn makes turn + half the bottom left corner, which takes texture coordinate
  // (0, 0). With size (1, 1) and rot 0 it is 225 degrees at radius 1.41, that is (-1, -1) from the
  // centre.
  const float turn = rot * bloom::kDegToRad + bloom::kPi;
  const bloom::Vec2 centre(pos.x * stretch.x, pos.y * stretch.y);
  auto corner = [&](float angle, float u, float v) {
    // The stretch acts on the axes after the rotation, so an uneven scale skews a turned quad
    // instead of lengthening its sides.
    return Corner(centre.x + radius * stretch.x * std::cos(angle),
                  centre.y + radius * stretch.y * std::sin(angle), z, u, v);
  };
  context.DrawQuad({corner(turn + half, 0, 0), corner(turn - half, 0, 1),
                    corner(turn + half + bloom::kPi, 1, 1), corner(turn + bloom::kPi - half, 1, 0)});
}

void Max2D::DrawMesh(const bloom::Material& material, const bloom::Mesh* mesh,
                     const bloom::Mat4& localToWorld, const Vector2D& offset, float z,
                     const Vector2D* scale) {
  bloom::RenderContext* current = bloom::RenderContext::Current();
  if (!mesh || !current) return;
  bloom::RenderContext& context = *current;
  MatrixScope scope(context);
  SetPass(material);
  const bloom::Vec2 stretch = scale ? scale->ToVec2() : bloom::Vec2(1, 1);
  const bloom::Mat4& toWorld = localToWorld;
  const float offsetX = static_cast<float>(offset.x), offsetY = static_cast<float>(offset.y);
  // Kept between calls to reuse its memory, one per thread so that threads do not overwrite each
  // other's vertices. The next call on the same thread replaces the contents.
  static thread_local std::vector<bloom::Vec3> positions;
  positions.resize(mesh->vertices.size());
  for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
    const bloom::Vec3& v = mesh->vertices[i];
    // The vertices are mapped here and not by the drawing matrix, so offset is in world units,
    // untouched by the transform's rotation or scale. The mesh's own depth is dropped, and z
    // replaces whatever depth the mapping gives.
    const bloom::Vec3 world = toWorld.MultiplyPoint({v.x * stretch.x, v.y * stretch.y, 0});
    positions[i] = {world.x + offsetX, world.y + offsetY, z};
  }
  // Positions stay in the order of the mesh's vertices, which lets its triangle indices be used
  // unchanged.
  context.DrawTriangles(std::span<const bloom::Vec3>(positions), std::span<const int>(mesh->triangles));
}

}  // namespace game
