#pragma once
// Small helpers shared by the render tests: an engine with a headless render
// module, solid pictures and sprites, and pixel probes.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace bloom::rendertest {

inline std::shared_ptr<Texture> SolidTexture(int width, int height, Rgba8 colour) {
  auto t = std::make_shared<Texture>(PixelSurface(width, height, colour));
  t->filter = FilterMode::Point;
  return t;
}

// A sprite of width x height pixels of one colour, 100 pixels per unit, pivot at the centre.
inline std::shared_ptr<Sprite> SolidSprite(int width, int height, Rgba8 colour, float pixelsPerUnit = 100) {
  auto texture = SolidTexture(width, height, colour);
  return std::make_shared<Sprite>(texture, Rect{0, 0, float(width), float(height)}, Vec2{0.5f, 0.5f},
                                  pixelsPerUnit);
}

class RenderScene : public ::testing::Test {
 protected:
  RenderScene() : module_(engine_.AddModule<RenderModule>(CreateHeadlessDisplay(64, 64))) {}

  GameObject* AddSprite(const char* name, Vec3 position, std::shared_ptr<Sprite> sprite) {
    GameObject* o = engine_.activeScene().CreateObject(name);
    o->transform().SetPosition(position);
    o->AddComponent<SpriteRenderer>()->SetSprite(std::move(sprite));
    return o;
  }

  // A camera at `position` with a render texture target of width x height pixels.
  Camera* AddTargetCamera(const char* name, Vec3 position, float size, int width, int height) {
    GameObject* o = engine_.activeScene().CreateObject(name);
    o->transform().SetPosition(position);
    Camera* c = o->AddComponent<Camera>();
    c->orthographicSize = size;
    c->targetTexture = std::make_shared<RenderTexture>(width, height);
    return c;
  }

  Engine engine_;
  RenderModule& module_;
};

}  // namespace bloom::rendertest
