/*
 * Draws the outline of the object's spline controller as a filled, textured polygon with an
 * optional textured strip along its sides. Geometry is built in local space on demand and reused
 * until a key made of its inputs changes; both the bounds and the drawing go through that check.
 * The object's matrix and the colour are applied afterwards, so moving or tinting the object
 * rebuilds nothing. Textures that do not repeat are tiled through private copies.
 */
#include "engine/render/spline_shape_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/polygon_fill.h"
#include "engine/render/spline_shape.h"

namespace bloom {
namespace {

// A corner's edge strip is widened to keep its height, up to this factor.
constexpr float kMaxMiter = 2;

Vec2 Normalized(Vec2 v) {
  const float length = v.Length();
  return length > 0 ? v / length : Vec2{};
}

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Outward normal of the side from a to b of a counter-clockwise outline.
Vec2 OutwardNormal(Vec2 a, Vec2 b) { return Normalized({b.y - a.y, a.x - b.x}); }

// The direction and length a strip vertex is pushed by, between the sides
// with normals n1 and n2.
Vec2 Miter(Vec2 n1, Vec2 n2) {
  // The unit bisector is stretched by 1 / cos of half the turn, which keeps the strip's height on
  // both sides. Normals (1, 0) and (0, 1) give the push (1, 1). Turns above 120 degrees reach the
  // limit, and the inner max also avoids dividing by zero.
  const Vec2 m = Normalized(n1 + n2);
  // Opposite normals have no bisector, as where the outline doubles back on itself.
  if (m == Vec2{}) return n1;
  return m * std::min(1 / std::max(Dot(m, n1), 1 / kMaxMiter), kMaxMiter);
}

// `offset` is the share of the height that lies outside the outline. `texelsAlong` is a length in
// local units, the distance over which the texture's width is used once.
struct EdgeStyle {
  float height, offset, texelsAlong, vLow, vHigh;
};

// One strip along sides first .. first + count - 1 (indices wrap).
void AddEdgeRun(const std::vector<Vec2>& outline, const std::vector<Vec2>& normals, std::size_t first,
                std::size_t count, bool closed, const EdgeStyle& style, SplineShapeRenderer::Geometry& g) {
  const std::size_t n = outline.size();
  // Earlier runs may already be in the buffer, so this run's indices start after them.
  const int base = static_cast<int>(g.edge.size());
  float along = 0;
  // `count` sides need count + 1 vertex pairs. A closed run repeats its first vertex at the end,
  // since that place needs u = 0 and also the u of the full length.
  for (std::size_t j = 0; j <= count; ++j) {
    const std::size_t vertex = (first + j) % n;
    // Normal i belongs to the side from vertex i to i + 1, so the side arriving at a vertex has
    // the index before it.
    const Vec2 before = normals[(first + j + n - 1) % n], after = normals[vertex];
    Vec2 push;
    // The ends of an open run follow their one edged side and are cut off square to it.
    if (closed || (j > 0 && j < count))
      push = Miter(before, after);
    else
      push = j == 0 ? after : before;
    if (j > 0) along += (outline[vertex] - outline[(vertex + n - 1) % n]).Length();
    const Vec2 p = outline[vertex];
    const float u = along / style.texelsAlong;
    // With height 1 and offset 0.25, the inner vertex lies 0.75 inside the outline and the outer
    // one 0.25 outside.
    g.edge.push_back({Vec3(p - push * (style.height * (1 - style.offset))), {u, style.vLow}});
    g.edge.push_back({Vec3(p + push * (style.height * style.offset)), {u, style.vHigh}});
  }
  for (int j = 0; j < static_cast<int>(count); ++j) {
    // Pairs are interleaved: even places from `base` are inner vertices, odd ones outer.
    const int inner = base + 2 * j, outer = inner + 1;
    g.edgeTriangles.insert(g.edgeTriangles.end(), {inner, inner + 2, outer + 2, inner, outer + 2, outer});
  }
}

void AddEdges(const std::vector<Vec2>& outline, bool upOnly, float upAngle, const EdgeStyle& style,
              SplineShapeRenderer::Geometry& g) {
  const std::size_t n = outline.size();
  std::vector<Vec2> normals(n);
  std::vector<bool> edged(n);
  // The y of a unit normal is the cosine of its angle from straight up, so 45 degrees asks for a y
  // of at least about 0.707.
  const float minUp = std::cos(std::clamp(upAngle, 0.0f, 180.0f) * kDegToRad);
  for (std::size_t i = 0; i < n; ++i) {
    normals[i] = OutwardNormal(outline[i], outline[(i + 1) % n]);
    edged[i] = !upOnly || normals[i].y >= minUp;
  }
  // With every side edged, no side follows one without an edge, and the search below would find no
  // start.
  if (std::all_of(edged.begin(), edged.end(), [](bool e) { return e; })) {
    AddEdgeRun(outline, normals, 0, n, true, style, g);
    return;
  }
  // Runs start where an edged side follows one without an edge.
  for (std::size_t start = 0; start < n; ++start) {
    // Looking back with wrap-around joins a run that crosses index 0: if only sides n - 1 and 0
    // are edged, one run of two starts at n - 1.
    if (!edged[start] || edged[(start + n - 1) % n]) continue;
    std::size_t count = 0;
    while (count < n && edged[(start + count) % n]) ++count;
    AddEdgeRun(outline, normals, start, count, false, style, g);
  }
}

void GrowBounds(Bounds& b, Vec3 p) {
  b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
  b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
}

}  // namespace

// Must hold every input that CurrentGeometry reads, or a change to it leaves the old mesh in use.
// Texture sizes are kept beside the pointers because the UVs depend on them. Asking for the
// outline version also brings the outline up to date.
SplineShapeRenderer::Key SplineShapeRenderer::CurrentKey() const {
  Key key;
  const auto* controller = gameObject().GetComponent<SplineShapeController>();
  key.controller = controller;
  key.outlineVersion = controller ? controller->outlineVersion() : 0;
  key.fill = fillTexture.get();
  key.edge = edgeTexture.get();
  if (fillTexture) key.fillWidth = fillTexture->width(), key.fillHeight = fillTexture->height();
  if (edgeTexture) key.edgeWidth = edgeTexture->width(), key.edgeHeightPixels = edgeTexture->height();
  key.fillPixelsPerUnit = fillPixelsPerUnit;
  key.edgeHeight = edgeHeight;
  key.edgeOffset = edgeOffset;
  key.upAngle = upAngle;
  key.upOnly = edgesFacingUpOnly;
  return key;
}

const SplineShapeRenderer::Geometry* SplineShapeRenderer::CurrentGeometry() const {
  const auto* controller = gameObject().GetComponent<SplineShapeController>();
  if (!controller) return nullptr;
  const Key key = CurrentKey();
  if (!built_ || !(key == builtKey_)) {
    builtKey_ = key;
    built_ = true;
    // Cleared before the size check, so an outline that has become too small leaves nothing of the
    // old mesh.
    geometry_ = {};
    const std::vector<Vec2>& outline = controller->Outline();
    if (outline.size() >= 3) {
      const bool tiled = fillTexture && key.fillWidth > 0 && key.fillHeight > 0 && fillPixelsPerUnit > 0;
      PolygonFillMesh fill = FillPolygon(outline);
      for (const Vec2& p : fill.points) {
        // Taken from the local position, so the pattern moves with the object. At 100 pixels per
        // unit, a texture 256 wide repeats every 2.56 units.
        const Vec2 uv = tiled ? Vec2(p.x * fillPixelsPerUnit / static_cast<float>(key.fillWidth),
                                     p.y * fillPixelsPerUnit / static_cast<float>(key.fillHeight))
                              : Vec2{};
        geometry_.fill.push_back({Vec3(p), uv});
      }
      geometry_.fillTriangles = std::move(fill.triangles);
      if (edgeTexture && key.edgeWidth > 0 && key.edgeHeightPixels > 0 && edgeHeight > 0 &&
          std::isfinite(edgeHeight)) {
        // V stays half a texel inside the texture, so that filtering with repeat does not mix its
        // top and bottom rows. For 64 rows it runs from about 0.008 to 0.992. A 256 x 64 texture
        // on an edge 0.5 high repeats every 2 units.
        const float texels = static_cast<float>(key.edgeHeightPixels);
        const EdgeStyle style{edgeHeight, std::clamp(edgeOffset, 0.0f, 1.0f),
                              edgeHeight * static_cast<float>(key.edgeWidth) / texels, 0.5f / texels,
                              1 - 0.5f / texels};
        AddEdges(outline, edgesFacingUpOnly, upAngle, style, geometry_);
      }
      // Starts inside out, so the first vertex sets both corners.
      Bounds b{{1e30f, 1e30f, 0}, {-1e30f, -1e30f, 0}};
      for (const DrawVertex& v : geometry_.fill) GrowBounds(b, v.position);
      for (const DrawVertex& v : geometry_.edge) GrowBounds(b, v.position);
      geometry_.localBounds = b;
    }
  }
  // Without fill triangles nothing is drawn, edges included.
  return geometry_.fillTriangles.empty() ? nullptr : &geometry_;
}

bool SplineShapeRenderer::GetWorldBounds(Bounds& out) const {
  const Geometry* g = CurrentGeometry();
  if (!g) return false;
  out = TransformBounds(transform().localToWorldMatrix(), g->localBounds);
  return true;
}

// The caller passes in the copy and the record of its source, so fill and edge each keep their
// own.
std::shared_ptr<const Texture> SplineShapeRenderer::Repeating(const std::shared_ptr<Texture>& source,
                                                              std::shared_ptr<Texture>& copy,
                                                              std::uint64_t& copiedVersion,
                                                              const Texture*& copiedFrom) {
  if (!source || source->surface().empty()) return nullptr;
  if (source->wrap == WrapMode::Repeat) return source;
  // The shared picture keeps its own wrap; this renderer tiles a copy.
  if (!copy || copiedFrom != source.get() || copiedVersion != source->version()) {
    copy = std::make_shared<Texture>(source->surface());
    copy->wrap = WrapMode::Repeat;
    copiedFrom = source.get();
    copiedVersion = source->version();
  }
  // Set on each call, so a new filter reaches an existing copy without copying the picture again.
  copy->filter = source->filter;
  return copy;
}

void SplineShapeRenderer::Draw(RenderContext& context) {
  const Geometry* g = CurrentGeometry();
  if (!g) return;
  context.MultMatrix(transform().localToWorldMatrix());
  // The fill goes first, because the edge strip is blended over it.
  context.SetPass(RasterOp::AlphaBlend, Repeating(fillTexture, fillRepeat_, fillVersion_, fillFrom_), color);
  context.DrawTriangles(std::span<const DrawVertex>(g->fill), g->fillTriangles);
  if (!g->edgeTriangles.empty()) {
    context.SetPass(RasterOp::AlphaBlend, Repeating(edgeTexture, edgeRepeat_, edgeVersion_, edgeFrom_),
                    color);
    context.DrawTriangles(std::span<const DrawVertex>(g->edge), g->edgeTriangles);
  }
}

// Only settings are listed; the mesh, its key and the tiled copies are derived from them.
void SplineShapeRenderer::Reflect(Reflector& r) {
  r("fillTexture", fillTexture);
  r("fillPixelsPerUnit", fillPixelsPerUnit);
  r("edgeTexture", edgeTexture);
  r("edgeHeight", edgeHeight);
  r("edgeOffset", edgeOffset);
  r("edgesFacingUpOnly", edgesFacingUpOnly);
  r("upAngle", upAngle);
  r("color", color);
  Renderer::Reflect(r);
}

}  // namespace bloom
