// Water on traced ground: 400 small particles poured onto ground traced from a
// picture, with an enclosed hole and a gap through it, while the ground's
// collider is thrown away and traced anew, as every erase does. No particle
// may ever be inside the ground, and whatever went through the gap lies below.

#include <cmath>

#include "engine/physics/polygon_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/physics/physics_test_support.h"

namespace bloom::testing {
namespace {

constexpr int kWidth = 256, kHeight = 96;
constexpr float kPixelsPerUnit = 32;
constexpr float kRadius = 0.1f;
constexpr int kParticles = 400;
constexpr int kInHole = 6;
constexpr int kSteps = 500;      // 10 s
constexpr int kPourSteps = 200;  // 4 s, then the water settles
constexpr int kRetraces = 50;

// Pixel geometry: a slab from row 16 up to a bumpy top that slopes down
// towards a gap of 40 columns, with a round hole inside the left part.
constexpr int kSlabBottom = 16;
constexpr int kGapLeft = 150, kGapRight = 190;
constexpr float kHoleX = 60, kHoleY = 40, kHoleRadius = 14;

float TopAt(float x) {
  const float bumps = 3 * std::sin(x / 14);
  if (x < kGapLeft) return 88 - x * 40 / kGapLeft + bumps;
  return 48 + (x - kGapRight) * 40 / (kWidth - kGapRight) + bumps;
}
bool InHole(float x, float y) { return std::hypot(x - kHoleX, y - kHoleY) < kHoleRadius; }
bool Solid(float x, float y) {
  if (x < 0 || x >= kWidth || y < kSlabBottom || y >= TopAt(x)) return false;
  if (x >= kGapLeft && x < kGapRight) return false;
  return !InHole(x, y);
}

// The ground object sits at the origin, its picture centred on it.
Vec2 ToPixels(Vec2 world) {
  return {world.x * kPixelsPerUnit + kWidth / 2.0f, world.y * kPixelsPerUnit + kHeight / 2.0f};
}
Vec2 ToWorld(Vec2 pixels) {
  return {(pixels.x - kWidth / 2.0f) / kPixelsPerUnit, (pixels.y - kHeight / 2.0f) / kPixelsPerUnit};
}

// Throws the collider away and adds a new one every few frames, like a pass.
class Retracer : public Component {
 public:
  int every = 1;
  int retraces = 0;
  void Update() override {
    if (++frame_ % every != 0) return;
    Engine::Current().Destroy(gameObject().GetComponent<PolygonCollider2D>());
    gameObject().AddComponent<PolygonCollider2D>();
    ++retraces;
  }

 private:
  int frame_ = 0;
};

class WaterOnTracedGround : public PhysicsTest {
 protected:
  GameObject* Particle(Vec2 at) {
    GameObject* p = Ball(at, kRadius, "Drop");
    p->GetComponent<CircleCollider2D>()->SetFriction(0);
    return p;
  }
};

TEST_F(WaterOnTracedGround, NoParticleGetsInsideTheGroundAndTheGapDrainsBelowIt) {
  GameObject* ground = scene().CreateObject("Ground");
  auto picture = MakePicture(kWidth, kHeight, [](int x, int y) { return Solid(x + 0.5f, y + 0.5f); });
  ground->AddComponent<SpriteRenderer>()->SetSprite(FullSprite(picture, kPixelsPerUnit));
  ASSERT_EQ(ground->AddComponent<PolygonCollider2D>()->pathCount(), 3) << "two islands and a hole";
  auto* retracer = ground->AddComponent<Retracer>();
  retracer->every = kSteps / kRetraces;
  // Walls on both sides and a floor well below the slab.
  StaticBox({-4.25f, 0}, {0.5f, 12}, "LeftWall");
  StaticBox({4.25f, 0}, {0.5f, 12}, "RightWall");
  StaticBox({0, -6}, {9, 1}, "Floor");

  std::vector<GameObject*> drops;
  for (int i = 0; i < kInHole; ++i) {
    const float a = 2 * kPi * i / kInHole;
    drops.push_back(Particle(ToWorld({kHoleX + 7 * std::cos(a), kHoleY + 7 * std::sin(a)})));
  }
  for (int step = 0; step < kSteps; ++step) {
    // Two drops a step over the left slope, shifted each step so they never overlap.
    for (int k = 0; k < 2 && step < kPourSteps && static_cast<int>(drops.size()) < kParticles; ++k)
      drops.push_back(Particle({-3.4f + 0.23f * ((step * 2 + k) % 9), 2.2f + 0.25f * k}));
    Steps(1);
    for (GameObject* d : drops) {
      const Vec2 p = ToPixels(PositionOf(d));
      ASSERT_FALSE(Solid(p.x, p.y)) << "a drop inside the ground at step " << step << ", pixel (" << p.x
                                    << ", " << p.y << ")";
    }
  }
  ASSERT_EQ(drops.size(), static_cast<size_t>(kParticles));
  EXPECT_EQ(retracer->retraces, kRetraces);

  int inHole = 0, below = 0, above = 0;
  for (GameObject* d : drops) {
    const Vec2 p = ToPixels(PositionOf(d));
    if (InHole(p.x, p.y)) {
      ++inHole;
    } else if (p.y < kSlabBottom - kRadius * kPixelsPerUnit * 0.5f) {
      ++below;
    } else {
      ++above;
      EXPECT_GT(p.y, TopAt(p.x)) << "a drop neither on the ground nor below it, at pixel (" << p.x << ", "
                                 << p.y << ")";
    }
    EXPECT_GT(PositionOf(d).y, -5.6f) << "nothing leaves the box";
  }
  EXPECT_EQ(inHole, kInHole) << "the drops in the hole stay there, and no other gets in";
  EXPECT_GT(below, kParticles / 2) << "most of the water drains through the gap (" << above << " stay above)";
}

}  // namespace
}  // namespace bloom::testing

namespace bloom::testing {
namespace {

// Water poured from a few units above a wavy floor 0.7 units thick, traced
// from a picture at 60 pixels per unit as level ground is. Unswept, the
// falling drops went into the floor and a few stayed caught between two of
// its convex pieces, 0.25 to 0.4 units deep.
constexpr float kFloorPixelsPerUnit = 60;
constexpr int kFloorWidth = 20 * 60, kFloorHeight = 8 * 60;
constexpr float kFloorBottom = 30, kFloorThickness = 0.7f * kFloorPixelsPerUnit;
constexpr float kWave = 0.3f * kFloorPixelsPerUnit;

bool FloorSolid(float x, float y) {
  const float top = kFloorBottom + kFloorThickness + kWave * std::sin(x / kFloorPixelsPerUnit * 1.3f);
  return (y >= kFloorBottom && y < top) || x < 30 || x >= kFloorWidth - 30;
}

// Deeper inside than the tracer's tolerance of one pixel.
bool DeepInFloor(Vec2 p) {
  constexpr float kMargin = 1.5f;
  return FloorSolid(p.x, p.y) && FloorSolid(p.x, p.y + kMargin) && FloorSolid(p.x + kMargin, p.y) &&
         FloorSolid(p.x - kMargin, p.y);
}

class WaterOnTracedFloor : public PhysicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(WaterOnTracedFloor, NoDropFallsIntoTheFloor) {
  GameObject* ground = scene().CreateObject("Ground");
  auto picture =
      MakePicture(kFloorWidth, kFloorHeight, [](int x, int y) { return FloorSolid(x + 0.5f, y + 0.5f); });
  ground->AddComponent<SpriteRenderer>()->SetSprite(FullSprite(picture, kFloorPixelsPerUnit));
  ground->AddComponent<PolygonCollider2D>()->SetFriction(0.2f);
  auto toPixels = [](Vec2 w) {
    return Vec2{w.x * kFloorPixelsPerUnit + kFloorWidth / 2.0f,
                w.y * kFloorPixelsPerUnit + kFloorHeight / 2.0f};
  };
  // Rows of 85 drops, the lowest 3 units above the highest crest.
  constexpr int kPerRow = 85;
  const float lowest =
      (kFloorBottom + kFloorThickness + kWave - kFloorHeight / 2.0f) / kFloorPixelsPerUnit + 3;
  std::vector<GameObject*> drops;
  std::vector<float> start;
  for (int i = 0; i < GetParam(); ++i) {
    const float x = -9 + 0.21f * (i % kPerRow) + 0.05f * ((i / kPerRow) % 2);
    start.push_back(lowest + 0.21f * (i / kPerRow));
    GameObject* d = Ball({x, start.back()}, kRadius, "Drop");
    d->GetComponent<CircleCollider2D>()->SetFriction(0);
    drops.push_back(d);
  }
  int everInside = 0;
  for (int step = 0; step < 250; ++step) {
    Steps(1);
    for (GameObject*& d : drops) {
      if (d && DeepInFloor(toPixels(PositionOf(d)))) {
        ++everInside;
        d = nullptr;
      }
    }
  }
  int resting = 0;
  for (std::size_t i = 0; i < drops.size(); ++i) resting += drops[i] && PositionOf(drops[i]).y < start[i] - 1;
  EXPECT_EQ(everInside, 0) << "drops that went into the floor";
  EXPECT_EQ(resting, GetParam()) << "all the water has come down at least a unit";
}

INSTANTIATE_TEST_SUITE_P(Drops, WaterOnTracedFloor, ::testing::Values(250, 1000));

}  // namespace
}  // namespace bloom::testing
