// World and local space under a moved, rotated and scaled parent, and
// re-parenting that keeps the world pose.

#include <gmock/gmock.h>

#include "engine/core/scene.h"
#include "tests/engine/core/core_test_support.h"

namespace bloom::test {
namespace {

using ::testing::ElementsAre;

// Checks transform arithmetic against values worked out by hand. The fixture places one child
// under a parent that is moved, turned by 90 degrees and scaled by (2, 3, 1); the unequal scales
// make a wrong order of scaling and turning visible. Tests set a pose on one side, local or world,
// and read it back on the other.
constexpr float kEps = 1e-4f;

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
  EXPECT_NEAR(actual.z, expected.z, kEps);
}

class TransformTest : public EngineTest {
 protected:
  TransformTest() {
    parent = scene().CreateObject("Parent");
    parent->transform().SetPosition({10, 5, 0});
    parent->transform().SetRotation(Quat::FromEulerZDegrees(90));
    parent->transform().SetLocalScale({2, 3, 1});
    child = scene().CreateObject("Child", parent);
  }
  Transform& p() { return parent->transform(); }
  Transform& c() { return child->transform(); }
  GameObject* parent;
  GameObject* child;
};

struct PointCase {
  Vec3 local;
  Vec3 world;  // under the parent: scale (2, 3), then a quarter turn, then +(10, 5)
};

TEST_F(TransformTest, PointsMapBothWaysUnderARotatedScaledParent) {
  for (const PointCase& pc :
       {PointCase{{0, 0, 0}, {10, 5, 0}}, PointCase{{1, 0, 0}, {10, 7, 0}}, PointCase{{0, 1, 0}, {7, 5, 0}},
        PointCase{{1, 1, 0}, {7, 7, 0}}, PointCase{{-2, 0.5f, 4}, {8.5f, 1, 4}}}) {
    // ExpectNear reports failures from inside the helper, so the trace is what tells which row of
    // the table failed.
    SCOPED_TRACE(::testing::Message() << pc.local.x << "," << pc.local.y);
    ExpectNear(p().TransformPoint(pc.local), pc.world);
    ExpectNear(p().InverseTransformPoint(pc.world), pc.local);
    // Goes from local to world, then from world to local. For (-2, 0.5): scaling gives (-4, 1.5),
    // the quarter turn (-1.5, -4), and adding (10, 5) ends at (8.5, 1).
    c().SetLocalPosition(pc.local);
    ExpectNear(c().position(), pc.world);
    c().SetPosition(pc.world);
    ExpectNear(c().localPosition(), pc.local);
  }
}

TEST_F(TransformTest, RotationsComposeAndMatricesInvert) {
  c().SetLocalPosition({1, 2, 0});
  c().SetLocalRotation(Quat::FromEulerZDegrees(30));
  EXPECT_NEAR(c().eulerZDegrees(), 120, kEps);
  EXPECT_NEAR(c().angleZ(), 120 * kDegToRad, kEps);
  c().SetRotation(Quat::FromEulerZDegrees(10));
  // A world angle of 10 under a parent at 90 is -80 locally, and is reported as 280.
  EXPECT_NEAR(c().localRotation().EulerZDegrees(), 280, kEps);
  // Directions are turned but not scaled: the result keeps length 1 despite the parent's scale of
  // (2, 3).
  ExpectNear(c().TransformDirection({1, 0, 0}), {std::cos(10 * kDegToRad), std::sin(10 * kDegToRad), 0});

  Mat4 product = c().localToWorldMatrix() * c().worldToLocalMatrix();
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col) EXPECT_NEAR(product.at(r, col), r == col ? 1 : 0, kEps);
  ExpectNear(c().lossyScale(), {2, 3, 1});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
  GameObject* free = scene().CreateObject("Free");
  free->transform().SetPosition({3, 4, 0});
  free->transform().SetRotation(Quat::FromEulerZDegrees(30));

  free->SetParent(parent);
  ExpectNear(free->transform().position(), {3, 4, 0});
  EXPECT_NEAR(free->transform().eulerZDegrees(), 30, kEps);
  // To keep a world scale of 1 under this parent, the local scale has to become (1/2, 1/3, 1).
  // Detaching must undo that, which the localScale check further down confirms.
  ExpectNear(free->transform().lossyScale(), {1, 1, 1});
  EXPECT_THAT(parent->children(), ElementsAre(child, free));

  free->SetParent(nullptr);
  ExpectNear(free->transform().position(), {3, 4, 0});
  EXPECT_NEAR(free->transform().eulerZDegrees(), 30, kEps);
  ExpectNear(free->transform().localScale(), {1, 1, 1});
  EXPECT_EQ(scene().roots().back(), free);

  // Passing false keeps the local numbers and lets the world pose jump: (3, 4) scales to (6, 12),
  // turns to (-12, 6) and lands at (-2, 11).
  free->SetParent(parent, false);
  ExpectNear(free->transform().localPosition(), {3, 4, 0});
  ExpectNear(free->transform().position(), {10 - 4 * 3, 5 + 3 * 2, 0});
  EXPECT_EQ(free->path(), "Parent/Free");
}

TEST_F(TransformTest, SetParentRefusesCycles) {
  GameObject* grandchild = scene().CreateObject("Grandchild", child);
  // Covers a descendant as the new parent and then the object itself. Both calls must leave the
  // hierarchy as it was.
  parent->SetParent(grandchild);
  parent->SetParent(parent);
  EXPECT_EQ(parent->parent(), nullptr);
  EXPECT_EQ(grandchild->path(), "Parent/Child/Grandchild");
  EXPECT_EQ(parent->FindChild("Child/Grandchild"), grandchild);
}

TEST_F(TransformTest, MovingAParentMarksItsChildrenChanged) {
  c().ClearChanged();
  p().SetLocalPosition({0, 0, 0});
  EXPECT_TRUE(c().changedByCode());
  c().ClearChanged();
  // A pose written by the simulation moves the object without setting the changed flag, so it is
  // not mistaken for a move made by code. The angle is in radians, as angleZ returns it.
  c().SetWorldPoseFromSimulation({1, 1}, 0.5f);
  EXPECT_FALSE(c().changedByCode());
  ExpectNear(c().position(), {1, 1, 0});
  EXPECT_NEAR(c().angleZ(), 0.5f, kEps);
}

}  // namespace
}  // namespace bloom::test
