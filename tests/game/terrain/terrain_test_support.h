#pragma once
// A small destructible-terrain scene for tests: an engine with physics and a
// headless renderer, pictures made from predicates, destructible objects
// made from them, world-space cut shapes, a real clock the test moves, and
// readers of the output pictures and colliders.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/render/display.h"
#include "engine/render/render_module.h"
#include "engine/render/render_registration.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/terrain_registration.h"

namespace terraintest {

using Solid = std::function<bool(int x, int y)>;

inline std::shared_ptr<bloom::Texture> MakePicture(int width, int height, const Solid& solid) {
  auto texture = std::make_shared<bloom::Texture>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      texture->mutableSurface().set(x, y, solid(x, y) ? bloom::Rgba8{120, 80, 40, 255} : bloom::Rgba8{});
  texture->Apply();
  return texture;
}

inline std::shared_ptr<bloom::Sprite> WholeSprite(std::shared_ptr<bloom::Texture> texture,
                                                  float pixelsPerUnit) {
  const bloom::Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return std::make_shared<bloom::Sprite>(std::move(texture), rect, bloom::Vec2(0.5f, 0.5f), pixelsPerUnit);
}

// The axis-aligned rectangle from (x0, y0) to (x1, y1), counter-clockwise.
inline game::Polygon2D Box(double x0, double y0, double x1, double y1) {
  game::Polygon2D p;
  p.AddPoint(game::MakePoint(x0, y0));
  p.AddPoint(game::MakePoint(x1, y0));
  p.AddPoint(game::MakePoint(x1, y1));
  p.AddPoint(game::MakePoint(x0, y1));
  return p;
}

inline game::Polygon2D Points(const std::vector<bloom::Vec2>& points) {
  game::Polygon2D p;
  for (bloom::Vec2 v : points) p.AddPoint(game::MakePoint(v.x, v.y));
  return p;
}

inline int OpaquePixels(const bloom::Texture& texture, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = texture.width();
  if (y1 < 0) y1 = texture.height();
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) count += texture.GetPixel(x, y).a >= 128;
  return count;
}

// The collider that a pass left on the object (the newest one).
inline bloom::PolygonCollider2D* CurrentCollider(const bloom::GameObject& object) {
  const auto colliders = object.GetComponents<bloom::PolygonCollider2D>();
  return colliders.empty() ? nullptr : colliders.back();
}

class TerrainTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  TerrainTest() {
    bloom::RegisterRenderResources();
    bloom::RegisterRenderComponents();
    bloom::RegisterPhysicsComponents();
    game::RegisterTerrainComponents();
    bloom::Time::SetRealClockForTests([this] { return clock_; });
    engine.AddModule<bloom::PhysicsModule>();
    engine.AddModule<bloom::RenderModule>(bloom::CreateHeadlessDisplay(32, 32));
  }
  ~TerrainTest() override { bloom::Time::SetRealClockForTests({}); }

  bloom::Scene& scene() { return engine.activeScene(); }

  // Frames of 1/60 s of game and real time each.
  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) {
      clock_ += kFrame;
      engine.Frame(kFrame);
    }
  }
  void AdvanceRealTime(double seconds) { clock_ += seconds; }

  // A destructible object showing `picture` at `pixelsPerUnit`, with a
  // polygon collider traced from it (or none) and its Destruction2D.
  game::Destruction2D* Destructible(const std::string& name, const std::shared_ptr<bloom::Texture>& picture,
                                    bloom::Vec2 position = {0, 0}, float pixelsPerUnit = 100,
                                    bool withCollider = true) {
    bloom::GameObject* object = scene().CreateObject(name);
    object->transform().SetPosition({position.x, position.y, 0});
    object->AddComponent<bloom::SpriteRenderer>()->SetSprite(WholeSprite(picture, pixelsPerUnit));
    if (withCollider) object->AddComponent<bloom::PolygonCollider2D>();
    return object->AddComponent<game::Destruction2D>();
  }
  // A solid square picture of `side` pixels.
  static std::shared_ptr<bloom::Texture> SolidPicture(int side) {
    return MakePicture(side, side, [](int, int) { return true; });
  }

  bloom::Engine engine;

 private:
  double clock_ = 100;
};

}  // namespace terraintest

namespace terraintest {

// The first object of that name in the active scene, or null.
inline bloom::GameObject* FindObject(bloom::Scene& scene, const std::string& name) {
  bloom::GameObject* found = nullptr;
  scene.ForEachObject([&](bloom::GameObject& o) {
    if (!found && o.name() == name) found = &o;
  });
  return found;
}

}  // namespace terraintest
