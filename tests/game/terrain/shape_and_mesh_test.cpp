// The two other kinds of destructible: curved ground drawn by a spline
// shape (the shape object becomes its own buffer, a display object shows
// the read-back) and ground shown on a quad mesh. Their set-up, their
// passes, their errors, the incremental path against the full pass after
// 200 random cuts, and water that flows through a cut in each.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/circle_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/spline_shape.h"
#include "engine/render/spline_shape_renderer.h"
#include "game/terrain/destruction2d_buffer.h"
#include "game/terrain/destruction2d_manager.h"
#include "game/terrain/geometry/linear_cut.h"
#include "game/terrain/pass_history.h"
#include "tests/game/terrain/terrain_test_support.h"

namespace terraintest {
namespace {

using game::Destruction2D;
using game::Destruction2DBuffer;

// The colour the checks expect wherever the shape's fill shows. It is compared exactly, alpha
// included, so a blended pixel fails as surely as a missing one.
constexpr bloom::Rgba8 kBrown{120, 80, 40, 255};
// An erased pixel must come back with all four channels zero; an alpha of zero over leftover
// colour would not compare equal.
constexpr bloom::Rgba8 kClear{0, 0, 0, 0};

// Marks every point as a corner, so that the outline runs straight between the positions and a
// test can work out the exact number of covered pixels.
std::vector<bloom::SplinePoint> Corners(const std::vector<bloom::Vec2>& positions) {
  std::vector<bloom::SplinePoint> points;
  for (bloom::Vec2 p : positions) points.push_back({.position = p, .corner = true});
  return points;
}

// A bowl 6 units wide: a flat bottom side, corners at the rim, a smooth
// curved hollow from y = 1 down to y = -0.2 at its middle.
std::vector<bloom::SplinePoint> Bowl() {
  // The outline runs counter-clockwise from the lower left. The hollow is therefore listed from
  // right to left; in the other order the outline would cross itself.
  std::vector<bloom::SplinePoint> points = Corners({{-3, -1}, {3, -1}, {3, 1}});
  for (bloom::Vec2 p : {bloom::Vec2(1.5f, 0.1f), bloom::Vec2(0, -0.2f), bloom::Vec2(-1.5f, 0.1f)})
    points.push_back({.position = p});
  points.push_back({.position = {-3, 1}, .corner = true});
  return points;
}

// Fixture for both kinds of ground. The helpers only put the objects together; the set-up runs in
// the next frame, so a test calls Frames(1) before it looks at the result. After that frame the
// pointer returned by Shape() is no longer usable, because the shape object has become the buffer
// and lost its Destruction2D. Display() gives the component to work with from then on.
class ShapeTest : public TerrainTest {
 protected:
  // A spline-shape destructible: controller, renderer with a solid fill,
  // a polygon collider from the outline (unless told not to).
  Destruction2D* Shape(const std::string& name, std::vector<bloom::SplinePoint> points,
                       bloom::Vec2 position = {0, 0}, bool withCollider = true) {
    bloom::GameObject* o = scene().CreateObject(name);
    o->transform().SetPosition({position.x, position.y, 0});
    o->AddComponent<bloom::SplineShapeController>()->points = std::move(points);
    auto* renderer = o->AddComponent<bloom::SplineShapeRenderer>();
    renderer->fillTexture = MakePicture(4, 4, [](int, int) { return true; });
    renderer->fillTexture->filter = bloom::FilterMode::Point;
    // The set-up test looks for this value on the display object's sprite renderer, which has to
    // take it over from the shape.
    renderer->sortingOrder = 3;
    if (withCollider) o->AddComponent<bloom::PolygonCollider2D>();
    auto* d = o->AddComponent<Destruction2D>();
    // Setting the type after AddComponent is early enough, since the set-up reads it in the next
    // frame.
    d->textureType = Destruction2D::TextureType::SpriteShape;
    return d;
  }
  // Starts as ordinary sprite ground and is switched to a mesh before its first frame. Unlike with
  // Shape(), the object stays the same through the set-up, so the returned pointer remains good.
  Destruction2D* MeshGround(const std::string& name, std::shared_ptr<bloom::Texture> picture,
                            bloom::Vec2 position = {0, 0}) {
    Destruction2D* d = Destructible(name, std::move(picture), position);
    d->textureType = Destruction2D::TextureType::Mesh;
    return d;
  }
  // The display object's destructible after set-up.
  Destruction2D* Display(const std::string& name) {
    // The set-up renames the shape object to "Buffer: " plus its name and gives the plain name to
    // the display object. Called before the set-up frame, this would still find the shape object
    // itself.
    bloom::GameObject* o = FindObject(scene(), name);
    return o ? o->GetComponent<Destruction2D>() : nullptr;
  }
  // Drops of water: small dynamic circles in a block above `at`.
  std::vector<bloom::GameObject*> Pour(bloom::Vec2 at, int count) {
    std::vector<bloom::GameObject*> drops;
    for (int i = 0; i < count; ++i) {
      bloom::GameObject* drop = scene().CreateObject("Drop");
      // Five drops to a row: i % 5 - 2 runs from -2 to 2, and the integer division i / 5 counts
      // the rows. Drop 7 gets column 0 and row 1, so it starts at (at.x, at.y + 0.2). With a
      // spacing of 0.2 and a radius of 0.08, neighbours start 0.04 apart and do not push each
      // other away.
      drop->transform().SetPosition({at.x + 0.2f * static_cast<float>(i % 5 - 2), at.y + 0.2f * (i / 5), 0});
      drop->AddComponent<bloom::Rigidbody2D>();
      drop->AddComponent<bloom::CircleCollider2D>()->SetRadius(0.08f);
      drops.push_back(drop);
    }
    return drops;
  }
  static int Below(const std::vector<bloom::GameObject*>& drops, float y) {
    int n = 0;
    // Each comparison adds 0 or 1; a drop exactly at y is not counted.
    for (const bloom::GameObject* d : drops) n += d->transform().position().y < y;
    return n;
  }
};

TEST_F(ShapeTest, SetUpMakesTheShapeItsOwnBufferAndADisplayObjectShowsItsPicture) {
  // A 2 x 1 rectangle whose picture's centre is (1, 0.5) from the origin.
  Shape("Hill", Corners({{0, 0}, {2, 0}, {2, 1}, {0, 1}}), {3, 2});
  // Buffers may exist already, so the checks go by the increase and not by the total.
  const int buffersBefore = Destruction2DBuffer::count();
  Frames(1);

  bloom::GameObject* buffer = FindObject(scene(), "Buffer: Hill");
  ASSERT_NE(buffer, nullptr);
  ASSERT_NE(buffer->parent(), nullptr);
  EXPECT_EQ(buffer->parent()->name(), "Destruction 2D Manager");
  EXPECT_NE(buffer->GetComponent<bloom::SplineShapeController>(), nullptr);
  EXPECT_NE(buffer->GetComponent<bloom::SplineShapeRenderer>(), nullptr);
  EXPECT_EQ(buffer->GetComponent<bloom::PolygonCollider2D>(), nullptr);
  EXPECT_EQ(buffer->GetComponent<Destruction2D>(), nullptr) << "removed at the end of the set-up frame";
  auto* own = buffer->GetComponent<Destruction2DBuffer>();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(Destruction2DBuffer::count(), buffersBefore + 1);
  // Set-up moves the shape from (3, 2) to its buffer's own place, 200 units from the next slot and
  // far behind the scene in z.
  EXPECT_EQ(buffer->transform().position(), bloom::Vec3(200.0f * own->slot, 0, -1000));
  ASSERT_EQ(buffer->children().size(), 1u);
  const bloom::GameObject& cameraObject = *buffer->children().front();
  EXPECT_EQ(cameraObject.name(), "Buffer Camera");
  // The outline starts at the object's origin instead of surrounding it, so the camera has to be
  // shifted to the picture's centre to frame the whole shape.
  EXPECT_EQ(cameraObject.transform().localPosition(), bloom::Vec3(1, 0.5f, -1));
  ASSERT_EQ(own->renderCamera.get(), cameraObject.GetComponent<bloom::Camera>());
  // The orthographic size is half the visible height: the shape is 1 unit high, which gives 0.5.
  EXPECT_FLOAT_EQ(own->renderCamera->orthographicSize, 0.5f);
  EXPECT_FALSE(own->renderCamera->enabled()) << "off after the first pass";

  Destruction2D* d = Display("Hill");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->init);
  EXPECT_TRUE(d->initialized);
  // The link must hold in both directions: the display finds its buffer for requests, and the
  // buffer finds the destructible it draws for.
  EXPECT_EQ(d->buffer(), own);
  EXPECT_EQ(own->destructible.get(), d);
  // The shape's place (3, 2) plus the picture's centre (1, 0.5), so that the picture appears where
  // the shape stood.
  EXPECT_EQ(d->transform().position(), bloom::Vec3(4, 2.5f, -1));
  const auto* shown = d->gameObject().GetComponent<bloom::SpriteRenderer>();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->sprite(), nullptr);
  EXPECT_EQ(shown->sprite()->texture()->width(), 200) << "bounds width x scaledPixelsPerUnit";
  EXPECT_EQ(shown->sprite()->texture()->height(), 100);
  EXPECT_EQ(shown->sortingOrder, 3);
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 200 * 100) << "the shape as the buffer camera rendered it";
  EXPECT_EQ(d->outputTexture->GetPixel(100, 50), kBrown);

  // The display copy's own set-up does nothing: no second buffer, no second display.
  Frames(3);
  EXPECT_EQ(Destruction2DBuffer::count(), buffersBefore + 1);
  int displays = 0;
  scene().ForEachObject([&](bloom::GameObject& o) { displays += o.name() == "Hill"; });
  EXPECT_EQ(displays, 1);
  // The collider now follows the picture, centred on the display object.
  const auto* collider = CurrentCollider(d->gameObject());
  ASSERT_NE(collider, nullptr);
  // The shape's own outline ran from x = 0 to 2. A collider still in those coordinates would reach
  // 2 and fail here; one centred on the picture stays within 1 on either side.
  for (const std::vector<bloom::Vec2>& path : collider->paths())
    for (bloom::Vec2 p : path) EXPECT_LE(std::abs(p.x), 1.0001f) << p.y;
}

TEST_F(ShapeTest, ARequestRunsTheOwnCameraWhosePassDrawsShapeModifiersAndEveryErase) {
  Shape("Hill", Corners({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}));
  Frames(1);
  Destruction2D* d = Display("Hill");
  ASSERT_NE(d, nullptr);
  // With the incremental path off, the first erase can only survive the second pass if that pass
  // draws it again from the kept meshes.
  d->passHistory().incremental = false;  // every pass from the shape up
  const bloom::Camera& camera = *d->buffer()->renderCamera;
  ASSERT_FALSE(camera.enabled());

  // At 100 pixels per unit with the origin at pixel (100, 100), this box covers columns 50 to 69
  // and rows 50 to 149.
  d->DestroyByPolygon(Box(-0.5, -0.5, -0.3, 0.5));
  EXPECT_TRUE(camera.enabled());
  Frames(1);
  EXPECT_FALSE(camera.enabled());
  auto blue = MakePicture(2, 2, [](int, int) { return true; });
  blue->mutableSurface().Clear({0, 0, 255, 255});
  // The stamp is centred on pixel (150, 150). The box erased next covers columns 130 to 149 and
  // rows 50 to 149, so it stops just short of the pixel checked below.
  d->AddModifier(blue, {0.5f, 0.5f}, {0.1f, 0.1f}, 0);
  d->DestroyByPolygon(Box(0.3, -0.5, 0.5, 0.5));
  EXPECT_TRUE(camera.enabled());
  Frames(1);
  EXPECT_FALSE(camera.enabled());
  EXPECT_FALSE(d->modifiersAdded);
  EXPECT_TRUE(d->eraseEvents.empty());
  // The queue of requests is emptied by the pass, but the meshes of both erases stay, since a
  // later full pass needs them.
  ASSERT_EQ(d->eraseMeshes.size(), 2u);
  const bloom::Texture& out = *d->outputTexture;
  EXPECT_EQ(out.GetPixel(60, 100), kClear) << "the first erase, drawn again";
  EXPECT_EQ(out.GetPixel(140, 100), kClear) << "the second erase";
  EXPECT_EQ(out.GetPixel(100, 20), kBrown) << "the shape, rendered again";
  EXPECT_EQ(out.GetPixel(150, 150), (bloom::Rgba8{0, 0, 255, 255})) << "the modifier";
  // The first pass at set-up and one for each of the two frames with work.
  EXPECT_EQ(d->passHistory().fullPasses(), 3u);
}

TEST_F(ShapeTest, PassesDrawingOnlyNewErasesSkipTheShapeAndOthersRedrawIt) {
  Shape("Hill", Corners({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}));
  Frames(1);
  Destruction2D* d = Display("Hill");
  const auto* shape = FindObject(scene(), "Buffer: Hill")->GetComponent<bloom::SplineShapeRenderer>();
  // The request itself already chooses the kind of pass and switches the shape's renderer to
  // match, so the check comes before the frame is run.
  d->DestroyByPolygon(Box(-0.5, -0.5, -0.3, 0.5));
  EXPECT_FALSE(shape->enabled()) << "this pass draws over the last output";
  Frames(1);
  EXPECT_EQ(d->passHistory().partialPasses(), 1u);
  // Someone paints over the output: the next pass needs the shape, and
  // draws it itself, since the request found no reason to.
  d->outputTexture->mutableSurface().Clear({9, 9, 9, 255});
  d->outputTexture->Apply();
  d->DestroyByPolygon(Box(0.3, -0.5, 0.5, 0.5));
  Frames(1);
  // This pixel lies between the two cuts, so it would still show the painted colour if the pass
  // had built on the changed output.
  EXPECT_EQ(d->outputTexture->GetPixel(100, 100), kBrown) << "the shape, drawn again";
  EXPECT_EQ(d->outputTexture->GetPixel(60, 100), kClear);
  EXPECT_EQ(d->outputTexture->GetPixel(140, 100), kClear);
  // Both boxes are 20 columns by 100 rows, which leaves 40000 - 4000 pixels. The exact count shows
  // that the first cut outlived the full redraw.
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 200 * 200 - 2 * 20 * 100);
}

TEST_F(ShapeTest, MissingColliderOrRendererIsLoggedWithTheExactTexts) {
  {
    // Each block has its own capture, so the counts do not include messages from another block.
    bloom::LogCapture log;
    Destruction2D* d = Shape("Bare", Corners({{-1, -1}, {1, -1}, {1, 1}}), {0, 0}, false);
    Frames(1);
    EXPECT_EQ(log.Count(bloom::LogLevel::Error, "Destruction2D: SpriteShape game object is missing collider"),
              1);
    EXPECT_EQ(d->gameObject().name(), "Bare") << "left unchanged";
    EXPECT_NE(d->gameObject().GetComponent<bloom::SplineShapeRenderer>(), nullptr);
    EXPECT_EQ(d->buffer(), nullptr);
    EXPECT_EQ(FindObject(scene(), "Buffer: Bare"), nullptr);
    // The box covers the whole shape. Had the request been accepted, nothing of the ground would
    // be left.
    d->DestroyByPolygon(Box(-2, -2, 2, 2));
    Frames(1);
    EXPECT_TRUE(d->gameObject().alive()) << "it takes no requests";
  }
  {
    // Renderer bounds without a renderer: the warning, then an empty picture.
    bloom::LogCapture log;
    Destruction2D* d = Shape("Unseen", Corners({{-1, -1}, {1, -1}, {1, 1}}));
    // Destroyed at once, so that the renderer is already missing when the set-up frame looks for
    // its bounds.
    engine.DestroyImmediate(d->gameObject().GetComponent<bloom::SplineShapeRenderer>());
    Frames(1);
    EXPECT_EQ(log.Count(bloom::LogLevel::Warning,
                        "Destruction2D: SpriteShape game object is missing SpriteShapeRenderer"),
              1);
    EXPECT_EQ(FindObject(scene(), "Buffer: Unseen"), nullptr);
  }
  {
    // Collider bounds need no renderer: the set-up goes on.
    Destruction2D* d = Shape("Outlined", Corners({{-1, -1}, {1, -1}, {1, 0.5f}}), {8, 0});
    // The corners span 2 by 1.5 units, hence a picture of 200 by 150 pixels.
    d->spriteShapeBounds = Destruction2D::SpriteShapeBounds::Collider;
    Frames(1);
    Destruction2D* shown = Display("Outlined");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->outputTexture->width(), 200);
    EXPECT_EQ(shown->outputTexture->height(), 150);
  }
}

TEST_F(ShapeTest, TheOwnBufferIsNeverRetiredNorReleased) {
  Shape("Hill", Corners({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}));
  Frames(1);
  Destruction2D* d = Display("Hill");
  Destruction2DBuffer* own = d->buffer();
  // However long it idles, the display must keep this buffer: the shape lives on that object, and
  // no other buffer could redraw it.
  AdvanceRealTime(10);
  Frames(2);
  ASSERT_EQ(d->buffer(), own);
  EXPECT_EQ(own->destructible.get(), d);
  // From here on the buffer is looked up by name, so the check does not depend on the old pointer.
  bloom::DestroyImmediate(&d->gameObject());
  AdvanceRealTime(10);
  Frames(2);
  EXPECT_NE(FindObject(scene(), "Buffer: Hill"), nullptr) << "the buffer object stays";
}

TEST_F(ShapeTest, WaterPouredOnCurvedGroundRestsThereAndFlowsThroughACut) {
  Shape("Ground", Bowl());
  const std::vector<bloom::GameObject*> drops = Pour({0, 1.5f}, 15);
  Frames(150);
  // The hollow's lowest point is at y = -0.2, so a drop with its centre below -0.3 has gone
  // through the ground.
  EXPECT_EQ(Below(drops, -0.3f), 0) << "the bowl holds the water";
  for (const bloom::GameObject* drop : drops) EXPECT_LT(std::abs(drop->transform().position().x), 2.5f);

  // The box reaches from above the hollow to below the bottom side at y = -1, which opens a
  // channel 0.8 units wide through the whole thickness.
  Display("Ground")->DestroyByPolygon(Box(-0.4, -1.5, 0.4, 0.3));
  Frames(180);
  // A drop below -1.2 has left the ground's underside behind. Up to three of the 15 may stay on
  // the slopes.
  EXPECT_GE(Below(drops, -1.2f), 12) << "the water ran out through the cut";
}

// ---- mesh-shown ground -----------------------------------------------------

class MeshTest : public ShapeTest {};

TEST_F(MeshTest, TheFirstPassGivesTheObjectOneQuadThatShowsTheRenderTexture) {
  Destruction2D* d = MeshGround("Slab", MakePicture(100, 50, [](int, int) { return true; }));
  // The transform already applies this scale to the quad. If it also went into the vertices, the
  // ground would be shown four times as wide and high as its picture.
  d->transform().SetLocalScale({2, 2, 1});
  Frames(1);
  bloom::GameObject& o = d->gameObject();
  ASSERT_EQ(o.GetComponents<bloom::MeshRenderer>().size(), 1u);
  ASSERT_EQ(o.GetComponents<bloom::MeshFilter>().size(), 1u);
  EXPECT_EQ(o.GetComponent<bloom::SpriteRenderer>(), nullptr) << "the sprite renderer went at set-up";
  const bloom::Mesh& quad = *o.GetComponent<bloom::MeshFilter>()->mesh;
  // Half the picture's size in local units: 0.5 x 0.25.
  EXPECT_EQ(quad.vertices, (std::vector<bloom::Vec3>{
                               {-0.5f, -0.25f, 0}, {0.5f, -0.25f, 0}, {0.5f, 0.25f, 0}, {-0.5f, 0.25f, 0}}));
  EXPECT_EQ(quad.uv, (std::vector<bloom::Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  // Both triangles share the diagonal from vertex 0 to vertex 2 and run clockwise, so they face
  // the same way.
  EXPECT_EQ(quad.triangles, (std::vector<int>{2, 1, 0, 0, 3, 2}));
  const auto* renderer = o.GetComponent<bloom::MeshRenderer>();
  // The quad shows the render texture through this material, so later passes change what is seen
  // without touching the mesh.
  ASSERT_EQ(renderer->material, d->outputMaterial);
  EXPECT_EQ(d->outputMaterial->mainTexture, d->renderTexture);
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 100 * 50);

  d->DestroyByPolygon(Box(-0.2, -1, 0.2, 1));
  Frames(2);
  EXPECT_EQ(o.GetComponents<bloom::MeshRenderer>().size(), 1u) << "the quad is made once";
  EXPECT_EQ(o.GetComponents<bloom::MeshFilter>().size(), 1u);
}

TEST_F(MeshTest, WorkQueuedBeforeTheFirstPassIsDrawnByTheNextPassWithWork) {
  Destruction2D* d = MeshGround("Slab", SolidPicture(100));
  auto blue = MakePicture(2, 2, [](int, int) { return true; });
  blue->mutableSurface().Clear({0, 0, 255, 255});
  d->DestroyByPolygon(Box(-0.5, -0.5, -0.3, 0.5));
  d->AddModifier(blue, {0, 0.3f}, {0.1f, 0.1f}, 0);
  Frames(1);
  EXPECT_TRUE(d->initialized);
  // The request made before the first pass is not lost: it stays queued, though that pass leaves
  // it undrawn.
  EXPECT_EQ(d->eraseEvents.size(), 1u) << "the first pass draws only the picture";
  EXPECT_TRUE(d->modifiersAdded);
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 100 * 100);
  Frames(1);
  EXPECT_EQ(d->eraseEvents.size(), 1u) << "a pass without a request waits";

  // One new request is enough to bring about a pass that draws everything waiting: the old erase,
  // this one and the modifier.
  d->DestroyByPolygon(Box(0.3, -0.5, 0.5, 0.5));
  Frames(1);
  EXPECT_TRUE(d->eraseEvents.empty());
  EXPECT_FALSE(d->modifiersAdded);
  EXPECT_EQ(d->eraseMeshes.size(), 2u);
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 100 * 100 - 2 * 20 * 100);
  // The modifier at (0, 0.3) lands on pixel (50, 80), between the erased columns 0 to 19 and 80 to
  // 99.
  EXPECT_EQ(d->outputTexture->GetPixel(50, 80), (bloom::Rgba8{0, 0, 255, 255}));
  // The quad shows the render texture, which holds the same picture.
  EXPECT_EQ(d->outputMaterial->mainTexture, d->renderTexture);
  EXPECT_TRUE(d->renderTexture->surface() == d->outputTexture->surface());
  // The collider follows the picture on the quad.
  const auto* collider = CurrentCollider(d->gameObject());
  ASSERT_NE(collider, nullptr);
  // The two erases take the outer edges and leave a single block in the middle, so there is one
  // outline.
  EXPECT_EQ(collider->pathCount(), 1);
}

TEST_F(MeshTest, WaterPouredOnCurvedGroundRestsThereAndFlowsThroughACut) {
  // A bowl picture, 6 x 2 units: its top dips to 0.8 units above the bottom.
  MeshGround("Ground", MakePicture(600, 200, [](int x, int y) {
               // u runs from -1 to 1 across the picture, so the top falls from 200 pixels at the
               // sides to 80 in the middle. With the bottom at y = -1 the dip lies at -0.2, as in
               // Bowl(), and the same cut and limits apply.
               const double u = (x - 300) / 300.0;
               return y < 80 + 120 * u * u;
             }));
  const std::vector<bloom::GameObject*> drops = Pour({0, 1.5f}, 15);
  Frames(150);
  EXPECT_EQ(Below(drops, -0.3f), 0) << "the bowl holds the water";

  FindObject(scene(), "Ground")->GetComponent<Destruction2D>()->DestroyByPolygon(Box(-0.4, -1.5, 0.4, 0.3));
  Frames(180);
  EXPECT_GE(Below(drops, -1.2f), 12) << "the water ran out through the cut";
}

// ---- the incremental path against the full pass -----------------------------

enum class Kind { Mesh, SpriteShape };

// Makes one series of random cuts on either kind of ground, once with the incremental path and
// once without, and compares what each frame left.
class KindRandomCutsTest : public ShapeTest, public ::testing::WithParamInterface<Kind> {
 protected:
  static constexpr int kCuts = 200;

  static game::Polygon2D RandomCut(std::mt19937& random) {
    std::uniform_real_distribution<double> x(-1.2, 1.2), y(-0.8, 0.8), along(-0.4, 0.4), size(0.03, 0.12);
    const double ax = x(random), ay = y(random);
    // The second end lies at most 0.4 units away on each axis, so the bands stay short, and some
    // reach past the edge of the ground.
    const double bx = ax + along(random), by = ay + along(random);
    const game::LinearCut cut = game::LinearCut::Create(
        game::Pair2D(game::MakePoint(ax, ay), game::MakePoint(bx, by)), static_cast<float>(size(random)));
    return game::Polygon2D(cut.GetPointsList());
  }

  // A ground of the kind, 2.56 x 1.92 units about the origin.
  Destruction2D* Ground() {
    if (GetParam() == Kind::Mesh)
      return MeshGround("Ground", MakePicture(256, 192, [](int x, int y) {
                          return y < 150 + 20 * std::sin(x / 17.0) && std::hypot(x - 70, y - 60) >= 18;
                        }));
    std::vector<bloom::SplinePoint> points = Corners({{-1.28f, -0.96f}, {1.28f, -0.96f}});
    // Nine points from x = 1.28 down to -1.28 in steps of 0.32 continue the outline from the lower
    // right corner. The two ends are corners and the points between them make a smooth, wavy top.
    for (int i = 0; i <= 8; ++i)
      points.push_back({.position = {1.28f - 0.32f * static_cast<float>(i), 0.5f + 0.2f * std::sin(i * 1.3f)},
                        .corner = i == 0 || i == 8});
    Shape("Ground", points);
    // The display object exists only after the set-up frame, and it is its history that Run()
    // switches and reads.
    Frames(1);
    return Display("Ground");
  }

  // Holds copies, so later passes cannot change what an earlier frame recorded.
  struct Snapshot {
    bloom::PixelSurface pixels;
    std::vector<std::vector<bloom::Vec2>> paths;
  };

  std::vector<Snapshot> Run(bool incremental, game::PassHistory** history) {
    Destruction2D* d = Ground();
    d->passHistory().incremental = incremental;
    Frames(1);
    auto stamp = MakePicture(8, 8, [](int, int) { return true; });
    // The fixed seed gives both runs the same cuts in the same order.
    std::mt19937 random(4711);
    std::vector<Snapshot> snapshots;
    int accepted = 0;
    // Refused cuts do not count, so the limit of 800 frames ends the loop if too few are accepted.
    for (int frame = 0; accepted < kCuts && frame < 4 * kCuts; ++frame) {
      const int inThisFrame = frame % 7 == 3 ? 2 : 1;
      for (int i = 0; i < inThisFrame; ++i) d->DestroyByPolygon(RandomCut(random));
      // Must be read before the frame runs, because the pass empties the queue.
      accepted += static_cast<int>(d->eraseEvents.size());
      // Frames 30, 90, 150 and so on get a stamp, which forces a full redraw. The incremental run
      // must then carry on correctly from that output.
      if (frame % 60 == 30) d->AddModifier(stamp, {0, 0}, {2, 2}, 15);
      Frames(1);
      if (!d->gameObject().alive()) break;
      snapshots.push_back({d->outputTexture->surface(), CurrentCollider(d->gameObject())->paths()});
      if (GetParam() == Kind::Mesh) {
        EXPECT_TRUE(d->renderTexture->surface() == d->outputTexture->surface())
            << "the quad shows the output";
      }
    }
    *history = &d->passHistory();
    return snapshots;
  }
};

TEST_P(KindRandomCutsTest, TwoHundredRandomCutsGiveThePixelsAndOutlinesOfTheFullPass) {
  game::PassHistory* fastHistory = nullptr;
  const std::vector<Snapshot> fast = Run(true, &fastHistory);
  EXPECT_GT(fastHistory->partialPasses(), static_cast<std::size_t>(kCuts) * 3 / 4);
  EXPECT_GE(fastHistory->partialTraces(), fastHistory->partialPasses() / 2);
  // The counters are part of the ground's component and so are read before it is destroyed.
  // Removing it also leaves the name "Ground" to the second run's object.
  bloom::DestroyImmediate(FindObject(scene(), "Ground"));

  game::PassHistory* fullHistory = nullptr;
  const std::vector<Snapshot> full = Run(false, &fullHistory);
  EXPECT_EQ(fullHistory->partialPasses(), 0u);
  ASSERT_EQ(full.size(), fast.size());
  ASSERT_GT(full.size(), 100u);
  for (std::size_t i = 0; i < fast.size(); ++i) {
    SCOPED_TRACE("after frame " + std::to_string(i));
    // Stops at the first frame that differs, since the later ones build on it and would only
    // repeat the failure.
    ASSERT_TRUE(fast[i].pixels == full[i].pixels);
    ASSERT_EQ(fast[i].paths, full[i].paths);
  }
  // Despite its name, this is the number of opaque pixels left at the end of the second run, after
  // its last cut.
  const int before =
      OpaquePixels(*FindObject(scene(), "Ground")->GetComponent<Destruction2D>()->outputTexture);
  EXPECT_LT(before, fast.front().pixels.width() * fast.front().pixels.height() / 2)
      << "the cuts erased plenty";
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindRandomCutsTest, ::testing::Values(Kind::Mesh, Kind::SpriteShape),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           // The text becomes part of the test's name, so it must be unique and
                           // free of spaces and punctuation.
                           return info.param == Kind::Mesh ? "Mesh" : "SpriteShape";
                         });

}  // namespace
}  // namespace terraintest
