// Cameras: what they draw into their target, in which order, the after-render
// hooks, read-back and the conversion of screen positions to world space.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "render_test_support.h"

namespace bloom {
namespace {

using rendertest::SolidSprite;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kClear{0, 0, 0, 0};

class CameraTest : public rendertest::RenderScene {};

TEST_F(CameraTest, DrawsWhatItsViewBoxMeetsAndLeavesOutTheRest) {
  // A 1x1 camera view (size 0.5 over 10x10 pixels) at the origin, looking from z = -10.
  Camera* camera = AddTargetCamera("Camera", {0, 0, -10}, 0.5f, 10, 10);
  // Depth counts from the camera at z = -10, so with these planes the visible world z runs from -9
  // to 10. The cases probe both ends: -9.5 is only 0.5 away and left out, 10 lies exactly on the
  // far plane and is still drawn, 10.5 is not.
  camera->nearClipPlane = 1;
  camera->farClipPlane = 20;
  struct Case {
    const char* what;
    Vec3 position;
    bool seen;
  };
  // The view spans -0.5 to 0.5 in x and y. A 0.5-wide sprite at x = 1.2 starts at 0.95 and misses
  // it, while one at 0.6 starts at 0.35 and covers the last 0.15 units, about one and a half pixel
  // columns.
  const Case cases[] = {
      {"centred", {0, 0, 0}, true},
      {"beside the view", {1.2f, 0, 0}, false},
      {"above the view", {0, 1.2f, 0}, false},
      {"overlapping the edge", {0.6f, 0, 0}, true},
      {"behind the camera", {0, 0, -20}, false},
      {"nearer than the near plane", {0, 0, -9.5f}, false},
      {"beyond the far plane", {0, 0, 10.5f}, false},
      {"at the far plane", {0, 0, 10}, true},
  };
  for (const Case& c : cases) {
    GameObject* o = AddSprite(c.what, c.position, SolidSprite(50, 50, kRed));  // 0.5 x 0.5 units
    camera->Render();
    const PixelSurface& picture = camera->targetTexture->surface();
    int red = 0;
    // Counts the fully red pixels. The check below only asks whether there are some, so a sprite
    // cut by the edge counts as seen.
    for (Rgba8 p : picture.pixels()) red += p == kRed;
    EXPECT_EQ(red > 0, c.seen) << c.what;
    // Removed at once, so that the next case's picture can hold no red but its own sprite's.
    engine_.DestroyImmediate(o);
  }
}

TEST_F(CameraTest, ClearsToTransparentByDefaultAndToItsColourWhenSet) {
  Camera* camera = AddTargetCamera("Camera", {0, 0, -10}, 1, 4, 4);
  // Paints the target first, so that the transparent pixel below must come from the camera's clear
  // and not from a texture that was empty anyway.
  camera->targetTexture->mutableSurface().Clear(kRed);
  camera->Render();
  EXPECT_EQ(camera->targetTexture->GetPixel(2, 2), kClear);
  camera->backgroundColor = {0, 0, 1, 1};
  camera->Render();
  EXPECT_EQ(camera->targetTexture->GetPixel(2, 2), kBlue);
}

TEST_F(CameraTest, SortsByLayerThenOrderThenFarthestFirst) {
  Camera* camera = AddTargetCamera("Camera", {0, 0, -10}, 0.5f, 4, 4);
  struct Case {
    const char* what;
    int layerA, orderA;
    float zA;
    int layerB, orderB;
    float zB;
    Rgba8 expected;  // A is red, B is blue, B is made second
  };
  // In each red case A would lose by creation order, since B is made second, so the rule under
  // test must decide. Layer 1 with order 0 beats layer 0 with order 5, which shows that the order
  // counts only within a layer. For depth, A at z = -1 is 9 units from the camera and B at z = 1
  // is 11, so A is drawn last.
  const Case cases[] = {
      {"same everything: creation order", 0, 0, 0, 0, 0, 0, kBlue},
      {"higher layer on top", 1, 0, 0, 0, 5, 0, kRed},
      {"higher order on top", 0, 3, 0, 0, 2, 0, kRed},
      {"nearer on top", 0, 0, -1, 0, 0, 1, kRed},
  };
  for (const Case& c : cases) {
    // At 100 pixels to the unit both sprites fill the whole 1x1 view, so any pixel shows which one
    // was drawn last.
    GameObject* a = AddSprite("A", {0, 0, c.zA}, SolidSprite(100, 100, kRed));
    GameObject* b = AddSprite("B", {0, 0, c.zB}, SolidSprite(100, 100, kBlue));
    auto* ra = a->GetComponent<SpriteRenderer>();
    auto* rb = b->GetComponent<SpriteRenderer>();
    ra->sortingLayer = c.layerA;
    ra->sortingOrder = c.orderA;
    rb->sortingLayer = c.layerB;
    rb->sortingOrder = c.orderB;
    camera->Render();
    EXPECT_EQ(camera->targetTexture->GetPixel(2, 2), c.expected) << c.what;
    engine_.DestroyImmediate(a);
    engine_.DestroyImmediate(b);
  }
}

// Both sprites are red and fill the view, so the pixel stays clear only if the disabled renderer
// and the inactive object are both skipped.
TEST_F(CameraTest, LeavesOutDisabledRenderersAndInactiveObjects) {
  Camera* camera = AddTargetCamera("Camera", {0, 0, -10}, 0.5f, 4, 4);
  GameObject* disabled = AddSprite("Disabled", {}, SolidSprite(100, 100, kRed));
  disabled->GetComponent<SpriteRenderer>()->SetEnabled(false);
  AddSprite("Inactive", {}, SolidSprite(100, 100, kRed))->SetActive(false);
  camera->Render();
  EXPECT_EQ(camera->targetTexture->GetPixel(2, 2), kClear);
}

// Each step builds on the state the one before it left, so the order of the switches matters. Red
// is A, blue is B and green is A's child; the pixel tells which of those still drawing comes last
// in the hierarchy.
TEST_F(CameraTest, RenderersSwitchedOffAndOnAgainDrawInHierarchyOrder) {
  Camera* camera = AddTargetCamera("Camera", {0, 0, -10}, 0.5f, 4, 4);
  GameObject* a = AddSprite("A", {}, SolidSprite(100, 100, kRed));
  GameObject* b = AddSprite("B", {}, SolidSprite(100, 100, kBlue));
  auto* ra = a->GetComponent<SpriteRenderer>();
  auto* rb = b->GetComponent<SpriteRenderer>();
  camera->Render();
  ASSERT_EQ(camera->targetTexture->GetPixel(2, 2), kBlue);
  // Switched on again in the other order, B still comes later in the scene and draws on top.
  ra->SetEnabled(false);
  rb->SetEnabled(false);
  camera->Render();
  EXPECT_EQ(camera->targetTexture->GetPixel(2, 2), kClear);
  // B goes first here: if drawing followed the order of enabling, A would now be on top and the
  // pixel red.
  rb->SetEnabled(true);
  ra->SetEnabled(true);
  camera->Render();
  EXPECT_EQ(camera->targetTexture->GetPixel(2, 2), kBlue);
  // A child of A comes after A and before B; without B it is on top.
  GameObject* child = AddSprite("Child", {}, SolidSprite(100, 100, kGreen));
  // The child was created after B, at the end of the scene. Parenting it to A moves it ahead of B,
  // and switching it off and on afterwards makes it come back at that new place.
  child->SetParent(a);
  child->SetActive(false);
  child->SetActive(true);
  rb->SetEnabled(false);
  camera->Render();
  EXPECT_EQ(camera->targetTexture->GetPixel(2, 2), kGreen);
  b->SetActive(false);
  // Enabling the renderer must not bring B back while its object is inactive. Only activating the
  // object, further down, puts blue on top of the child again.
  rb->SetEnabled(true);
  camera->Render();
  EXPECT_EQ(camera->targetTexture->GetPixel(2, 2), kGreen) << "an inactive object draws nothing";
  b->SetActive(true);
  camera->Render();
  EXPECT_EQ(camera->targetTexture->GetPixel(2, 2), kBlue);
  engine_.DestroyImmediate(b);
  engine_.DestroyImmediate(child);
  camera->Render();
  EXPECT_EQ(camera->targetTexture->GetPixel(2, 2), kRed);
}

TEST_F(CameraTest, TheMainCameraIsTheFirstTaggedOneInTheScene) {
  Camera* first = AddTargetCamera("First", {}, 1, 4, 4);
  Camera* second = AddTargetCamera("Second", {}, 1, 4, 4);
  AddTargetCamera("Untagged", {}, 1, 4, 4);
  // Three enabled cameras exist, but an untagged one is never taken as a fallback.
  EXPECT_EQ(Camera::main(), nullptr);
  second->gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), second);
  first->gameObject().SetTag("MainCamera");
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), first) << "enabled last, but first in the scene";
  // The component itself stays enabled here; its object being inactive is enough to pass it over.
  first->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), second);
}

// Records what the after-render hook finds, then erases the lower-left half of the target.
class EraseAfterRender : public Component {
 public:
  // Called by the camera's Render once its renderers are drawn, while its render context is still
  // current. The results are kept in fields, so the tests can check them after Render has
  // returned.
  void OnCameraRendered(Component& camera) override {
    ++calls;
    RenderContext* context = RenderContext::Current();
    // A failure here leaves only this hook, not the test that called Render; drewIntoTarget then
    // keeps its false and the test sees that too.
    ASSERT_NE(context, nullptr);
    auto& target = static_cast<Camera&>(camera).targetTexture->mutableSurface();
    // Compares addresses, so a context that draws into an equal copy of the picture would not
    // pass.
    drewIntoTarget = &context->target() == &target;
    // Must be read before the quad is drawn, because pixel (1, 1) lies inside the erased square.
    pixelSeenByHook = target.at(1, 1);
    Material erase("Krumel2D/RemoveShader");
    context->SetPass(erase);
    // The camera sees x, y in [-1, 1]: erase the square [-1, 0] x [-1, 0] at a depth it sees.
    context->DrawQuad(
        {DrawVertex{{-1, -1, 0}}, DrawVertex{{-1, 0, 0}}, DrawVertex{{0, 0, 0}}, DrawVertex{{0, -1, 0}}});
  }
  int calls = 0;
  bool drewIntoTarget = false;
  Rgba8 pixelSeenByHook;
};

TEST_F(CameraTest, AfterRenderHooksRunAfterItsOwnRenderAndDrawIntoItsTarget) {
  Camera* camera = AddTargetCamera("Camera", {0, 0, -10}, 1, 4, 4);
  auto* hook = camera->gameObject().AddComponent<EraseAfterRender>();
  auto* elsewhere = engine_.activeScene().CreateObject("Elsewhere")->AddComponent<EraseAfterRender>();
  // At 2x2 units the sprite fills the view, so each pixel is green until the hook erases some.
  AddSprite("Picture", {0, 0, 0}, SolidSprite(200, 200, kGreen));
  camera->Render();
  EXPECT_EQ(hook->calls, 1);
  EXPECT_TRUE(hook->drewIntoTarget);
  EXPECT_EQ(hook->pixelSeenByHook, kGreen) << "the hook ran before the camera drew its renderers";
  EXPECT_EQ(elsewhere->calls, 0) << "only components on the camera's own object are told";
  const Texture& out = *camera->targetTexture;
  // Four pixels span the two units from -1 to 1, so the erased square covers columns and rows 0
  // and 1. Pixel (3, 0) shares a row with it but lies right of the centre and stays green.
  EXPECT_EQ(out.GetPixel(0, 0), kClear);
  EXPECT_EQ(out.GetPixel(1, 1), kClear);
  EXPECT_EQ(out.GetPixel(2, 2), kGreen);
  EXPECT_EQ(out.GetPixel(3, 0), kGreen);
  // The context is current only while a camera renders; a hook must not keep it for later.
  EXPECT_EQ(RenderContext::Current(), nullptr);

  hook->SetEnabled(false);
  camera->Render();
  EXPECT_EQ(hook->calls, 1) << "disabled components are not told";
}

TEST_F(CameraTest, TheModuleRendersTargetCamerasWithTheirHooksInTheFrame) {
  Camera* camera = AddTargetCamera("Camera", {0, 0, -10}, 1, 4, 4);
  auto* hook = camera->gameObject().AddComponent<EraseAfterRender>();
  Camera* off = AddTargetCamera("Off", {0, 0, -10}, 1, 4, 4);
  off->SetEnabled(false);
  // This hook is enabled itself, so its zero calls below come from its camera being off.
  auto* offHook = off->gameObject().AddComponent<EraseAfterRender>();
  engine_.Frame(1.0f / 60);
  EXPECT_EQ(hook->calls, 1);
  EXPECT_EQ(offHook->calls, 0);
}

TEST_F(CameraTest, ReadBackEqualsTheTarget) {
  Camera* camera = AddTargetCamera("Camera", {0, 0, -10}, 1, 6, 4);
  AddSprite("Red", {-0.5f, 0, 0}, SolidSprite(100, 200, kRed));
  AddSprite("Blue", {1, 0.5f, 0}, SolidSprite(50, 50, kBlue));
  camera->Render();
  Texture readable(6, 4);
  // Taken before the copy, so that the check below proves ReadPixels itself raises the version,
  // without a separate apply call.
  const std::uint64_t before = readable.version();
  ReadPixels(*camera->targetTexture, {0, 0, 6, 4}, readable, 0, 0);
  EXPECT_EQ(readable.surface(), camera->targetTexture->surface());
  EXPECT_GT(readable.version(), before) << "the read-back is applied";

  // No size is given here; ReadBack has to fit the texture to the 6x4 target, whereas ReadPixels
  // above was handed one that already matched.
  Texture resized;
  ReadBack(*camera->targetTexture, resized);
  EXPECT_EQ(resized.surface(), camera->targetTexture->surface());
  // A copy, not a view: later drawing into the target leaves it alone.
  camera->backgroundColor = {1, 1, 1, 1};
  camera->Render();
  EXPECT_NE(resized.surface(), camera->targetTexture->surface());
}

// The area asked for is 4x4 from (2, 2), but the 4x4 source has only columns and rows 2 and 3
// left. Those four pixels fill (1, 1) to (2, 2) of the 3x3 destination, and the rest keeps its
// blue.
TEST(ReadPixels, ClipsToBothPicturesAndLogsAnAreaThatMisses) {
  Texture source(PixelSurface(4, 4, kRed));
  Texture destination(PixelSurface(3, 3, kBlue));
  ReadPixels(source, {2, 2, 4, 4}, destination, 1, 1);  // 2x2 of the source lands at (1, 1)
  EXPECT_EQ(destination.GetPixel(0, 0), kBlue);
  EXPECT_EQ(destination.GetPixel(1, 1), kRed);
  EXPECT_EQ(destination.GetPixel(2, 2), kRed);
  EXPECT_EQ(destination.GetPixel(2, 0), kBlue);
  // Starts after the first copy, so only the call that misses the source is counted, and it must
  // log exactly one error.
  LogCapture log;
  ReadPixels(source, {5, 5, 2, 2}, destination, 0, 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "ReadPixels"), 1);
}

TEST_F(CameraTest, ScreenToWorldPointForOrthographicCameras) {
  // The half-width w below is worked out from this size, so the two must change together.
  Screen::SetSize(540, 960);
  // The z of a screen point is its distance in front of the camera: 10 from a camera at z = -10
  // gives world z = 0, and 0 gives the camera's own z.
  struct Case {
    Vec3 cameraPosition;
    float size;
    float rotationDegrees;
    Vec3 screen;
    Vec3 world;
  };
  const float w = 5.0f * 540 / 960;  // half-width of a size 5 view
  // In the fifth case, size 2.5 halves the half-width to w / 2. Screen x = 135 is a quarter of the
  // way across, half a half-width left of the centre, hence 3 - w / 4. Screen y = 720 is three
  // quarters up, hence -2 + 1.25.
  const Case cases[] = {
      {{0, 0, -10}, 5, 0, {270, 480, 10}, {0, 0, 0}},
      {{0, 0, -10}, 5, 0, {0, 0, 10}, {-w, -5, 0}},
      {{0, 0, -10}, 5, 0, {540, 960, 10}, {w, 5, 0}},
      {{3, -2, -10}, 5, 0, {540, 0, 0}, {3 + w, -7, -10}},
      {{3, -2, -10}, 2.5f, 0, {135, 720, 10}, {3 - w / 4, -2 + 1.25f, 0}},
      {{-1, 4, -5}, 1, 0, {270, 960, 5}, {-1, 5, 0}},
      {{0, 0, -10}, 5, 90, {540, 480, 10}, {0, w, 0}},  // turned a quarter: screen right is world up
  };
  for (const Case& c : cases) {
    GameObject* o = engine_.activeScene().CreateObject("Main Camera");
    o->SetTag("MainCamera");
    o->transform().SetPosition(c.cameraPosition);
    o->transform().SetRotation(Quat::FromEulerZDegrees(c.rotationDegrees));
    Camera* camera = o->AddComponent<Camera>();
    camera->orthographicSize = c.size;
    // Holds only if the previous case's camera is really gone, as the first tagged camera in the
    // scene wins.
    ASSERT_EQ(Camera::main(), camera);
    Vec3 world = Camera::main()->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(world.x, c.world.x, 1e-4f) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(world.y, c.world.y, 1e-4f) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(world.z, c.world.z, 1e-4f);
    // The way back has to give the screen point again. The tolerance is in pixels: at size 5 one
    // unit is 96 pixels, so an error of 1e-4 units is already about 0.01 pixels.
    Vec3 back = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    engine_.DestroyImmediate(o);
  }
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenToWorldPointOfATargetCameraCountsInItsTargetPixels) {
  Camera* camera = AddTargetCamera("Camera", {10, 0, -10}, 1, 200, 100);  // view 4 x 2 units
  // The scale is 50 target pixels to the unit. Pixel 50 is 50 left of the middle column 100, one
  // unit left of the camera's x = 10; pixel 75 is 25 above the middle row 50, half a unit up.
  Vec3 world = camera->ScreenToWorldPoint({50, 75, 0});
  EXPECT_NEAR(world.x, 9, 1e-5f);
  EXPECT_NEAR(world.y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace bloom
