#pragma once
// Immediate drawing into the target of the camera that is rendering: a
// drawing matrix with a stack, the active pass (a material's pixel operation,
// texture and colour) and quads and triangles emitted at a depth.
//
// Vertex positions go through the drawing matrix into world space (it starts
// as the identity), then through the camera's view into target pixels. A
// triangle lying wholly nearer than the near plane or beyond the far plane is
// left out; the rest are drawn in the order they are emitted (2D drawing
// neither tests nor writes depth).

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/raster.h"
#include "engine/render/texture.h"

namespace bloom {

struct DrawVertex {
  Vec3 position{};
  Vec2 uv{};
  Color color = Color::White();
};

// The camera's view of the target: world space to view space (x right, y up,
// z along the view), and the view box seen.
struct ViewBox {
  Mat4 worldToView;
  float halfWidth = 1, halfHeight = 1;
  float nearPlane = 0, farPlane = 1;
};

class RenderContext {
 public:
  RenderContext(PixelSurface& target, const ViewBox& view);
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  // The context of the camera rendering now (also during its after-render
  // hooks), or nullptr outside a camera's render.
  static RenderContext* Current();

  PixelSurface& target() { return target_; }
  const ViewBox& view() const { return view_; }

  // The drawing matrix maps emitted positions to world space.
  const Mat4& matrix() const { return matrix_; }
  void PushMatrix();
  void PopMatrix();  // an unmatched pop is a programmer error
  void MultMatrix(const Mat4& m);
  void LoadIdentity();
  // Empties the stack and sets the identity (cameras do this between renderers).
  void ResetMatrix();

  // Activates the material's pass. False, and later drawing emits nothing
  // until the next pass, for a material that draws nothing.
  bool SetPass(const Material& material);
  // A pass without a material object (renderers that draw their own texture).
  void SetPass(RasterOp op, std::shared_ptr<const Texture> texture, Color color = Color::White());
  // Draws nothing until the next pass.
  void ClearPass();

  void DrawQuad(const std::array<DrawVertex, 4>& corners);  // triangles (0, 1, 2), (0, 2, 3)
  void DrawTriangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c);
  void DrawTriangles(std::span<const DrawVertex> vertices, std::span<const int> indices);
  // Positions only (texture coordinate 0, white): erase shapes and other
  // untextured meshes, without building DrawVertex lists.
  void DrawTriangles(std::span<const Vec3> positions, std::span<const int> indices,
                     Color color = Color::White());

  // World point to target pixels (y up), and its depth along the view.
  Vec3 WorldToTarget(Vec3 world) const;

 private:
  friend class ScopedRenderContext;
  void UpdateCombined();
  RasterVertex ToRaster(const DrawVertex& v, float& depth) const;
  bool DepthVisible(float a, float b, float c) const;

  PixelSurface& target_;
  ViewBox view_;
  Mat4 viewToTarget_;
  Mat4 matrix_;
  Mat4 combined_;  // drawing matrix to (target pixels, depth)
  std::vector<Mat4> stack_;
  bool passActive_ = false;
  RasterState state_;
  Color passColor_ = Color::White();
  std::shared_ptr<const Texture> passTexture_;
  std::vector<DrawVertex> scratchDraw_;
  std::vector<RasterVertex> scratchVertices_;
  std::vector<int> scratchIndices_;
  std::vector<float> scratchDepths_;
  RenderContext* previous_ = nullptr;
};

// Makes a context current for its life (nesting restores the previous one).
class ScopedRenderContext {
 public:
  explicit ScopedRenderContext(RenderContext& context);
  ~ScopedRenderContext();
  ScopedRenderContext(const ScopedRenderContext&) = delete;
  ScopedRenderContext& operator=(const ScopedRenderContext&) = delete;

 private:
  RenderContext& context_;
};

}  // namespace bloom
