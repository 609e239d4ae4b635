/*
 * Measures frame time and draws debugging aids over the frame with plain coloured quads. Update
 * keeps a smoothed frame time whether or not the overlay is visible; DrawOverlay reads it and
 * draws the grid, the collider outlines and then the text panel. World positions go through the
 * main camera to screen pixels first, so without a camera only the frame time and the water count
 * appear. Text and lines both end up as quads under the single pass set at the top of DrawOverlay.
 */
#include "game/play/debug_overlay.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/liquid/liquid_particle.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/render/screen.h"

namespace game {
namespace {

using bloom::Color;
using bloom::DrawVertex;
using bloom::RasterOp;
using bloom::Vec2;
using bloom::Vec3;

// A 3x5 pixel font for the few characters the overlay writes; each row is
// three bits, the top row first.
struct Glyph {
  char c;
  // The highest of the three bits is the left column: 4 is left, 2 middle, 1 right. The rows 7, 1,
  // 1, 1, 1 of '7' are a full bar above a right-hand stem.
  unsigned char rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'.', {0, 0, 0, 0, 2}}, {'M', {5, 7, 7, 5, 5}},
    {'S', {7, 4, 7, 1, 7}}, {'W', {5, 5, 5, 7, 5}}, {'A', {2, 5, 7, 5, 5}}, {'T', {7, 2, 2, 2, 2}},
    {'E', {7, 4, 6, 4, 7}}, {'R', {6, 5, 6, 5, 5}}, {':', {0, 2, 0, 2, 0}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'-', {0, 0, 7, 0, 0}}, {',', {0, 0, 0, 2, 4}},
};

// (x, y) is the lower-left corner, as y grows upwards on the screen.
void FillRect(bloom::RenderContext& ctx, float x, float y, float w, float h, Color c) {
  std::array<DrawVertex, 4> q{DrawVertex{{x, y, 0}, {}, c}, DrawVertex{{x, y + h, 0}, {}, c},
                              DrawVertex{{x + w, y + h, 0}, {}, c}, DrawVertex{{x + w, y, 0}, {}, c}};
  ctx.DrawQuad(q);
}

// Writes text with its top-left corner at (x, y), `scale` pixels a font pixel.
void DrawText(bloom::RenderContext& ctx, const std::string& text, float x, float y, float scale, Color c) {
  for (char ch : text) {
    for (const Glyph& g : kGlyphs) {
      if (g.c != ch) continue;
      // Rows count downwards from y, hence row + 1: the top row's square has its lower edge one
      // font pixel below y.
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (g.rows[row] & (4 >> col))
            FillRect(ctx, x + col * scale, y - (row + 1) * scale, scale, scale, c);
    }
    // Three columns plus one of spacing, so 12 pixels at scale 3. A character without a glyph,
    // such as the space, draws nothing but still advances.
    x += 4 * scale;
  }
}

void DrawLine(bloom::RenderContext& ctx, Vec2 a, Vec2 b, float width, Color c) {
  Vec2 d = b - a;
  float len = d.Length();
  // A zero-length line has no direction, and the division below would be by zero.
  if (len <= 0) return;
  // The perpendicular of d scaled to half the width, so the quad reaches equally far to both sides
  // of the line.
  Vec2 n = Vec2(-d.y, d.x) * (width * 0.5f / len);
  std::array<DrawVertex, 4> q{
      DrawVertex{{a.x - n.x, a.y - n.y, 0}, {}, c}, DrawVertex{{a.x + n.x, a.y + n.y, 0}, {}, c},
      DrawVertex{{b.x + n.x, b.y + n.y, 0}, {}, c}, DrawVertex{{b.x - n.x, b.y - n.y, 0}, {}, c}};
  ctx.DrawQuad(q);
}

// Lines one world unit apart over the camera's view, the axes brighter: the
// grid level sources are written in.
void DrawWorldGrid(bloom::RenderContext& ctx, const bloom::Camera& cam) {
  const Vec3 low = cam.ScreenToWorldPoint({0, 0, 0});
  const Vec3 high = cam.ScreenToWorldPoint(
      {static_cast<float>(bloom::Screen::width()), static_cast<float>(bloom::Screen::height()), 0});
  const Color line{1, 1, 1, 0.18f}, axis{1, 1, 1, 0.45f};
  // Starts at the first whole unit inside the view: from -3.4 to 3.4 the lines run from -3 to 3.
  // The values stay whole numbers, which is why the exact comparison with 0 finds the axis.
  for (float x = std::ceil(low.x); x <= high.x; x += 1) {
    const Vec3 a = cam.WorldToScreenPoint({x, low.y, 0}), b = cam.WorldToScreenPoint({x, high.y, 0});
    DrawLine(ctx, a.xy(), b.xy(), 1.0f, x == 0 ? axis : line);
  }
  for (float y = std::ceil(low.y); y <= high.y; y += 1) {
    const Vec3 a = cam.WorldToScreenPoint({low.x, y, 0}), b = cam.WorldToScreenPoint({high.x, y, 0});
    DrawLine(ctx, a.xy(), b.xy(), 1.0f, y == 0 ? axis : line);
  }
}

}  // namespace

void DebugOverlay::Awake() { overlayOrder = 1000; }

void DebugOverlay::Update() {
  double now = bloom::Time::realtimeSinceStartup();
  // The initial -1 means there is no earlier frame to measure from, so the first update only
  // stores the time.
  if (lastRealTime_ >= 0) {
    float ms = static_cast<float>((now - lastRealTime_) * 1000.0);
    // A smoothed value of 0 counts as no sample yet and takes the new one whole. After that each
    // frame weighs a tenth: 16 ms followed by a 26 ms frame gives 17.
    smoothedFrameMs_ = smoothedFrameMs_ == 0 ? ms : smoothedFrameMs_ * 0.9f + ms * 0.1f;
  }
  lastRealTime_ = now;
}

void DebugOverlay::DrawOverlay(bloom::RenderContext& ctx) {
  if (!visible) return;
  ctx.SetPass(RasterOp::AlphaBlend, nullptr, Color::White());
  const Color outline{1.0f, 0.9f, 0.1f, 0.9f};
  bloom::Engine& engine = bloom::Engine::Current();
  bloom::Camera* cam = bloom::Camera::main();
  if (cam) DrawWorldGrid(ctx, *cam);
  if (cam) {
    for (bloom::GameObject* figure : engine.FindObjectsWithTag("LevelFigure")) {
      std::vector<bloom::PolygonCollider2D*> colliders;
      figure->CollectInChildren(colliders, false);
      for (bloom::PolygonCollider2D* collider : colliders) {
        const bloom::Transform& t = collider->transform();
        for (const auto& path : collider->paths()) {
          for (size_t i = 0; i < path.size(); ++i) {
            // The offset belongs to the collider's local space, so it is added before the
            // transform. The modulo joins the last point to the first and closes the outline; an
            // empty path never reaches it.
            Vec2 pa = path[i] + collider->offset(), pb = path[(i + 1) % path.size()] + collider->offset();
            Vec3 a = cam->WorldToScreenPoint(t.TransformPoint({pa.x, pa.y, 0}));
            Vec3 b = cam->WorldToScreenPoint(t.TransformPoint({pb.x, pb.y, 0}));
            DrawLine(ctx, a.xy(), b.xy(), 2.0f, outline);
          }
        }
      }
    }
  }
  size_t water = bloom::LiquidParticle::EnabledIn(engine.activeScene()).size();
  char line[64];
  std::snprintf(line, sizeof line, "%.1f MS", static_cast<double>(smoothedFrameMs_));
  float top = static_cast<float>(bloom::Screen::height()) - 8;
  // The panel holds three rows of text, each 15 pixels high and starting 20 pixels below the one
  // before. The third stays blank without a camera.
  FillRect(ctx, 4, top - 64, 190, 64, {0, 0, 0, 0.55f});
  DrawText(ctx, line, 10, top - 4, 3, Color::White());
  DrawText(ctx, "WATER:" + std::to_string(water), 10, top - 24, 3, Color::White());
  if (cam) {
    // The pointer in world units, as a level source or a stroke names it.
    const Vec2 screen = bloom::CurrentInput().mousePosition();
    const Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    std::snprintf(line, sizeof line, "XY:%.2f,%.2f", static_cast<double>(world.x),
                  static_cast<double>(world.y));
    DrawText(ctx, line, 10, top - 44, 3, Color::White());
  }
}

void DebugOverlay::Reflect(bloom::Reflector& r) {
  r("visible", visible);
  r("overlayOrder", overlayOrder);
}

}  // namespace game
