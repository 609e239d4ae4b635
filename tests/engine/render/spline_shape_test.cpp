// Spline shapes: the outline a closed spline evaluates to, the fill
// triangles, and what the renderer draws (tiled fill, edge strips, only on
// upward sides when asked) and reports as its bounds. Also the display
// quad and the main-texture switch that mesh-shown pictures use.
#include "engine/render/spline_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/render/material_switch.h"
#include "engine/render/polygon_fill.h"
#include "engine/render/quad_mesh.h"
#include "engine/render/spline_shape_renderer.h"
#include "render_test_support.h"

namespace bloom {
namespace {

using rendertest::SolidTexture;

constexpr Rgba8 kBrown{120, 80, 40, 255};
constexpr Rgba8 kGreen{0, 200, 0, 255};
constexpr Rgba8 kClear{0, 0, 0, 0};

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one, so it
// checks direction as well as size. An empty outline gives 0, as the loop never runs.
double TwiceArea(const std::vector<Vec2>& outline) {
  double twice = 0;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
    twice += double{outline[j].x} * outline[i].y - double{outline[i].x} * outline[j].y;
  return twice;
}

std::vector<SplinePoint> Corners(const std::vector<Vec2>& positions) {
  std::vector<SplinePoint> points;
  for (Vec2 p : positions) points.push_back({.position = p, .corner = true});
  return points;
}

std::vector<SplinePoint> Smooth(const std::vector<Vec2>& positions) {
  std::vector<SplinePoint> points;
  for (Vec2 p : positions) points.push_back({.position = p});
  return points;
}

TEST(SplineOutline, CornersGiveStraightSidesCounterClockwiseWhateverTheGivenOrder) {
  const std::vector<Vec2> clockwise{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  // The given order has a doubled area of -8 and the outline must come back with +8, so the
  // evaluation has to reverse it.
  const std::vector<Vec2> outline = EvaluateClosedSpline(Corners(clockwise), 16);
  ASSERT_EQ(outline.size(), 4u);  // straight spans are one step each
  EXPECT_GT(TwiceArea(outline), 0);
  EXPECT_NEAR(TwiceArea(outline), 8, 1e-5);
  for (Vec2 corner : clockwise) EXPECT_NE(std::find(outline.begin(), outline.end(), corner), outline.end());
}

TEST(SplineOutline, SmoothPointsCurveThroughEveryPointAtTheGivenDetail) {
  // Four smooth points on the unit circle: a rounded shape through them.
  const std::vector<Vec2> diamond{{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int detail : {4, 16}) {
    const std::vector<Vec2> outline = EvaluateClosedSpline(Smooth(diamond), detail);
    // Each of the four spans is cut into detail steps and shares its end with the next, so the
    // counts are 16 and 64, with no closing point repeated.
    EXPECT_EQ(outline.size(), 4u * detail) << detail;
    for (Vec2 p : diamond) EXPECT_NE(std::find(outline.begin(), outline.end(), p), outline.end());
    // Rounder than the diamond through the same points, and no bulge past 1.1.
    for (Vec2 p : outline) {
      // On the diamond's sides abs(x) + abs(y) is 1, so a smaller sum would mean a curve cutting
      // inside them; 1e-5 allows for float rounding.
      EXPECT_GE(std::abs(p.x) + std::abs(p.y), 1 - 1e-5f);
      EXPECT_LE(p.Length(), 1.1f);
    }
  }
}

TEST(SplineOutline, ACornerAmongSmoothPointsStaysSharpAndGivenTangentsBendASide) {
  // A hill: flat corners at the foot, a smooth top.
  std::vector<SplinePoint> hill = Corners({{-2, 0}, {2, 0}});
  hill.insert(hill.begin() + 2, SplinePoint{.position = {0, 1}});
  const std::vector<Vec2> outline = EvaluateClosedSpline(hill, 8);
  EXPECT_NE(std::find(outline.begin(), outline.end(), Vec2(2, 0)), outline.end());
  // The bottom stays a straight side: no point below y = 0.
  for (Vec2 p : outline) EXPECT_GE(p.y, -1e-6f);

  // A corner with a handle pulls its side outwards.
  std::vector<SplinePoint> square = Corners({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  square[0].rightTangent = {0.5f, -0.5f};
  square[1].leftTangent = {-0.5f, -0.5f};
  // Without handles the bottom would stop at y = -1, so passing -1.2 shows the tangents bending
  // it. Starting at 0 also makes an empty outline fail the check.
  float lowest = 0;
  for (Vec2 p : EvaluateClosedSpline(square, 8)) lowest = std::min(lowest, p.y);
  EXPECT_LT(lowest, -1.2f);
}

TEST(SplineOutline, TooFewOrUnusablePointsGiveNoOutline) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each of these must give an empty outline, not a partial one. The third list has three points,
  // but its last repeats the first; in the fourth a single NaN coordinate spoils the whole shape.
  const std::vector<std::vector<SplinePoint>> cases{
      {},
      Corners({{0, 0}, {1, 0}}),
      Corners({{0, 0}, {1, 0}, {0, 0}}),  // collapses to two points
      Corners({{0, 0}, {1, nan}, {0, 1}}),
  };
  for (const auto& points : cases) EXPECT_TRUE(EvaluateClosedSpline(points, 8).empty()) << points.size();
}

TEST(SplineOutline, ControllerEvaluatesAgainOnlyAfterAChange) {
  Engine engine;
  auto* controller = engine.activeScene().CreateObject("Hill")->AddComponent<SplineShapeController>();
  controller->points = Corners({{0, 0}, {1, 0}, {1, 1}});
  // The points are plain fields, so nothing tells the controller of an edit: outlineVersion() has
  // to notice it when asked. Evaluating the outline is not a change and must leave the number
  // alone.
  const std::uint64_t first = controller->outlineVersion();
  EXPECT_EQ(controller->Outline().size(), 3u);
  EXPECT_EQ(controller->outlineVersion(), first);
  controller->points[2].corner = false;
  controller->detail = 4;
  EXPECT_GT(controller->outlineVersion(), first);
  EXPECT_GT(controller->Outline().size(), 3u);
}

TEST(SplineOutline, PointsLoadFromContentAndBadOnesNameTheirField) {
  Engine engine;
  auto* controller = engine.activeScene().CreateObject("Hill")->AddComponent<SplineShapeController>();
  LoadContext ctx("Levels/Test.json");
  const auto good = nlohmann::json::parse(R"({"detail": 6, "points": [
      {"position": [0, 0], "corner": true}, {"position": [2, 0], "leftTangent": [-1, 0]},
      {"position": [1, 2], "rightTangent": [0.5, 0.5]}]})");
  ASSERT_TRUE(LoadSettings(*controller, good, ctx));
  ASSERT_EQ(controller->points.size(), 3u);
  EXPECT_TRUE(controller->points[0].corner);
  EXPECT_EQ(controller->points[1].leftTangent, Vec2(-1, 0));
  EXPECT_EQ(controller->points[2].rightTangent, Vec2(0.5f, 0.5f));
  EXPECT_EQ(controller->detail, 6);
  // The input leaves out corners and tangents that keep their defaults, and the saved points must
  // equal it, so saving has to leave them out too.
  EXPECT_EQ(SaveSettings(*controller)["points"], good["points"]);

  LogCapture log;
  const auto bad = nlohmann::json::parse(R"({"points": [{"position": [0, 0]}, {"corner": true}]})");
  EXPECT_FALSE(LoadSettings(*controller, bad, ctx));
  EXPECT_TRUE(log.Contains("points[1]"));
}

// Twice the area the fill's triangles cover, each checked counter-clockwise.
double FilledArea(const PolygonFillMesh& fill) {
  double twice = 0;
  for (std::size_t t = 0; t < fill.triangles.size(); t += 3) {
    const std::vector<Vec2> tri{fill.points[fill.triangles[t]], fill.points[fill.triangles[t + 1]],
                                fill.points[fill.triangles[t + 2]]};
    // A flat or clockwise triangle fails here. As each good triangle adds a positive amount,
    // overlaps push the sum above the outline's own area and gaps pull it below.
    EXPECT_GT(TwiceArea(tri), 0);
    twice += TwiceArea(tri);
  }
  return twice;
}

TEST(PolygonFill, TrianglesCoverConcaveOutlinesExactly) {
  const std::vector<std::vector<Vec2>> cases{
      {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},          // an L
      {{0, 0}, {4, 0}, {4, 2}, {3, 1}, {2, 2}, {1, 1}, {0, 2}},  // a comb
      {{0, 0}, {0, 2}, {1, 1}, {2, 2}, {2, 0}},                  // clockwise, notched
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}},          // collinear points
  };
  for (const auto& outline : cases) {
    const PolygonFillMesh fill = FillPolygon(outline);
    // FilledArea reads the indices in threes, so a leftover one would send it past the end; hence
    // the assert.
    ASSERT_EQ(fill.triangles.size() % 3, 0u);
    // The clockwise case measures -6 while its triangles, all counter-clockwise, sum to +6, hence
    // the absolute value.
    EXPECT_NEAR(FilledArea(fill), std::abs(TwiceArea(outline)), 1e-5) << outline.size();
  }
}

TEST(PolygonFill, ASmoothGroundOfManyPointsIsFilledWholeInFlatTriangles) {
  std::vector<SplinePoint> points = Corners({{-5, -3}, {5, -3}});
  for (int i = 0; i <= 10; ++i)
    points.push_back({.position = {5.0f - static_cast<float>(i), 1 + std::sin(static_cast<float>(i) * 0.9f)},
                      .corner = i == 0 || i == 10});
  const std::vector<Vec2> outline = EvaluateClosedSpline(points, 32);
  const PolygonFillMesh fill = FillPolygon(outline);
  EXPECT_NEAR(FilledArea(fill), TwiceArea(outline), 1e-4 * TwiceArea(outline));
  // No triangle reaches from the foot to the top: each spans one slab.
  for (std::size_t t = 0; t < fill.triangles.size(); t += 3) {
    float low = 1e9f, high = -1e9f;
    for (int k = 0; k < 3; ++k) {
      low = std::min(low, fill.points[fill.triangles[t + k]].y);
      high = std::max(high, fill.points[fill.triangles[t + k]].y);
    }
    // The foot is at y = -3 and the right wall's top at y = 1, so a triangle spanning that wall
    // would be exactly 4 high and fail. The lowest dip of the top, near y = 0.02, is only about 3
    // above the foot.
    EXPECT_LT(high - low, 4.0f);
  }
}

// The controller and the renderer sit on one object, which is where the renderer finds its points.
// The camera shows world x and y from -2 to 2, ten pixels to a unit.
class SplineShapeRendering : public rendertest::RenderScene {
 protected:
  // A 2 x 2 square of corners at `position`, drawn by a 40 x 40 camera of 4 x 4 units.
  SplineShapeRenderer* AddSquare(Vec3 position = {0, 0, 0}) {
    GameObject* o = engine_.activeScene().CreateObject("Shape");
    o->transform().SetPosition(position);
    o->AddComponent<SplineShapeController>()->points = Corners({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    return o->AddComponent<SplineShapeRenderer>();
  }
  // The camera is made on the first call and reused, so a later call draws over the same target;
  // probe a picture before rendering the next one.
  const PixelSurface& Render() {
    if (!camera_) camera_ = AddTargetCamera("Camera", {0, 0, -10}, 2, 40, 40);
    camera_->Render();
    return camera_->targetTexture->surface();
  }
  // The pixel at a world point of the camera's view.
  Rgba8 At(const PixelSurface& picture, Vec2 world) {
    // World (0.25, 0) becomes pixel (22, 20), row 0 being the bottom of the view. Both coordinates
    // must stay below 2, which would give 40, one past the last pixel.
    return picture.at(static_cast<int>((world.x + 2) * 10), static_cast<int>((world.y + 2) * 10));
  }

  Camera* camera_ = nullptr;
};

TEST_F(SplineShapeRendering, FillIsTiledAtItsOwnSizeAndMovesWithTheShape) {
  // Two texels a unit: a texel is half a unit, whatever the shape's size.
  auto checker = std::make_shared<Texture>(PixelSurface(2, 1, kBrown));
  checker->mutableSurface().set(1, 0, kGreen);
  checker->filter = FilterMode::Point;
  SplineShapeRenderer* shape = AddSquare();
  shape->fillTexture = checker;
  shape->fillPixelsPerUnit = 2;
  const PixelSurface& picture = Render();
  // Two texels at two a unit repeat every unit: brown from 0 to 0.5, green from 0.5 to 1. So -0.75
  // falls where 0.25 does, and -0.25 where 0.75 does.
  EXPECT_EQ(At(picture, {0.25f, 0}), kBrown);
  EXPECT_EQ(At(picture, {0.75f, 0}), kGreen);
  EXPECT_EQ(At(picture, {-0.75f, 0}), kBrown);  // the pattern repeats
  EXPECT_EQ(At(picture, {-0.25f, 0}), kGreen);
  EXPECT_EQ(At(picture, {1.5f, 0}), kClear);
  EXPECT_EQ(checker->wrap, WrapMode::Clamp);  // the shared picture is left as it was

  shape->transform().SetPosition({0.5f, 0, 0});
  const PixelSurface& moved = Render();
  // World 0.75 is now 0.25 inside the shape, hence brown; a pattern fixed to the world would still
  // show green there.
  EXPECT_EQ(At(moved, {0.75f, 0}), kBrown);
  EXPECT_EQ(At(moved, {1.25f, 0}), kGreen);
}

TEST_F(SplineShapeRendering, EdgeRunsAlongEverySideOrOnlyAlongUpwardSides) {
  SplineShapeRenderer* shape = AddSquare();
  shape->fillTexture = SolidTexture(4, 4, kBrown);
  shape->edgeTexture = SolidTexture(8, 4, kGreen);
  // A strip 0.4 high with offset 0.5 lies half inside and half outside its side: along the top it
  // covers y from 0.8 to 1.2, which takes in 0.9 and 1.1 but not 0.5 or 1.35.
  shape->edgeHeight = 0.4f;
  shape->edgeOffset = 0.5f;
  struct Probe {
    Vec2 world;
    Rgba8 all, upOnly;
  };
  const Probe probes[] = {
      {{0, 1.1f}, kGreen, kGreen},                                 // above the top side
      {{0, 0.9f}, kGreen, kGreen},                                 // the strip's inner half over the fill
      {{0, 0.5f}, kBrown, kBrown},  {{0, -1.1f}, kGreen, kClear},  // below the bottom side
      {{1.1f, 0}, kGreen, kClear},                                 // beside the right side
      {{-1.1f, 0}, kGreen, kClear}, {{0, 1.35f}, kClear, kClear},  // beyond the strip
  };
  for (bool upOnly : {false, true}) {
    // The flag changes between two renders with the points untouched, so strips kept from the
    // first would fail the second pass.
    shape->edgesFacingUpOnly = upOnly;
    const PixelSurface& picture = Render();
    for (const Probe& p : probes)
      EXPECT_EQ(At(picture, p.world), upOnly ? p.upOnly : p.all)
          << "up only " << upOnly << " at " << p.world.x << ", " << p.world.y;
  }
}

TEST_F(SplineShapeRendering, BoundsHoldTheFillAndTheEdgeInWorldSpace) {
  SplineShapeRenderer* shape = AddSquare({3, 1, 0});
  Bounds bounds;
  ASSERT_TRUE(shape->GetWorldBounds(bounds));
  EXPECT_EQ(bounds.min, Vec3(2, 0, 0));
  EXPECT_EQ(bounds.max, Vec3(4, 2, 0));

  shape->edgeTexture = SolidTexture(8, 4, kGreen);
  shape->edgeHeight = 0.4f;
  shape->edgeOffset = 0.5f;
  shape->edgesFacingUpOnly = true;
  ASSERT_TRUE(shape->GetWorldBounds(bounds));
  // Half of the 0.4 strip stands above the top side at y = 2, giving 2.2. The other sides carry no
  // strip, so their limits stay.
  EXPECT_NEAR(bounds.max.y, 2.2f, 1e-5);
  EXPECT_NEAR(bounds.min.y, 0, 1e-5);
  EXPECT_NEAR(bounds.min.x, 2, 1e-5);
  EXPECT_NEAR(bounds.max.x, 4, 1e-5);

  // Scaling x by 2 turns the width of 2 into 4; the bounds must follow the transform though no
  // point changed.
  shape->transform().SetLocalScale({2, 1, 1});
  ASSERT_TRUE(shape->GetWorldBounds(bounds));
  EXPECT_NEAR(bounds.max.x - bounds.min.x, 4, 1e-5);
}

TEST_F(SplineShapeRendering, NoOutlineMeansNoBoundsAndNothingDrawn) {
  SplineShapeRenderer* shape = AddSquare();
  shape->fillTexture = SolidTexture(4, 4, kBrown);
  shape->gameObject().GetComponent<SplineShapeController>()->points.resize(2);
  Bounds bounds;
  EXPECT_FALSE(shape->GetWorldBounds(bounds));
  EXPECT_EQ(Render(), PixelSurface(40, 40, kClear));

  GameObject* bare = engine_.activeScene().CreateObject("Bare");
  EXPECT_FALSE(bare->AddComponent<SplineShapeRenderer>()->GetWorldBounds(bounds));
}

TEST(QuadMesh, FollowsTheDisplayQuadTable) {
  const Mesh quad = MakeQuadMesh(2, 0.5f);
  EXPECT_EQ(quad.vertices, (std::vector<Vec3>{{-2, -0.5f, 0}, {2, -0.5f, 0}, {2, 0.5f, 0}, {-2, 0.5f, 0}}));
  EXPECT_EQ(quad.uv, (std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  // Both triangles run clockwise with y up, the opposite of FillPolygon's, and share the diagonal
  // from vertex 0 to vertex 2.
  EXPECT_EQ(quad.triangles, (std::vector<int>{2, 1, 0, 0, 3, 2}));
  EXPECT_EQ(quad.bounds, (Rect{-2, -0.5f, 4, 1}));
}

TEST(MainTextureSwitch, ShowsTheStandInWhileAliveAndTheChosenTextureAfter) {
  auto material = std::make_shared<Material>("Sprites/Default");
  auto last = SolidTexture(1, 1, kBrown), next = SolidTexture(1, 1, kGreen);
  {
    // The switch puts one texture on the material when constructed and the other when the scope
    // ends, so the inner braces are what makes the second check possible.
    MainTextureSwitch meanwhile(material, last, next);
    EXPECT_EQ(material->mainTexture, last);
  }
  EXPECT_EQ(material->mainTexture, next);
}

}  // namespace
}  // namespace bloom
