// The edge shade: a band around every cut where the remaining picture is
// darkened (its alpha kept), the cut itself transparent and the rest of the
// picture untouched; the band's shape for any simple polygon; and the
// setting as content writes it.

#include "game/terrain/edge_shade.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "tests/game/terrain/terrain_test_support.h"

namespace terraintest {
namespace {

using game::Destruction2D;

// 6 pixels of the 100-pixels-per-unit pictures below.
constexpr float kWidth = 0.06f;
const game::EdgeShade kShade{kWidth, {0.2f, 0.1f, 0.05f, 0.75f}};

// Every pixel a colour of its own, so a band that read the wrong texel shows;
// rows 70 to 79 translucent, if asked for.
std::shared_ptr<bloom::Texture> PatternPicture(int width = 100, int height = 100,
                                               bool translucentRows = false) {
  auto texture = std::make_shared<bloom::Texture>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      texture->mutableSurface().set(
          x, y,
          {static_cast<std::uint8_t>(100 + (7 * x + 3 * y) % 150),
           static_cast<std::uint8_t>(60 + (5 * x) % 90), static_cast<std::uint8_t>(30 + (11 * y) % 120),
           static_cast<std::uint8_t>(translucentRows && y >= 70 && y < 80 ? 150 : 255)});
  texture->Apply();
  return texture;
}

// The pixel with its colour moved towards the shade's by the shade's
// strength, its alpha as it was.
bloom::Rgba8 Shaded(bloom::Rgba8 pixel, const game::EdgeShade& shade = kShade) {
  const bloom::Rgba8 to = bloom::ToRgba8(shade.color);
  auto channel = [&](std::uint8_t from, std::uint8_t target) {
    return static_cast<std::uint8_t>(
        std::lround((from * (255.0 - to.a) + target * static_cast<double>(to.a)) / 255));
  };
  return {channel(pixel.r, to.r), channel(pixel.g, to.g), channel(pixel.b, to.b), pixel.a};
}

enum class Expect { Erased, Shaded, Unchanged };

struct PixelCase {
  const char* what;
  int x, y;
  Expect expect;
};

class EdgeShadeTest : public TerrainTest {
 protected:
  // A 100 x 100 pattern object at the origin (one unit across), after the
  // cuts, each cut in a frame of its own or all in one.
  Destruction2D* Cut(const std::vector<game::Polygon2D>& cuts, bool shade, bool oneFrame = false) {
    picture_ = PatternPicture(100, 100, true);
    Destruction2D* d = Destructible("Ground", picture_);
    if (shade) d->edgeShade = kShade;
    Frames(1);
    for (const game::Polygon2D& cut : cuts) {
      d->DestroyByPolygon(cut);
      if (!oneFrame) Frames(1);
    }
    if (oneFrame) Frames(1);
    return d;
  }

  void ExpectPixels(const Destruction2D& d, const std::vector<PixelCase>& cases, bool shade) const {
    for (const PixelCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (shade ? ", shade on" : ", shade off"));
      const bloom::Rgba8 before = picture_->GetPixel(c.x, c.y);
      const bloom::Rgba8 after = d.outputTexture->GetPixel(c.x, c.y);
      switch (c.expect) {
        case Expect::Erased:
          EXPECT_EQ(after.a, 0);
          break;
        case Expect::Shaded:
          EXPECT_EQ(after, shade ? Shaded(before) : before);
          break;
        case Expect::Unchanged:
          EXPECT_EQ(after, before);
          break;
      }
    }
  }

  std::shared_ptr<bloom::Texture> picture_;
};

// The box cut erases pixels 30 to 69 both ways; pixel x's centre lies at
// local (x + 0.5) / 100 - 0.5.
TEST_F(EdgeShadeTest, AroundABoxCutTheBandIsDarkenedAndTheRestUntouched) {
  const std::vector<PixelCase> cases = {
      {"the middle of the cut", 50, 50, Expect::Erased},
      {"the cut's first column", 30, 50, Expect::Erased},
      {"right outside the left edge", 29, 50, Expect::Shaded},
      {"5.5 pixels out", 24, 50, Expect::Shaded},
      {"6.5 pixels out", 23, 50, Expect::Unchanged},
      {"right outside the right edge", 70, 40, Expect::Shaded},
      {"below the cut", 45, 26, Expect::Shaded},
      {"above the cut, translucent", 50, 72, Expect::Shaded},
      {"above the band, translucent", 50, 77, Expect::Unchanged},
      {"4.9 pixels off a corner", 73, 73, Expect::Shaded},
      {"6.4 pixels off a corner: the corner is round", 74, 74, Expect::Unchanged},
      {"far off", 5, 5, Expect::Unchanged},
  };
  for (bool shade : {true, false}) {
    const Destruction2D* d = Cut({Box(-0.2, -0.2, 0.2, 0.2)}, shade);
    ExpectPixels(*d, cases, shade);
    bloom::DestroyImmediate(&d->gameObject());
  }
}

// A U opening upwards: its notch (columns 40 to 59, rows 40 and up) stays.
// A band drawn around the U's hull would darken the whole notch.
TEST_F(EdgeShadeTest, AConcaveCutIsShadedAlongItsOutlineNotItsHull) {
  const game::Polygon2D u = Points({{-0.3f, -0.3f},
                                    {0.3f, -0.3f},
                                    {0.3f, 0.3f},
                                    {0.1f, 0.3f},
                                    {0.1f, -0.1f},
                                    {-0.1f, -0.1f},
                                    {-0.1f, 0.3f},
                                    {-0.3f, 0.3f}});
  const Destruction2D* d = Cut({u}, true);
  ExpectPixels(*d,
               {{"in an arm", 25, 50, Expect::Erased},
                {"the notch's middle", 49, 65, Expect::Unchanged},
                {"near the notch's right wall", 57, 65, Expect::Shaded},
                {"near the notch's left wall", 42, 65, Expect::Shaded},
                {"near the notch's floor", 49, 43, Expect::Shaded},
                {"outside the U", 15, 50, Expect::Shaded}},
               true);
}

// Two cuts side by side above a third, with gaps of 4 and 6 pixels.
TEST_F(EdgeShadeTest, WhereTheBandsOfSeveralCutsOverlapThePictureIsShadedOnce) {
  const std::vector<game::Polygon2D> cuts = {Box(-0.3, 0.02, -0.03, 0.2), Box(0.03, 0.02, 0.3, 0.2),
                                             Box(-0.3, -0.2, 0.3, -0.02)};
  const std::vector<PixelCase> cases = {{"between three cuts", 49, 50, Expect::Shaded},
                                        {"between two cuts, side by side", 49, 65, Expect::Shaded},
                                        {"between two cuts, one above the other", 35, 50, Expect::Shaded},
                                        {"above them all", 50, 95, Expect::Unchanged}};
  for (bool oneFrame : {true, false}) {
    SCOPED_TRACE(oneFrame ? "in one frame" : "a frame each");
    const Destruction2D* d = Cut(cuts, true, oneFrame);
    ExpectPixels(*d, cases, true);
    bloom::DestroyImmediate(&d->gameObject());
  }
}

// The shade's colour is laid on every band at a full redraw; a pass that
// builds on the previous output must not go on with another colour.
TEST_F(EdgeShadeTest, AShadeTurnedOnOrRecolouredLaterReachesTheNextCuts) {
  picture_ = PatternPicture();
  Destruction2D* d = Destructible("Ground", picture_);
  Frames(1);
  d->edgeShade = kShade;
  d->DestroyByPolygon(Box(-0.2, -0.2, 0.2, 0.2));
  Frames(1);
  ExpectPixels(*d, {{"by the first cut", 29, 50, Expect::Shaded}}, true);

  game::EdgeShade lighter = kShade;
  lighter.color.a = 0.3f;
  d->edgeShade = lighter;
  d->DestroyByPolygon(Box(0.3, 0.3, 0.45, 0.45));  // pixels 80 to 94
  Frames(1);
  for (const PixelCase& c : std::vector<PixelCase>{{"by the first cut", 29, 50, Expect::Shaded},
                                                   {"by the second cut", 78, 85, Expect::Shaded}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(d->outputTexture->GetPixel(c.x, c.y), Shaded(picture_->GetPixel(c.x, c.y), lighter));
  }
}

TEST_F(EdgeShadeTest, ThePiecesOfASplitKeepTheShadeOfTheCutThatSplitIt) {
  picture_ = PatternPicture(200, 100);
  Destruction2D* d = Destructible("Ground", picture_);
  d->enableSplit = true;
  d->edgeShade = kShade;
  Frames(1);
  d->DestroyByPolygon(Box(-0.1, -1, 0.1, 1));  // columns 90 to 109
  Frames(2);
  bloom::GameObject* left = FindObject(scene(), "Ground (1)");
  bloom::GameObject* right = FindObject(scene(), "Ground (2)");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  ExpectPixels(*left->GetComponent<Destruction2D>(),
               {{"the left piece by the cut", 86, 50, Expect::Shaded},
                {"the left piece further off", 80, 50, Expect::Unchanged},
                {"where the right piece lies", 120, 50, Expect::Erased}},
               true);
  Destruction2D* rightPiece = right->GetComponent<Destruction2D>();
  ExpectPixels(*rightPiece, {{"the right piece by the cut", 112, 50, Expect::Shaded}}, true);
  EXPECT_EQ(rightPiece->edgeShade, kShade);
}

// ---- the band's shape -------------------------------------------------------

struct Point2 {
  double x, y;
};

double SegmentDistance(Point2 p, Point2 a, Point2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double RingDistance(Point2 p, const game::Polygon2D& ring) {
  const game::PointList& points = ring.points();
  double best = std::numeric_limits<double>::max();
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
    best = std::min(best, SegmentDistance(p, {points[j]->x, points[j]->y}, {points[i]->x, points[i]->y}));
  return best;
}

bool Covers(const bloom::Mesh& mesh, Point2 p) {
  for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    const bloom::Vec3 &a = mesh.vertices[mesh.triangles[t]], &b = mesh.vertices[mesh.triangles[t + 1]],
                      &c = mesh.vertices[mesh.triangles[t + 2]];
    auto side = [&](const bloom::Vec3& u, const bloom::Vec3& v) {
      return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
    };
    // Points on an edge count as inside either triangle.
    constexpr double kOnEdge = 1e-9;
    const double s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    if ((s0 >= -kOnEdge && s1 >= -kOnEdge && s2 >= -kOnEdge) ||
        (s0 <= kOnEdge && s1 <= kOnEdge && s2 <= kOnEdge))
      return true;
  }
  return false;
}

game::Polygon2D Reversed(game::Polygon2D polygon) {
  game::PointList points = polygon.points();
  std::reverse(points.begin(), points.end());
  return game::Polygon2D(points);
}

game::Polygon2D BoxWithHole() {
  game::Polygon2D box = Box(-1, -1, 1, 1);
  box.AddHole(Box(-0.5, -0.5, 0.5, 0.5));
  return box;
}

struct ShapeCase {
  const char* name;
  game::Polygon2D polygon;
};

// Every point within the width of a ring is covered; no point further than
// the width (and the 3% the rounded corners may reach beyond it) from every
// ring is, unless it lies inside the polygon, where it is erased anyway.
TEST(EdgeShadeMeshTest, TheBandCoversThePointsNearTheOutlineAndNoFartherOnes) {
  const float width = 0.2f;
  const std::vector<ShapeCase> shapes = {
      {"a box", Box(-1, -0.5, 1, 0.5)},
      {"a box turning the other way", Reversed(Box(-1, -0.5, 1, 0.5))},
      {"a triangle with a sharp tip", Points({{-1, -0.3f}, {1.2f, 0}, {-1, 0.3f}})},
      {"a U",
       Points({{-1, -1}, {1, -1}, {1, 1}, {0.4f, 1}, {0.4f, -0.4f}, {-0.4f, -0.4f}, {-0.4f, 1}, {-1, 1}})},
      {"a box with a hole", BoxWithHole()},
      {"a star",
       Points(
           {{0, 1}, {0.2f, 0.2f}, {1, 0}, {0.2f, -0.2f}, {0, -1}, {-0.2f, -0.2f}, {-1, 0}, {-0.2f, 0.2f}})},
  };
  for (const ShapeCase& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const std::optional<bloom::Mesh> band = game::EdgeShadeMesh(shape.polygon, width);
    ASSERT_TRUE(band.has_value());
    int near = 0, far = 0;
    // Off the round numbers of the shapes, so few points lie on a triangle's edge.
    for (double y = -1.493; y <= 1.5; y += 0.025)
      for (double x = -1.497; x <= 1.5; x += 0.025) {
        const Point2 p{x, y};
        double distance = RingDistance(p, shape.polygon);
        for (const game::Polygon2D& hole : shape.polygon.holes())
          distance = std::min(distance, RingDistance(p, hole));
        if (distance < width * 0.99) {
          ++near;
          ASSERT_TRUE(Covers(*band, p)) << "near point (" << x << ", " << y << ") left out";
        } else if (distance > width * 1.04 && !shape.polygon.PointInPoly({x, y})) {
          ++far;
          ASSERT_FALSE(Covers(*band, p)) << "far point (" << x << ", " << y << ") covered";
        }
      }
    EXPECT_GT(near, 100);
    EXPECT_GT(far, 100);
  }
}

TEST(EdgeShadeMeshTest, UnusableShapesGiveNoBand) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<ShapeCase> shapes = {
      {"two points", Points({{0, 0}, {1, 0}})},
      {"three points, two the same", Points({{0, 0}, {1, 0}, {1, 0}})},
      {"a point that is not a number", Box(0, 0, nan, 1)},
  };
  for (const ShapeCase& shape : shapes) {
    SCOPED_TRACE(shape.name);
    EXPECT_FALSE(game::EdgeShadeMesh(shape.polygon, 0.1f).has_value());
  }
  EXPECT_FALSE(game::EdgeShadeMesh(Box(0, 0, 1, 1), 0).has_value()) << "no width, no band";
}

// ---- the setting -------------------------------------------------------------

struct SettingCase {
  const char* name;
  nlohmann::json json;
  bool loads;
  game::EdgeShade expected;
};

TEST(EdgeShadeSettingTest, ContentSetsTheShadeOrIsReportedAndLeavesIt) {
  const game::EdgeShade off;
  const std::vector<SettingCase> cases = {
      {"width and colour",
       {{"width", 0.12}, {"color", {0.3, 0.2, 0.1, 0.6}}},
       true,
       {0.12f, {0.3f, 0.2f, 0.1f, 0.6f}}},
      {"the width alone", {{"width", 0.1}}, true, {0.1f, off.color}},
      {"a negative width", {{"width", -0.1}}, false, off},
      {"a width that is text", {{"width", "wide"}}, false, off},
      {"a colour of three numbers", {{"width", 0.1}, {"color", {0.3, 0.2, 0.1}}}, false, off},
      {"a misspelt key", {{"width", 0.1}, {"colour", {0.3, 0.2, 0.1, 1}}}, false, off},
      {"not an object", 0.1, false, off},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Destruction2D d;
    bloom::LogCapture log;
    bloom::LoadContext context("Ground.json");
    EXPECT_EQ(bloom::LoadSettings(d, {{"edgeShade", c.json}}, context), c.loads);
    EXPECT_EQ(d.edgeShade, c.expected);
    EXPECT_EQ(log.Count(bloom::LogLevel::Error, "edgeShade") > 0, !c.loads);
  }
  EXPECT_FALSE(off.enabled()) << "a destructible has no edge shade unless content gives one";
}

TEST(EdgeShadeSettingTest, TheShadeIsSavedAsContentWritesIt) {
  Destruction2D d;
  d.edgeShade = {0.12f, {0.25f, 0.5f, 0.125f, 0.75f}};
  Destruction2D loaded;
  bloom::LoadContext context("copy");
  ASSERT_TRUE(bloom::LoadSettings(loaded, bloom::SaveSettings(d), context));
  EXPECT_EQ(loaded.edgeShade, d.edgeShade);
}

}  // namespace
}  // namespace terraintest
