// Which requests reach a destructible object: the layer filter, the touch,
// cover and miss tests against its collider outlines (holes included), bad
// polygons, and the queue before and after the first pass.

#include <cmath>
#include <limits>

#include "engine/physics/box_collider2d.h"
#include "game/terrain/destruction2d_buffer.h"
#include "game/terrain/destruction2d_layer.h"
#include "tests/game/terrain/terrain_test_support.h"

namespace terraintest {
namespace {

using game::Destruction2D;
using game::Destruction2DLayer;
using game::Destruction2DLayerType;
using game::DestructionLayer;

// A 1 x 1 unit square picture with a transparent square hole of 0.3 x 0.3
// units in its middle, so that its traced collider has an outline and a hole.
std::shared_ptr<bloom::Texture> SquareWithHole() {
  // Columns and rows 35 to 64 are clear, which puts the hole at -0.15 to 0.15 around the centre.
  return MakePicture(100, 100, [](int x, int y) { return !(x >= 35 && x < 65 && y >= 35 && y < 65); });
}

// Counts a pixel as solid from about half alpha upwards, so soft edges do not matter.
bool Opaque(const Destruction2D& d, int x, int y) { return d.outputTexture->GetPixel(x, y).a >= 128; }

// What a request leads to: no event, one event waiting for a pass, or the removal of the whole
// object without an event.
enum class Outcome { Ignored, Queued, Destroyed };

struct OverlapCase {
  const char* name;
  game::Polygon2D polygon;
  Outcome expected;
};

// Takes both polygons by value, so the caller's own are not changed.
game::Polygon2D WithHole(game::Polygon2D outline, game::Polygon2D hole) {
  outline.AddHole(std::move(hole));
  return outline;
}

// Most tests look at eraseEvents right after a request, before a frame can consume it. An empty
// queue means the request was turned away or the object is to be removed whole.
class RequestTest : public TerrainTest {};

TEST_F(RequestTest, TouchCoverAndMissAgainstAnOutlineWithAHole) {
  // The outline runs at 0.5 and the hole at 0.15. A box at 0.25 to 0.4 crosses neither and is
  // still queued, so lying inside counts as a touch. A box in the hole is queued too. A
  // surrounding polygon whose own hole spans 0.3 to 0.7 spares some ground, so it may only cut.
  const std::vector<OverlapCase> cases = {
      {"far away", Box(5, 5, 6, 6), Outcome::Ignored},
      {"crossing the outer edge", Box(0.4, -0.1, 0.7, 0.1), Outcome::Queued},
      {"wholly inside the ground", Box(0.25, -0.05, 0.4, 0.05), Outcome::Queued},
      {"wholly inside the hole", Box(-0.05, -0.05, 0.05, 0.05), Outcome::Queued},
      {"around the whole object", Box(-1, -1, 1, 1), Outcome::Destroyed},
      {"around it, but its own hole crosses the edge", WithHole(Box(-1, -1, 1, 1), Box(0.3, -0.1, 0.7, 0.1)),
       Outcome::Queued},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, because one case removes it.
    Destruction2D* d = Destructible("Ground", SquareWithHole());
    bloom::Handle<bloom::GameObject> object(&d->gameObject());
    // The collider must be there before the first frame, since the request is tested against it
    // straight away.
    ASSERT_NE(CurrentCollider(*object), nullptr);
    d->DestroyByPolygon(c.polygon);
    // Read before the frame, after which a removed object can no longer be asked.
    const std::size_t queued = d->eraseEvents.size();
    Frames(1);
    EXPECT_EQ(static_cast<bool>(object), c.expected != Outcome::Destroyed);
    // Ignored and Destroyed both leave the queue empty; the handle check above tells them apart.
    EXPECT_EQ(queued, c.expected == Outcome::Queued ? 1u : 0u);
    if (object) bloom::DestroyImmediate(object.get());
  }
}

TEST_F(RequestTest, WithoutAColliderThePictureRectangleServesAndTheObjectIsNeverRemovedWhole) {
  // The last argument leaves out the collider, so requests are tested against the picture's
  // rectangle, -0.5 to 0.5.
  Destruction2D* d = Destructible("Bare", SolidPicture(100), {0, 0}, 100, false);
  Frames(1);
  d->DestroyByPolygon(Box(3, 3, 4, 4));
  EXPECT_TRUE(d->eraseEvents.empty());
  // Surrounds the whole picture. With a collider this would remove the object; here it is queued
  // as an ordinary cut.
  d->DestroyByPolygon(Box(-2, -2, 2, 2));
  EXPECT_EQ(d->eraseEvents.size(), 1u);
  bloom::Handle<bloom::GameObject> object(&d->gameObject());
  Frames(1);
  EXPECT_TRUE(object);
  // The pass erases every pixel and the object still stays.
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 0);
}

struct LayerCase {
  const char* name;
  Destruction2DLayer filter;
  std::vector<bool> reached;  // objects on layers 1, 2 and 3
};

// Ids count from 0 while the case names count from 1: Selected({1}) lets through layer 2.
Destruction2DLayer Selected(std::initializer_list<int> ids) {
  Destruction2DLayer layer = Destruction2DLayer::Create();
  layer.SetLayerType(Destruction2DLayerType::Selected);
  for (int id : ids) layer.SetLayer(id, true);
  return layer;
}

TEST_F(RequestTest, TheLayerFilterChoosesTheObjectsACutReaches) {
  Destruction2DLayer cleared = Selected({0, 1, 2});
  // Keeps the type Selected but turns the flags off, so nothing may be reached.
  cleared.DisableLayers();
  Destruction2DLayer allWithFlags = Selected({1});
  // Changes the type with a flag still set, to show that All does not look at the flags.
  allWithFlags.SetLayerType(Destruction2DLayerType::All);
  const std::vector<LayerCase> cases = {
      {"all", Destruction2DLayer::Create(), {true, true, true}},
      {"all, whatever the flags", allWithFlags, {true, true, true}},
      {"selected layer 2", Selected({1}), {false, true, false}},
      {"selected layers 1 and 3", Selected({0, 2}), {true, false, true}},
      {"selected, no flag on", Selected({}), {false, false, false}},
      {"selected, flags switched off again", cleared, {false, false, false}},
  };
  std::vector<Destruction2D*> objects;
  for (int i = 0; i < 3; ++i) {
    objects.push_back(Destructible("Layer" + std::to_string(i), SolidPicture(50), {2.0f * i, 0}));
    // The object's number is its layer value, so it lines up with the ids in Selected and the
    // entries of `reached`.
    objects.back()->destructionLayer = static_cast<DestructionLayer>(i);
  }
  Frames(1);
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The objects stand at x = 0, 2 and 4, so the band from -1 to 6 crosses all three and the
    // filter alone decides.
    Destruction2D::DestroyByPolygonAll(Box(-1, -0.05, 6, 0.05), c.filter);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(objects[i]->eraseEvents.size(), c.reached[i] ? 1u : 0u) << "object " << i;
      // No frame runs inside the loop, so the queue has to be emptied by hand or the next case
      // would count this one's event.
      objects[i]->eraseEvents.clear();
    }
  }
}

TEST_F(RequestTest, ADisabledDestructibleLeavesTheLiveListAndIsNotTouched) {
  Destruction2D* on = Destructible("On", SolidPicture(50));
  // Both objects lie at the same place, so the difference in the result comes from the disabled
  // component and not from the position.
  Destruction2D* off = Destructible("Off", SolidPicture(50));
  off->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(Destruction2D::GetList(), std::vector<Destruction2D*>{on});
  Destruction2D::DestroyByPolygonAll(Box(-0.1, -0.1, 0.1, 0.1), Destruction2DLayer::Create());
  EXPECT_EQ(on->eraseEvents.size(), 1u);
  EXPECT_TRUE(off->eraseEvents.empty());
}

TEST_F(RequestTest, BadPolygonsAreDroppedAndNothingElseChanges) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Adds one bad point to a polygon that would otherwise cut the middle of the object.
  auto withPoint = [](game::Polygon2D p, double x, double y) {
    p.AddPoint(game::MakePoint(x, y));
    return p;
  };
  // Each polygon must be turned away before it reaches the queue. The tiny box is a thousandth of
  // a pixel wide. The one with coordinates of 1e30 surrounds the object, yet must not remove it as
  // a covering polygon would.
  const std::vector<std::pair<const char*, game::Polygon2D>> cases = {
      {"empty", game::Polygon2D()},
      {"two points", Points({{-1, 0}, {1, 0}})},
      {"three points in a line", Points({{-1, 0}, {0, 0}, {1, 0}})},
      {"three times the same point", Points({{0, 0}, {0, 0}, {0, 0}})},
      {"tiny", Box(0, 0, 1e-5, 1e-5)},
      {"far outside", Box(1e5, 1e5, 1e5 + 1, 1e5 + 1)},
      {"a coordinate that is not a number", withPoint(Box(-0.2, -0.2, 0.2, 0.2), nan, 0)},
      {"an infinite coordinate", withPoint(Box(-0.2, -0.2, 0.2, 0.2), inf, -inf)},
      {"beyond any level", Box(-1e30, -1e30, 1e30, 1e30)},
      {"a hole with a coordinate that is not a number",
       WithHole(Box(-0.2, -0.2, 0.2, 0.2), Points({{nan, 0}, {0, nan}, {nan, nan}}))},
  };
  Destruction2D* d = Destructible("Ground", SolidPicture(100));
  bloom::Handle<bloom::GameObject> object(&d->gameObject());
  Frames(1);
  // A pass shows a new sprite, so an unchanged one proves that none ran.
  const auto sprite = d->outputSprite;
  const int buffers = game::Destruction2DBuffer::count();
  bloom::LogCapture log;
  for (const auto& [name, polygon] : cases) {
    SCOPED_TRACE(name);
    Destruction2D::DestroyByPolygonAll(polygon, Destruction2DLayer::Create());
    EXPECT_TRUE(d->eraseEvents.empty());
  }
  // Leaves time for a pass or a delayed removal to show, should a request have slipped through.
  Frames(2);
  // Stops the test if the object is gone, since the lines below use `d`.
  ASSERT_TRUE(object);
  EXPECT_EQ(d->outputSprite, sprite) << "no pass ran";
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 100 * 100);
  EXPECT_EQ(game::Destruction2DBuffer::count(), buffers);
}

// The first pass sets the object up and leaves the queue alone. The early request stays in it and
// is drawn together with the later one.
TEST_F(RequestTest, RequestsBeforeTheFirstPassWaitForTheNextOne) {
  Destruction2D* d = Destructible("Ground", SolidPicture(100));
  // The picture starts at -0.5, so the strip up to -0.3 takes 0.2 units, which is 20 columns.
  d->DestroyByPolygon(Box(-0.6, -0.6, -0.3, 0.6));  // the left 20 columns
  Frames(1);
  EXPECT_TRUE(d->initialized);
  EXPECT_EQ(d->eraseEvents.size(), 1u);
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 100 * 100) << "the first pass draws the picture alone";

  d->DestroyByPolygon(Box(0.3, -0.6, 0.6, 0.6));  // the right 20 columns
  Frames(1);
  EXPECT_TRUE(d->eraseEvents.empty());
  EXPECT_EQ(d->eraseMeshes.size(), 2u);
  EXPECT_EQ(OpaquePixels(*d->outputTexture, 0, 0, 20, 100), 0);
  EXPECT_EQ(OpaquePixels(*d->outputTexture, 80, 0, 100, 100), 0);
  // 100 columns less 20 on either side leave 60, each 100 pixels high.
  EXPECT_EQ(OpaquePixels(*d->outputTexture, 20, 0, 80, 100), 60 * 100);
}

TEST_F(RequestTest, TwoRequestsInOneFrameShareOnePass) {
  Destruction2D* d = Destructible("Ground", SolidPicture(100));
  Frames(1);
  // Kept so that the number of sprite changes can be counted: two passes would raise it by 2.
  const std::uint64_t shown = d->spriteRenderer->spriteVersion();
  const int buffers = game::Destruction2DBuffer::count();
  d->DestroyByPolygon(Box(-0.6, -0.6, -0.3, 0.6));
  d->DestroyByPolygon(Box(0.3, -0.6, 0.6, 0.6));
  Frames(1);
  EXPECT_EQ(d->spriteRenderer->spriteVersion(), shown + 1) << "one new sprite";
  EXPECT_EQ(d->eraseMeshes.size(), 2u);
  EXPECT_TRUE(d->eraseEvents.empty());
  EXPECT_EQ(game::Destruction2DBuffer::count(), buffers) << "the free buffer was reused";
  // Both strips are gone after the single pass: 20 columns on each side.
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 60 * 100);
}

// Each kind of cut is turned into a polygon and takes the same way into the queue, which grows by
// one for each usable shape.
TEST_F(RequestTest, CutsAndCollidersBecomeTheirOutlinePolygons) {
  Destruction2D* d = Destructible("Ground", SolidPicture(100));
  Frames(1);
  // A band from (0.3, 0) to (0.7, 0) of size 0.2: it crosses the right edge.
  d->DestroyByLinearCut(
      game::LinearCut::Create(game::Pair2D(game::MakePoint(0.3, 0), game::MakePoint(0.7, 0)), 0.2f));
  ASSERT_EQ(d->eraseEvents.size(), 1u);
  EXPECT_EQ(d->eraseEvents[0].polygon.points().size(), 4u);

  // A line with a bend around the picture's upper left corner; both ends lie outside the picture.
  auto line = std::make_shared<game::PointList>(
      game::PointList{game::MakePoint(-0.7, 0.3), game::MakePoint(-0.3, 0.3), game::MakePoint(-0.3, 0.7)});
  d->DestroyByComplexCut(game::ComplexCut::Create(line, 0.1f));
  ASSERT_EQ(d->eraseEvents.size(), 2u);

  bloom::GameObject* stamp = scene().CreateObject("Stamp");
  // Centred on the lower edge, so the box of 0.2 reaches from y = -0.6 to -0.4 and crosses the
  // outline.
  stamp->transform().SetPosition({0, -0.5f, 0});
  auto* box = stamp->AddComponent<bloom::BoxCollider2D>();
  box->SetSize({0.2f, 0.2f});
  d->DestroyByCollider(*box);
  ASSERT_EQ(d->eraseEvents.size(), 3u);
  EXPECT_NEAR(d->eraseEvents[2].polygon.points()[0]->y, -0.6, 1e-6) << "the box's outline in world space";

  {
    bloom::LogCapture log;
    // A cut made without a segment logs an error, and passing it on must neither crash nor queue
    // anything.
    d->DestroyByLinearCut(game::LinearCut::Create(std::nullopt, 1));
    EXPECT_EQ(log.Count(bloom::LogLevel::Error, "Linear Cut generation issue"), 1);
  }
  EXPECT_EQ(d->eraseEvents.size(), 3u) << "a cut without a segment has no outline";
  Frames(1);
  EXPECT_EQ(d->eraseMeshes.size(), 3u);
  // Column 99 lies at x = 0.495, inside the linear band that starts near 0.3.
  EXPECT_FALSE(Opaque(*d, 99, 50));
  // Row 1 lies at y = -0.485, inside the box stamp that reaches up to -0.4.
  EXPECT_FALSE(Opaque(*d, 50, 1));
  EXPECT_TRUE(Opaque(*d, 50, 50));
}

TEST_F(RequestTest, ModifiersStoreLocalSizeAndDegreesAndPaintOnEveryPass) {
  Destruction2D* d = Destructible("Ground", SolidPicture(100));
  d->transform().SetLocalScale({2, 4, 1});
  auto stamp = MakePicture(4, 4, [](int, int) { return true; });
  // Blue, so the stamp can be told from the picture below it by its colour.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) stamp->mutableSurface().set(x, y, {0, 0, 255, 255});
  d->AddModifier(stamp, {0, 0}, {1, 2}, 30);
  ASSERT_EQ(d->modifiers.size(), 1u);
  // The world size is divided by the object's scale on each axis: 1 / 2 and 2 / 4 both give 0.5.
  EXPECT_EQ(d->modifiers[0]->size, bloom::Vec2(0.5f, 0.5f));
  EXPECT_EQ(d->modifiers[0]->rotation, 30);
  EXPECT_TRUE(d->modifiersAdded);
  // Far outside the object, which spans -1 to 1 across and -2 to 2 upwards.
  d->AddModifier(stamp, {50, 50}, {1, 1}, 0);
  EXPECT_EQ(d->modifiers.size(), 1u) << "a stamp that misses the object is dropped";

  Frames(1);
  EXPECT_EQ(d->outputTexture->GetPixel(50, 50), (bloom::Rgba8{0, 0, 255, 255})) << "drawn by the first pass";
  // Cuts the right side from x = 0.6, clear of the centre pixel. It is there to bring about
  // another pass.
  d->DestroyByPolygon(Box(0.6, -3, 3, 3));
  Frames(1);
  EXPECT_EQ(d->outputTexture->GetPixel(50, 50), (bloom::Rgba8{0, 0, 255, 255})) << "and by the next one";
  // The flag marks stamps waiting to be drawn and is cleared by the passes, while the stamps
  // themselves stay in the list.
  EXPECT_FALSE(d->modifiersAdded);
}

TEST_F(RequestTest, AMissingSpriteRendererIsLoggedAndStopsTheSetUp) {
  bloom::LogCapture log;
  bloom::GameObject* object = scene().CreateObject("No picture");
  auto* d = object->AddComponent<Destruction2D>();
  Frames(1);
  EXPECT_EQ(
      log.Count(bloom::LogLevel::Error, "Destruction2D: Game object is missing SpriteRenderer Component"), 1);
  // No render texture means that the set-up stopped early, so later requests have nothing to draw
  // into.
  EXPECT_EQ(d->renderTexture, nullptr);
  d->DestroyByPolygon(Box(-1, -1, 1, 1));
  Frames(1);
  // A request to an object that was not set up must neither fail nor pile up in the queue.
  EXPECT_TRUE(d->eraseEvents.empty());
}

}  // namespace
}  // namespace terraintest
