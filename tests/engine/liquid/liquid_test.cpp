// The water particle list, the spawner's two modes, and the metaball drawing
// of water into a camera's target.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/liquid/liquid_particle.h"
#include "engine/liquid/liquid_registration.h"
#include "engine/liquid/liquid_spawner.h"
#include "engine/liquid/metaball_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"

namespace bloom {
namespace {

// GoogleTest builds the fixture anew for each test, so no particle carries over. The engine member
// exists before the constructor body registers the component types.
class LiquidTest : public ::testing::Test {
 protected:
  LiquidTest() { RegisterLiquidComponents(); }

  GameObject* AddParticle(Vec2 at) {
    GameObject* o = engine.activeScene().CreateObject("Drop");
    o->transform().SetPosition({at.x, at.y, 0});
    o->AddComponent<LiquidParticle>();
    return o;
  }
  size_t Listed() { return LiquidParticle::EnabledIn(engine.activeScene()).size(); }

  Engine engine;
};

// An inactive object, a disabled component and a destroyed object each take a particle off the
// list without a frame passing. The count goes 3, 1, 0, 1: waking a lists it again, while b stays
// out because its component is still disabled.
TEST_F(LiquidTest, TheSceneListsExactlyItsEnabledParticles) {
  GameObject* a = AddParticle({0, 0});
  GameObject* b = AddParticle({1, 0});
  GameObject* c = AddParticle({2, 0});
  EXPECT_EQ(Listed(), 3u);
  a->SetActive(false);
  b->GetComponent<LiquidParticle>()->SetEnabled(false);
  auto listed = LiquidParticle::EnabledIn(engine.activeScene());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(&listed[0]->gameObject(), c);
  engine.DestroyImmediate(c);
  EXPECT_EQ(Listed(), 0u);
  a->SetActive(true);
  EXPECT_EQ(Listed(), 1u);
}

// The first call claims the particle and the second is turned down, so two takers of one drop
// cannot both count it.
TEST_F(LiquidTest, AParticleIsAbsorbedOnce) {
  auto* p = AddParticle({0, 0})->GetComponent<LiquidParticle>();
  EXPECT_TRUE(p->TryAbsorb());
  EXPECT_FALSE(p->TryAbsorb());
  EXPECT_TRUE(p->absorbed());
}

TEST_F(LiquidTest, TheSpawnerSpawnsOnlyInDynamicModeInsideItsBox) {
  auto particle = std::make_shared<ObjectTemplate>();
  particle->root() = {
      {"name", "Drop"}, {"tag", "Metaball_liquid"}, {"components", {{{"type", "LiquidParticle"}}}}};
  GameObject* source = engine.activeScene().CreateObject("Spring");
  source->transform().SetPosition({5, 5, 0});
  auto* spawner = source->AddComponent<LiquidSpawner>();
  spawner->particlePrefab = particle;
  spawner->count = 25;
  spawner->area = {1, 1};
  spawner->spacing = 0.2f;
  spawner->perFrame = 10;

  spawner->Spawn();
  engine.Frame(1.0f / 60);
  EXPECT_EQ(Listed(), 0u);  // static mode: the content carries the water

  spawner->SetDynamic(true);
  spawner->Spawn();
  // Spawn only queues; the frames make the objects, at most perFrame at a time. With 25 and 10
  // that gives 10, 20, 25, and the fourth frame shows that nothing is made beyond the count.
  EXPECT_EQ(spawner->pending(), 25);
  const std::vector<size_t> expected = {10, 20, 25, 25};
  for (size_t made : expected) {
    engine.Frame(1.0f / 60);
    EXPECT_EQ(Listed(), made);
  }
  // The area is a full size centred on the spawner, so 1 by 1 around (5, 5) runs from 4.5 to 5.5
  // on both axes.
  for (LiquidParticle* p : LiquidParticle::EnabledIn(engine.activeScene())) {
    const Vec3 at = p->transform().position();
    EXPECT_GE(at.x, 4.5f);
    EXPECT_LE(at.x, 5.5f);
    EXPECT_GE(at.y, 4.5f);
    EXPECT_LE(at.y, 5.5f);
    EXPECT_EQ(p->gameObject().tag(), "Metaball_liquid");
  }
}

TEST_F(LiquidTest, ADynamicSpawnerWithoutATemplateSaysSo) {
  auto* spawner = engine.activeScene().CreateObject("Spring")->AddComponent<LiquidSpawner>();
  spawner->SetDynamic(true);
  LogCapture log;
  // One error is logged for the call and nothing is queued, so no later frame is left with drops
  // it cannot make.
  spawner->Spawn();
  EXPECT_EQ(log.Count(LogLevel::Error, "particlePrefab"), 1);
  EXPECT_EQ(spawner->pending(), 0);
}

// A 64 x 64 view of 2 x 2 world units (32 pixels a unit) on black.
class MetaballTest : public LiquidTest {
 protected:
  MetaballTest() {
    GameObject* cam = engine.activeScene().CreateObject("Camera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 1;
    camera->backgroundColor = {0, 0, 0, 1};
    camera->targetTexture = std::make_shared<RenderTexture>(64, 64);
    water = engine.activeScene().CreateObject("Water")->AddComponent<MetaballRenderer>();
    water->particleRadius = 0.3f;
  }
  Rgba8 Render(int x, int y) {
    camera->Render();
    return camera->targetTexture->surface().at(x, y);
  }
  // Blue is enough to tell water from the background, which is cleared to black.
  bool IsWater(Rgba8 p) { return p.b > 60; }

  Camera* camera = nullptr;
  MetaballRenderer* water = nullptr;
};

// World x lands on pixel 32 + 32x. Centres at -0.15 and 0.15 fall near pixels 27 and 37, so the
// loop covers the whole stretch between them. Centres at -0.5 and 0.5 fall on 16 and 48; with
// radius 0.3 they reach only to -0.2 and 0.2, which leaves pixel 32 dry.
TEST_F(MetaballTest, NearParticlesMeltIntoOneBodyAndFarOnesStayApart) {
  GameObject* left = AddParticle({-0.15f, 0});
  GameObject* right = AddParticle({0.15f, 0});
  camera->Render();
  const PixelSurface& close = camera->targetTexture->surface();
  for (int x = 27; x <= 36; ++x) EXPECT_TRUE(IsWater(close.at(x, 32))) << "x " << x;

  left->transform().SetPosition({-0.5f, 0, 0});
  right->transform().SetPosition({0.5f, 0, 0});
  EXPECT_TRUE(IsWater(Render(16, 32)));
  EXPECT_TRUE(IsWater(Render(48, 32)));
  EXPECT_FALSE(IsWater(Render(32, 32)));
}

TEST_F(MetaballTest, ABodyOfWaterHasALighterRimAndAPlainMiddle) {
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j) AddParticle({0.1f * static_cast<float>(i), 0.1f * static_cast<float>(j)});
  camera->Render();
  const PixelSurface& s = camera->targetTexture->surface();
  // The middle is the water's colour over the black background (to a rounding step).
  const Rgba8 middle = s.at(32, 32);
  const Color& c = water->waterColor;
  // Blending over black leaves each channel times alpha, and the opaque background keeps the
  // result's alpha at 1.
  const Rgba8 expected = ToRgba8({c.r * c.a, c.g * c.a, c.b * c.a, 1});
  EXPECT_NEAR(middle.r, expected.r, 1);
  EXPECT_NEAR(middle.g, expected.g, 1);
  EXPECT_NEAR(middle.b, expected.b, 1);
  // Walking right from the middle: the rim comes before the edge, lighter than the middle.
  int rimX = -1;
  // The walk stops at the first dry pixel, so rimX ends as the outermost light one, or stays -1
  // and fails the check below. The outer centres at 0.3 plus the radius reach 0.6, about pixel 51,
  // so 62 is dry.
  for (int x = 33; x < 64 && IsWater(s.at(x, 32)); ++x)
    if (s.at(x, 32).r > middle.r + 20) rimX = x;
  EXPECT_GT(rimX, 40);
  EXPECT_FALSE(IsWater(s.at(62, 32)));
}

TEST_F(MetaballTest, NoParticlesDrawNothing) {
  Bounds bounds;
  EXPECT_FALSE(water->GetWorldBounds(bounds));
  EXPECT_EQ(Render(32, 32), (Rgba8{0, 0, 0, 255}));
  AddParticle({0, 0});
  ASSERT_TRUE(water->GetWorldBounds(bounds));
  // One particle at the origin gives bounds of its centre plus and minus particleRadius; 0 and
  // 0.3f add without rounding, so exact comparison holds.
  EXPECT_EQ(bounds.min.x, -0.3f);
  EXPECT_EQ(bounds.max.y, 0.3f);
}

}  // namespace
}  // namespace bloom
