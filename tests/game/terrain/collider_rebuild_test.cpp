// What follows a pass: the collider traced anew, the fully erased object
// destroyed, splitting into named pieces (with the limits), the anchor test
// and copying components onto pieces.

#include <cmath>
#include <string>

#include "engine/core/registry.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/game/terrain/terrain_test_support.h"

namespace terraintest {
namespace {

using game::Destruction2D;

// A 2 x 1 unit picture: a vertical cut through its middle splits it.
std::shared_ptr<bloom::Texture> WidePicture() {
  // At the 100 pixels per unit used here, 200 x 100 pixels lie at -1 to 1 across and -0.5 to 0.5
  // upwards around the object.
  return MakePicture(200, 100, [](int, int) { return true; });
}
// Erases columns 90 to 109 of the wide picture: local x -0.1 is column (-0.1 + 1) * 100 = 90. The
// cut reaches past the top and bottom edges, so no bridge is left between the two islands.
game::Polygon2D MiddleCut() { return Box(-0.1, -1, 0.1, 1); }

// The tests share one pattern: the first frame sets the object up, a cut is queued, and the next
// frame draws the pass and acts on its result. Checks made before that second frame see the queue,
// later ones the new collider or the pieces.
class ColliderTest : public TerrainTest {
 protected:
  Destruction2D* Splittable(const std::string& name) {
    Destruction2D* d = Destructible(name, WidePicture());
    d->enableSplit = true;
    return d;
  }
};

// The picture spans -0.5 to 0.5, so a cut from 0 to 1 crosses the collider without covering it.
// The object therefore stays and goes through a pass.
TEST_F(ColliderTest, APassReplacesTheColliderWithOneTracedFromTheNewPicture) {
  Destruction2D* d = Destructible("Ground", SolidPicture(100));
  Frames(1);
  d->DestroyByPolygon(Box(0, -1, 1, 1));  // the right half
  Frames(1);
  const bloom::PolygonCollider2D* collider = CurrentCollider(d->gameObject());
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(d->gameObject().GetComponents<bloom::PolygonCollider2D>().size(), 1u) << "the old one went";
  ASSERT_EQ(collider->pathCount(), 1);
  // Starts left of the picture's edge at -0.5, so the outline's own points decide the maximum.
  float maxX = -1;
  for (bloom::Vec2 p : collider->paths()[0]) maxX = std::max(maxX, p.x);
  // One pixel is 0.01 units, so the traced edge may be off by about one pixel.
  EXPECT_NEAR(maxX, 0.0f, 0.011f);
}

TEST_F(ColliderTest, AnObjectWhoseLastPixelWasErasedIsDestroyedAfterItsPass) {
  Destruction2D* d = Destructible("Ground", SolidPicture(100));
  // The object is destroyed during the test, so its fate is read through a handle; `d` must not be
  // used after that.
  bloom::Handle<bloom::GameObject> object(&d->gameObject());
  Frames(1);
  // Two halves: each only touches the collider, neither covers it.
  d->DestroyByPolygon(Box(-0.7, -0.7, 0.01, 0.7));
  // The halves overlap from -0.01 to 0.01, which leaves no column standing between them. Both are
  // queued before the frame, so one pass erases the last pixel.
  d->DestroyByPolygon(Box(-0.01, -0.7, 0.7, 0.7));
  // Two queued events show that neither request took the shortcut of removing a covered object
  // whole. The removal checked below then comes from the empty picture.
  ASSERT_EQ(d->eraseEvents.size(), 2u);
  Frames(1);
  EXPECT_FALSE(object);
}

TEST_F(ColliderTest, AnObjectThatFallsApartSplitsIntoNamedPiecesThatKeepItsMotion) {
  bloom::GameObject* parent = scene().CreateObject("Level");
  Destruction2D* d = Splittable("Ground");
  bloom::GameObject& self = d->gameObject();
  self.SetParent(parent);
  self.transform().SetPosition({1, 2, 0});
  auto* body = self.AddComponent<bloom::Rigidbody2D>();
  // Without gravity and angular drag the step leaves the velocities as they were set, so the
  // pieces can be compared with the same numbers.
  body->SetGravityScale(0);
  body->SetAngularDrag(0);
  Frames(1);
  // Set after the first frame, so the object is still at (1, 2) when the cut is placed.
  body->SetVelocity({1, 0.5f});
  body->SetAngularVelocity(30);
  bloom::Handle<bloom::GameObject> original(&self);
  const bloom::Vec3 place = self.transform().position();
  // Taken before the split, since `d` goes with the original object.
  const std::shared_ptr<bloom::Sprite> source = d->originalSprite;
  // The polygon is in world space: with the object at x = 1, 0.9 to 1.1 is the same middle strip
  // as local -0.1 to 0.1. Its height, 1 to 3, reaches past the picture's 1.5 to 2.5.
  d->DestroyByPolygon(Box(0.9, 1, 1.1, 3));
  Frames(1);
  EXPECT_FALSE(original);

  std::vector<bloom::GameObject*> pieces;
  for (const char* name : {"Ground (1)", "Ground (2)"}) {
    SCOPED_TRACE(name);
    bloom::GameObject* piece = FindObject(scene(), name);
    // Stopping here on a missing piece also protects the later use of pieces[0] and pieces[1].
    ASSERT_NE(piece, nullptr);
    pieces.push_back(piece);
    EXPECT_EQ(piece->parent(), parent);
    EXPECT_NEAR(piece->transform().position().x, place.x, 0.03f)
        << "where the parent was (it moved one step)";
    EXPECT_NEAR(piece->transform().position().y, place.y, 0.03f);
    auto* pieceBody = piece->GetComponent<bloom::Rigidbody2D>();
    ASSERT_NE(pieceBody, nullptr);
    EXPECT_NEAR(pieceBody->velocity().x, 1, 1e-4f);
    EXPECT_NEAR(pieceBody->velocity().y, 0.5f, 1e-4f);
    EXPECT_NEAR(pieceBody->angularVelocity(), 30, 1e-3f);
    auto* pieceDestructible = piece->GetComponent<Destruction2D>();
    ASSERT_NE(pieceDestructible, nullptr);
    // One split lies behind the piece. The split gate compares this count with maxSplits.
    EXPECT_EQ(pieceDestructible->splitCount, 1);
    EXPECT_TRUE(pieceDestructible->replaceSprite);
    // Both pieces share the whole source picture; the island mask tells which part of it belongs
    // to each.
    EXPECT_EQ(pieceDestructible->originalSprite, source);
    ASSERT_NE(pieceDestructible->islandMask, nullptr) << "the sibling goes by its pixels";
    EXPECT_TRUE(pieceDestructible->erasePolygons.empty());
  }
  // The pieces are new objects and need a frame of their own before their output textures can be
  // read.
  Frames(1);
  // Each piece shows only its own island: the left one the left, the right one the right.
  const bloom::Texture& left = *pieces[0]->GetComponent<Destruction2D>()->outputTexture;
  const bloom::Texture& right = *pieces[1]->GetComponent<Destruction2D>()->outputTexture;
  // Up to column 90 there are 90 * 100 = 9000 pixels, so the bound of 8500 allows a loss of five
  // columns' worth along the edges.
  EXPECT_GT(OpaquePixels(left, 0, 0, 90, 100), 85 * 100);
  EXPECT_EQ(OpaquePixels(left, 100, 0, 200, 100), 0);
  EXPECT_EQ(OpaquePixels(right, 0, 0, 100, 100), 0);
  EXPECT_GT(OpaquePixels(right, 110, 0, 200, 100), 85 * 100);
  for (bloom::GameObject* piece : pieces) EXPECT_EQ(CurrentCollider(*piece)->pathCount(), 1);
}

// The rows describe one condition: splitting must be on, and if the limit is on, splitCount may
// not be above maxSplits. An equal count still passes, so a limit of 0 with a count of 0 allows
// one split.
struct SplitGateCase {
  const char* name;
  bool enableSplit;
  bool splitLimit;
  int maxSplits;
  int splitCount;
  // The expected result, not a setting of the object.
  bool splits;
};

TEST_F(ColliderTest, TheSplitGate) {
  const std::vector<SplitGateCase> cases = {
      {"split off", false, false, 10, 0, false},       {"no limit", true, false, 0, 50, true},
      {"limit, count below", true, true, 2, 1, true},  {"limit, count equal", true, true, 0, 0, true},
      {"limit, count above", true, true, 0, 1, false},
  };
  int run = 0;
  for (const SplitGateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A name of its own for each case, so the lookup by name cannot find a piece of an earlier
    // case.
    const std::string name = "Gate" + std::to_string(run++);
    Destruction2D* d = Destructible(name, WidePicture());
    d->enableSplit = c.enableSplit;
    d->splitLimit = c.splitLimit;
    d->maxSplits = c.maxSplits;
    d->splitCount = c.splitCount;
    bloom::Handle<bloom::GameObject> object(&d->gameObject());
    Frames(1);
    d->DestroyByPolygon(MiddleCut());
    Frames(1);
    EXPECT_EQ(FindObject(scene(), name + " (1)") != nullptr, c.splits);
    // Either the pieces exist or the original does; a split replaces the object.
    EXPECT_EQ(static_cast<bool>(object), !c.splits);
    if (object) {
      EXPECT_EQ(CurrentCollider(*object)->pathCount(), 2) << "one object, two islands";
      bloom::DestroyImmediate(object.get());
    }
    // Clears the pieces at once, so the next case starts without them.
    for (const char* suffix : {" (1)", " (2)"})
      if (bloom::GameObject* piece = FindObject(scene(), name + suffix)) bloom::DestroyImmediate(piece);
  }
}

// The first split passes with count 0 against limit 0. Its pieces count 1, which is above 0, so a
// cut through one of them must leave it whole as an object.
TEST_F(ColliderTest, PiecesOfAnObjectAtItsSplitLimitSplitNoFurther) {
  Destruction2D* d = Splittable("Rock");
  d->splitLimit = true;
  d->maxSplits = 0;
  Frames(1);
  d->DestroyByPolygon(MiddleCut());
  // One frame splits the rock, the second gives the pieces their first pass, so the next cut meets
  // a piece that is set up.
  Frames(2);
  bloom::GameObject* piece = FindObject(scene(), "Rock (1)");
  ASSERT_NE(piece, nullptr);
  Destruction2D* pieceDestructible = piece->GetComponent<Destruction2D>();
  EXPECT_TRUE(pieceDestructible->splitLimit);
  EXPECT_EQ(pieceDestructible->maxSplits, 0);
  // The left piece spans -1 to -0.1. This strip takes columns 40 to 49 and leaves an island on
  // either side.
  pieceDestructible->DestroyByPolygon(Box(-0.6, -1, -0.5, 1));
  Frames(1);
  // A split would have added a second suffix to the piece's own name.
  EXPECT_EQ(FindObject(scene(), "Rock (1) (1)"), nullptr);
  EXPECT_EQ(CurrentCollider(*piece)->pathCount(), 2);
}

// One anchor that no longer touches the collider is enough for a true result; an empty list gives
// false.
TEST_F(ColliderTest, DetachReportsWhetherAnyAnchorLetGo) {
  Destruction2D* d = Destructible("Hanging", SolidPicture(100));
  Frames(1);
  bloom::PolygonCollider2D& collider = *CurrentCollider(d->gameObject());
  EXPECT_FALSE(d->Detach(collider)) << "no anchors";

  bloom::GameObject* touching = scene().CreateObject("Touching anchor");
  touching->transform().SetPosition({0.5f, 0, 0});
  auto* near = touching->AddComponent<bloom::BoxCollider2D>();
  bloom::GameObject* away = scene().CreateObject("Far anchor");
  away->transform().SetPosition({5, 0, 0});
  auto* far = away->AddComponent<bloom::BoxCollider2D>();
  // The same box serves both anchors because it is placed by each anchor's transform. It becomes
  // 0.25 to 0.75 for the near one, overlapping the picture's edge at 0.5, and 4.75 to 5.25 for the
  // far one.
  const game::Polygon2D unitBox = Box(-0.25, -0.25, 0.25, 0.25);

  d->anchorColliders = {near};
  // Polygons and colliders are matched by index, so the two lists must be kept the same length and
  // order.
  d->anchorPolygons = {unitBox};
  EXPECT_FALSE(d->Detach(collider));
  d->anchorColliders = {near, far};
  d->anchorPolygons = {unitBox, unitBox};
  EXPECT_TRUE(d->Detach(collider));
}

// The anchor box covers x -1.1 to -0.9 and holds the picture at its left edge, -1. The cut moves
// that edge to -0.8, out of the anchor's reach.
TEST_F(ColliderTest, AnObjectThatComesLooseIsReportedToTheAnchorHandlers) {
  Destruction2D* d = Splittable("Hanging");
  bloom::GameObject* anchorObject = scene().CreateObject("Anchor");
  anchorObject->transform().SetPosition({-1, 0, 0});
  d->anchorColliders = {anchorObject->AddComponent<bloom::BoxCollider2D>()};
  d->anchorPolygons = {Box(-0.1, -0.1, 0.1, 0.1)};
  std::vector<std::vector<bloom::Handle<bloom::GameObject>>> reports;
  d->AddAnchorEvent([&](const game::Destruction2DEvent& e) { reports.push_back(e.gameObjects); });
  Frames(1);
  EXPECT_TRUE(reports.empty()) << "still held";
  d->DestroyByPolygon(Box(-1.2, -1, -0.8, 1));  // cuts the left end, where the anchor holds it
  Frames(1);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0].size(), 1u);
  // What remains is one island, so nothing splits although splitting is on, and the original
  // object itself is reported.
  EXPECT_EQ(reports[0][0].get(), &d->gameObject());
}

// A component of the game with settings of its own.
class Carrier : public bloom::Component {
 public:
  // The defaults differ from the values the test sets, so a copy that was merely constructed would
  // not pass.
  int level = 1;
  std::string label = "plain";
  void Reflect(bloom::Reflector& r) override {
    r("level", level);
    r("label", label);
  }
};
// Stays out of the component registry, which makes its copy fail.
class Unregistered : public bloom::Component {};

TEST_F(ColliderTest, CopyComponentCarriesSettingsAndTheOnOffState) {
  bloom::ComponentRegistry::Get().Register<Carrier>("TerrainTestCarrier");
  bloom::GameObject* source = scene().CreateObject("Source");
  auto* original = source->AddComponent<Carrier>();
  original->level = 7;
  original->label = "copied";
  // The on/off state is not among the reflected settings, so the copy has to carry it separately.
  original->SetEnabled(false);
  auto* unregistered = source->AddComponent<Unregistered>();
  bloom::GameObject* target = scene().CreateObject("Target");

  EXPECT_TRUE(Destruction2D::CopyComponent(*original, *target, *source));
  auto* copy = target->GetComponent<Carrier>();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_EQ(copy->level, 7);
  EXPECT_EQ(copy->label, "copied");
  EXPECT_FALSE(copy->enabled());

  EXPECT_FALSE(Destruction2D::CopyComponent(*unregistered, *target, *source));
  // A refused copy must leave the target as it was, without a half-made component.
  EXPECT_EQ(target->GetComponent<Unregistered>(), nullptr);
}

// The source holds a renderer, a body, two kinds of collider and the destructible. Only the
// renderer and the body may arrive.
TEST_F(ColliderTest, CopyComponentsLeavesOutCollidersAndTheDestructible) {
  Destruction2D* d = Destructible("Source", SolidPicture(50));
  d->gameObject().AddComponent<bloom::BoxCollider2D>();
  d->gameObject().AddComponent<bloom::Rigidbody2D>()->SetGravityScale(0.25f);
  bloom::GameObject* target = scene().CreateObject("Target");
  Destruction2D::CopyComponents(*d, *target);
  EXPECT_NE(target->GetComponent<bloom::SpriteRenderer>(), nullptr);
  ASSERT_NE(target->GetComponent<bloom::Rigidbody2D>(), nullptr);
  EXPECT_EQ(target->GetComponent<bloom::Rigidbody2D>()->gravityScale(), 0.25f);
  // Asking for the base class covers the box and the polygon collider in one check.
  EXPECT_EQ(target->GetComponent<bloom::Collider2D>(), nullptr);
  EXPECT_EQ(target->GetComponent<Destruction2D>(), nullptr);
}

}  // namespace
}  // namespace terraintest
