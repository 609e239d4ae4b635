/*
 * Turns emitted positions into target pixels and hands them, with the active pass's state, to the
 * rasterizer. Each change of the drawing matrix refreshes one combined matrix, so a vertex costs a
 * single transform. A pass must be set before drawing, because the draw methods return at once
 * while none is active. The pass colour is multiplied into vertices as they are converted, and
 * triangles wholly outside the depth range are dropped before rasterizing. The current context is
 * kept per thread, and ScopedRenderContext switches it.
 */
#include "engine/render/render_context.h"

#include <cassert>

namespace bloom {
namespace {

thread_local RenderContext* g_current = nullptr;

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

RenderContext::RenderContext(PixelSurface& target, const ViewBox& view) : target_(target), view_(view) {
  // View x in [-halfWidth, halfWidth] spans the target's width, y likewise;
  // depth passes through unchanged.
  const float sx = static_cast<float>(target.width()) / (2.0f * view.halfWidth);
  const float sy = static_cast<float>(target.height()) / (2.0f * view.halfHeight);
  viewToTarget_.at(0, 0) = sx;
  viewToTarget_.at(1, 1) = sy;
  // The offset moves the view's left edge to pixel 0. With a width of 200 and halfWidth 5, sx is
  // 20 and the offset 100, so view x -5 lands on 0 and 5 on 200.
  viewToTarget_.at(0, 3) = view.halfWidth * sx;
  viewToTarget_.at(1, 3) = view.halfHeight * sy;
  UpdateCombined();
}

RenderContext* RenderContext::Current() { return g_current; }

// The rightmost factor applies first: drawing matrix, view, then pixels. Only matrix_ changes
// after construction, so every method that sets it must end by calling this.
void RenderContext::UpdateCombined() { combined_ = viewToTarget_ * view_.worldToView * matrix_; }

void RenderContext::PushMatrix() { stack_.push_back(matrix_); }

void RenderContext::PopMatrix() {
  assert(!stack_.empty() && "PopMatrix without a matching PushMatrix");
  // With asserts compiled out, this keeps back() off an empty stack and leaves the matrix as it
  // was.
  if (stack_.empty()) return;
  matrix_ = stack_.back();
  stack_.pop_back();
  UpdateCombined();
}

void RenderContext::MultMatrix(const Mat4& m) {
  // Multiplying on the right makes m act on positions before the matrices already there, so nested
  // transforms go from outermost to innermost.
  matrix_ = matrix_ * m;
  UpdateCombined();
}

void RenderContext::LoadIdentity() {
  matrix_ = Mat4::Identity();
  UpdateCombined();
}

void RenderContext::ResetMatrix() {
  stack_.clear();
  LoadIdentity();
}

bool RenderContext::SetPass(const Material& material) {
  if (!material.drawsAnything()) {
    ClearPass();
    return false;
  }
  SetPass(material.shader()->op(), material.mainTexture, material.color);
  return true;
}

void RenderContext::SetPass(RasterOp op, std::shared_ptr<const Texture> texture, Color color) {
  passActive_ = true;
  // Holding a share keeps the texture alive while state_ points into it.
  passTexture_ = std::move(texture);
  passColor_ = color;
  state_.op = op;
  // A texture without pixels counts as none, so the pass falls back to plain colour.
  const bool sampled = passTexture_ && !passTexture_->surface().empty();
  state_.texture = sampled ? &passTexture_->surface() : nullptr;
  state_.filter = sampled ? passTexture_->filter : FilterMode::Point;
  state_.wrap = sampled ? passTexture_->wrap : WrapMode::Clamp;
  state_.textureRows = sampled ? &passTexture_->rowOpacity() : nullptr;
  state_.textureVersion = sampled ? passTexture_->version() : 0;
}

void RenderContext::ClearPass() {
  passActive_ = false;
  passTexture_.reset();
  state_.texture = nullptr;
  state_.textureRows = nullptr;
}

Vec3 RenderContext::WorldToTarget(Vec3 world) const {
  return (viewToTarget_ * view_.worldToView).MultiplyPoint(world);
}

RasterVertex RenderContext::ToRaster(const DrawVertex& v, float& depth) const {
  Vec3 p = combined_.MultiplyPoint(v.position);
  depth = p.z;
  return {p.xy(), v.uv, Multiply(v.color, passColor_)};
}

// Corners must all lie beyond the same plane to be hidden. With planes 0 and 1, depths -1, -1 and
// 2 stay visible although no corner is inside.
bool RenderContext::DepthVisible(float a, float b, float c) const {
  const float n = view_.nearPlane, f = view_.farPlane;
  return !((a < n && b < n && c < n) || (a > f && b > f && c > f));
}

void RenderContext::DrawQuad(const std::array<DrawVertex, 4>& corners) {
  if (!passActive_) return;
  std::array<RasterVertex, 4> r;
  std::array<float, 4> d;
  for (int i = 0; i < 4; ++i) r[i] = ToRaster(corners[i], d[i]);
  // A quad is flat in practice: it is kept or left out as a whole.
  const bool visible = DepthVisible(d[0], d[1], d[2]) || DepthVisible(d[0], d[2], d[3]);
  if (visible) RasterizeQuad(target_, state_, r);
}

void RenderContext::DrawTriangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
  if (!passActive_) return;
  float da, db, dc;
  RasterVertex ra = ToRaster(a, da), rb = ToRaster(b, db), rc = ToRaster(c, dc);
  if (DepthVisible(da, db, dc)) RasterizeTriangle(target_, state_, ra, rb, rc);
}

void RenderContext::DrawTriangles(std::span<const DrawVertex> vertices, std::span<const int> indices) {
  if (!passActive_) return;
  scratchVertices_.resize(vertices.size());
  scratchDepths_.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) scratchVertices_[i] = ToRaster(vertices[i], scratchDepths_[i]);
  // Depth is checked per triangle only when some vertex lies outside the range.
  bool allInside = true;
  for (float d : scratchDepths_) allInside = allInside && d >= view_.nearPlane && d <= view_.farPlane;
  if (allInside) {
    RasterizeTriangles(target_, state_, scratchVertices_, indices);
    return;
  }
  scratchIndices_.clear();
  const int count = static_cast<int>(vertices.size());
  // One or two indices left over at the end are ignored: 7 indices give two triangles.
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
    const bool inRange = a >= 0 && a < count && b >= 0 && b < count && c >= 0 && c < count;
    // Out-of-range indices go on to the rasterizer, which reports them.
    if (inRange && !DepthVisible(scratchDepths_[a], scratchDepths_[b], scratchDepths_[c])) continue;
    scratchIndices_.insert(scratchIndices_.end(), {a, b, c});
  }
  RasterizeTriangles(target_, state_, scratchVertices_, scratchIndices_);
}

void RenderContext::DrawTriangles(std::span<const Vec3> positions, std::span<const int> indices,
                                  Color color) {
  if (!passActive_) return;
  scratchDraw_.resize(positions.size());
  // scratchDraw_ is separate from the buffers the other overload refills, so its span stays valid
  // during that call.
  for (size_t i = 0; i < positions.size(); ++i) scratchDraw_[i] = {positions[i], {}, color};
  DrawTriangles(std::span<const DrawVertex>(scratchDraw_), indices);
}

ScopedRenderContext::ScopedRenderContext(RenderContext& context) : context_(context) {
  // The outer context is remembered inside the one being entered, so scopes must end in reverse
  // order and a context can be in only one scope at a time.
  context_.previous_ = g_current;
  g_current = &context_;
}

ScopedRenderContext::~ScopedRenderContext() { g_current = context_.previous_; }

}  // namespace bloom
