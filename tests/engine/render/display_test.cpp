// The render module's frame on the headless display: target cameras first,
// then the main camera into the screen picture, and the screenshot of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/image_io.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/screen.h"
#include "engine/render/screen_overlay.h"
#include "render_test_support.h"

namespace bloom {
namespace {

using rendertest::SolidSprite;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kGrey{51, 51, 51, 255};

// Paints a white square over the lower-right screen corner, in pixels.
class CornerOverlay : public ScreenOverlay {
 public:
  void DrawOverlay(RenderContext& context) override {
    context.SetPass(Material("Sprites/Default"));
    const float w = static_cast<float>(Screen::width());
    context.DrawQuad(
        {DrawVertex{{w - 8, 0, 0}}, DrawVertex{{w - 8, 8, 0}}, DrawVertex{{w, 8, 0}}, DrawVertex{{w, 0, 0}}});
  }
};

class DisplayTest : public rendertest::RenderScene {
 protected:
  ~DisplayTest() override {
    std::error_code ec;
    std::filesystem::remove_all(TempFolder(), ec);
  }

  // Main camera: 64x64 screen pixels over 2x2 world units centred on the origin.
  Camera* AddMainCamera() {
    GameObject* o = engine_.activeScene().CreateObject("Main Camera");
    o->SetTag("MainCamera");
    o->transform().SetPosition({0, 0, -10});
    Camera* c = o->AddComponent<Camera>();
    c->orthographicSize = 1;
    c->backgroundColor = {0.2f, 0.2f, 0.2f, 0};  // alpha is ignored for the screen
    return c;
  }

  // One folder per process (CTest runs tests side by side), removed after each test.
  static std::filesystem::path TempFolder() {
    return std::filesystem::temp_directory_path() / ("bloom_render_tests_" + std::to_string(::getpid()));
  }
  std::filesystem::path TempFile(const char* name) {
    std::filesystem::create_directories(TempFolder());
    return TempFolder() / name;
  }
};

TEST_F(DisplayTest, HeadlessScreenshotOfASmallSceneHasTheExpectedColours) {
  AddMainCamera();
  // Left half: a red sprite; its top-left quarter has a half-transparent one over it.
  AddSprite("Red", {-0.5f, 0, 0}, SolidSprite(100, 200, kRed));
  AddSprite("Veil", {-0.5f, 0.5f, -1}, SolidSprite(100, 100, {0, 0, 255, 128}));
  // Right half, upper quarter: a quad whose material shows what a target camera drew this frame.
  Camera* offscreen = AddTargetCamera("Offscreen", {100, 0, -10}, 1, 8, 8);
  AddSprite("Green", {100, 0, 0}, SolidSprite(200, 200, kGreen));
  GameObject* quad = engine_.activeScene().CreateObject("Quad");
  quad->transform().SetPosition({0.5f, 0.5f, 0});
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  quad->AddComponent<MeshFilter>()->mesh = mesh;
  auto material = std::make_shared<Material>("Sprites/Default");
  material->mainTexture = offscreen->targetTexture;
  quad->AddComponent<MeshRenderer>()->material = material;
  engine_.activeScene().CreateObject("Overlay")->AddComponent<CornerOverlay>();

  engine_.Frame(1.0f / 60);
  const auto file = TempFile("scene.png");
  ASSERT_TRUE(module_.SaveScreenshot(file.string()));
  PixelSurface shot = LoadPngFile(file.string());
  ASSERT_EQ(shot.width(), 64);
  ASSERT_EQ(shot.height(), 64);
  EXPECT_EQ(shot, module_.lastFrame());

  struct Probe {
    int x, y;
    Rgba8 expected;
    const char* what;
  };
  const Probe probes[] = {
      {10, 10, kRed, "red sprite"},
      {10, 50, {127, 0, 128, 255}, "blue veil blended over red"},
      {48, 48, kGreen, "render texture drawn by the target camera this frame"},
      {40, 20, kGrey, "background"},
      {62, 1, {255, 255, 255, 255}, "overlay"},
  };
  for (const Probe& p : probes) EXPECT_EQ(shot.at(p.x, p.y), p.expected) << p.what;
}

TEST_F(DisplayTest, WithoutAScreenCameraTheScreenIsBlack) {
  AddSprite("Red", {}, SolidSprite(100, 100, kRed));
  engine_.Frame(1.0f / 60);
  EXPECT_EQ(module_.lastFrame(), PixelSurface(64, 64, {0, 0, 0, 255}));
  EXPECT_EQ(module_.framesRendered(), 1);
}

TEST_F(DisplayTest, FramesAreTheSameBitForBit) {
  AddMainCamera();
  GameObject* s = AddSprite("Turned", {0.1f, -0.2f, 0}, SolidSprite(37, 53, {200, 100, 50, 200}));
  s->transform().SetRotation(Quat::FromEulerZDegrees(33));
  s->transform().SetLocalScale({1.7f, 0.8f, 1});
  s->GetComponent<SpriteRenderer>()->sprite()->texture()->filter = FilterMode::Bilinear;
  engine_.Frame(1.0f / 60);
  PixelSurface first = module_.lastFrame();
  engine_.Frame(1.0f / 60);
  EXPECT_EQ(first, module_.lastFrame());
}

TEST(HeadlessDisplay, MapsWindowPositionsToScreenPositionsFromTheLowerLeft) {
  auto display = CreateHeadlessDisplay(540, 960);
  EXPECT_TRUE(display->headless());
  Vec2 p = display->WindowToScreen({10, 0});
  EXPECT_EQ(p, (Vec2{10, 960}));
}

TEST(RenderModule, SaveScreenshotReportsAPathThatCannotBeWritten) {
  Engine engine;
  auto& module = engine.AddModule<RenderModule>(CreateHeadlessDisplay(8, 8));
  LogCapture log;
  EXPECT_FALSE(module.SaveScreenshot("/nonexistent-dir/shot.png"));
  EXPECT_GE(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace bloom
