// The particle fluid that moves water drops without rigid bodies: it keeps
// them out of the ground (also when they fall fast or the ground is cut
// under them), tells sinks of each drop once, keeps its volume, carries and
// pushes bodies, stands still while frozen, and runs the same every time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "engine/liquid/fluid_world.h"
#include "engine/liquid/internal/distance_field.h"
#include "engine/liquid/liquid_particle.h"
#include "engine/liquid/liquid_registration.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/physics/physics_test_support.h"

namespace bloom {
namespace {

constexpr float kRadius = 0.1f;   // a drop's radius
constexpr float kSpacing = 0.2f;  // drops at rest
constexpr float kPixels = 32;     // pixels a unit of traced pictures

// Takes every water drop that touches its object out of play, as the game's
// soil does, and counts the touches per drop.
class Soak : public Component {
 public:
  std::map<const GameObject*, int> touches;
  std::vector<std::string> order;  // the drops' names
  void OnContactStart(const Contact& c) override {
    if (!c.other || !c.other->GetComponent<LiquidParticle>()) return;
    ++touches[c.other];
    order.push_back(c.other->name());
    Engine::Current().Destroy(c.other);
  }
};

class FluidTest : public testing::PhysicsTest {
 protected:
  FluidTest() { RegisterLiquidComponents(); }

  GameObject* Drop(Vec2 at) {
    GameObject* o = scene().CreateObject("Drop" + std::to_string(drops.size()));
    o->SetTag("Metaball_liquid");
    o->transform().SetPosition({at.x, at.y, 0});
    o->AddComponent<LiquidParticle>();
    drops.emplace_back(o);
    return o;
  }
  // `columns` × `rows` drops at the rest spacing, the lowest row's centres at `corner`.
  void Block(Vec2 corner, int columns, int rows) {
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < columns; ++i)
        Drop(corner + Vec2{(static_cast<float>(i) + 0.5f * static_cast<float>(j & 1)) * kSpacing,
                           static_cast<float>(j) * kSpacing * 0.8660254f});
  }
  // An open box of static walls: floor top at `floorY`, inner width `width`.
  void Basin(float floorY, float width, float height) {
    StaticBox({0, floorY - 0.25f}, {width + 1, 0.5f}, "Floor");
    StaticBox({-width / 2 - 0.25f, floorY + height / 2}, {0.5f, height}, "Left");
    StaticBox({width / 2 + 0.25f, floorY + height / 2}, {0.5f, height}, "Right");
  }
  FluidWorld& fluid() { return FluidWorld::In(scene()); }
  std::vector<Vec2> Positions() const {
    std::vector<Vec2> out;
    for (const auto& d : drops)
      if (d) out.push_back(d->transform().position().xy());
    return out;
  }
  int Alive() const {
    int n = 0;
    for (const auto& d : drops) n += d.get() != nullptr;
    return n;
  }
  float MaxSpeed() {
    float v = 0;
    for (const auto& d : drops)
      if (d) v = std::max(v, fluid().VelocityOf(*d->GetComponent<LiquidParticle>()).Length());
    return v;
  }
  // Mean height of the `count` highest drops and their spread.
  std::pair<float, float> Surface(int count) const {
    std::vector<Vec2> p = Positions();
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.y > b.y; });
    p.resize(std::min<size_t>(p.size(), count));
    float mean = 0, var = 0;
    for (Vec2 q : p) mean += q.y;
    mean /= static_cast<float>(p.size());
    for (Vec2 q : p) var += (q.y - mean) * (q.y - mean);
    return {mean, std::sqrt(var / static_cast<float>(p.size()))};
  }

  std::vector<Handle<GameObject>> drops;
};

// A picture whose opaque pixels are ground, centred on its object at the origin.
struct Ground {
  int width, height;
  std::vector<std::uint8_t> solid;
  bool At(Vec2 world) const {
    const float x = world.x * kPixels + width / 2.0f, y = world.y * kPixels + height / 2.0f;
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return solid[static_cast<size_t>(y) * width + static_cast<size_t>(x)] != 0;
  }
  std::shared_ptr<Sprite> MakeSprite() const {
    auto texture = testing::MakePicture(width, height, [&](int x, int y) {
      // Textures are stored top row first; the sprite's row 0 is at the top.
      return solid[static_cast<size_t>(height - 1 - y) * width + x] != 0;
    });
    return testing::FullSprite(std::move(texture), kPixels);
  }
  void EraseDisc(Vec2 world, float radius) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Vec2 p{(x + 0.5f - width / 2.0f) / kPixels, (y + 0.5f - height / 2.0f) / kPixels};
        if ((p - world).LengthSquared() < radius * radius) solid[static_cast<size_t>(y) * width + x] = 0;
      }
  }
};

// Pixel rows counted from the bottom.
Ground PictureOf(int width, int height, const std::function<bool(int, int)>& solid) {
  Ground g{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) g.solid[static_cast<size_t>(y) * width + x] = solid(x, y);
  return g;
}

// Inside the collider's outlines (even-odd), its object at the origin.
bool InPaths(const PolygonCollider2D& c, Vec2 p) {
  bool in = false;
  for (const auto& path : c.paths())
    for (size_t i = 0, j = path.size() - 1; i < path.size(); j = i++)
      if ((path[i].y > p.y) != (path[j].y > p.y) &&
          p.x < (path[j].x - path[i].x) * (p.y - path[i].y) / (path[j].y - path[i].y) + path[i].x)
        in = !in;
  return in;
}
GameObject* TracedGround(Scene& scene, const Ground& ground) {
  GameObject* o = scene.CreateObject("Ground");
  o->AddComponent<SpriteRenderer>()->SetSprite(ground.MakeSprite());
  o->AddComponent<PolygonCollider2D>();
  return o;
}

// ---- drops and the ground -------------------------------------------------------------

TEST_F(FluidTest, FastDropsDoNotPassThroughThinGround) {
  // Ground 0.3 units thick, its top at y = 0: a box on the left, a traced
  // picture on the right (its pixel rows 22 to 31 lie from -0.31 to 0).
  StaticBox({-3, -0.15f}, {5, 0.3f});
  Ground slab = PictureOf(160, 64, [](int, int y) { return y >= 22 && y < 32; });
  TracedGround(scene(), slab)->transform().SetPosition({3, 0, 0});
  auto inside = [&](Vec2 p) {
    return (p.x > -5.5f && p.x < -0.5f && p.y > -0.3f && p.y < 0) || slab.At(p - Vec2{3, 0});
  };
  for (int i = 0; i < 80; ++i) {
    const float x = (i % 2 ? 1.0f : -1.0f) * (1.0f + 0.05f * static_cast<float>(i));
    GameObject* d = Drop({x, 1.0f + 0.03f * static_cast<float>(i % 7)});
    fluid().SetVelocityOf(*d->GetComponent<LiquidParticle>(), {0.3f * static_cast<float>(i % 3 - 1), -20});
  }
  for (int step = 0; step < 100; ++step) {
    Steps(1);
    for (Vec2 p : Positions()) ASSERT_FALSE(inside(p)) << "step " << step << " at " << p.x << ", " << p.y;
  }
  // They came to lie on the ground, not under it.
  for (Vec2 p : Positions()) EXPECT_GT(p.y, 0.0f);
}

TEST_F(FluidTest, PouredWaterStaysOutOfTheGroundWhileItIsCut) {
  // A basin 10 units wide: walls, a wavy floor.
  Ground ground = PictureOf(320, 192, [](int x, int y) {
    const float floor = 16 + 6 * std::sin(x / 9.0f) + 4 * std::sin(x / 3.7f);
    return x < 16 || x > 304 || y < floor;
  });
  GameObject* object = TracedGround(scene(), ground);
  Block({-4.2f, -1.5f}, 40, 10);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> along(-4.6f, 4.6f), up(-2.9f, -2.0f);
  for (int cut = 0; cut < 1000; ++cut) {
    // A 0.3-unit bite out of the floor, re-traced as the terrain does: a new collider for the old.
    ground.EraseDisc({along(random), up(random)}, 0.3f);
    object->GetComponent<SpriteRenderer>()->SetSprite(ground.MakeSprite());
    engine.Destroy(object->GetComponent<PolygonCollider2D>());
    auto* fresh = object->AddComponent<PolygonCollider2D>();
    fresh->TraceSpriteIfNoPaths();
    Steps(1);
    // The ground is what the trace made of the picture (it leaves out crumbs).
    for (Vec2 p : Positions())
      ASSERT_FALSE(InPaths(*fresh, p)) << "cut " << cut << " at " << p.x << ", " << p.y;
  }
  EXPECT_GT(Alive(), 0);
  // The field followed the cuts (redrawn in part, not started over each time).
  EXPECT_GT(fluid().fieldRebuilds(), 100);
}

// The field redrawn in windows where solids went away equals one drawn whole,
// also when a window is far larger than what changed in it.
TEST(DistanceFieldTest, RedrawingWhereSolidsWentMatchesDrawingItWhole) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> x(-3, 3), y(-2, 2), size(0.05f, 0.4f);
  std::vector<ShapePiece> pieces(120);
  for (ShapePiece& p : pieces) {
    p.kind = ShapePiece::Kind::Circle;
    p.center = {x(random), y(random)};
    p.radius = size(random);
    p.min = p.center - Vec2{p.radius, p.radius};
    p.max = p.center + Vec2{p.radius, p.radius};
  }
  auto pointers = [](const std::vector<ShapePiece>& all) {
    std::vector<const ShapePiece*> out;
    for (const ShapePiece& p : all) out.push_back(&p);
    return out;
  };
  DistanceField field;
  field.Reset({-4, -3}, {4, 3}, 64, 0.5f);
  field.Rebuild(pointers(pieces), field.min(), field.max());
  for (int cut = 0; cut < 40; ++cut) {
    const ShapePiece gone = pieces.back();
    pieces.pop_back();
    if (cut % 5 == 4)
      field.Rebuild(pointers(pieces), field.min(), field.max());
    else
      field.Rebuild(pointers(pieces), gone.min, gone.max);
  }
  DistanceField whole;
  whole.Reset({-4, -3}, {4, 3}, 64, 0.5f);
  whole.Rebuild(pointers(pieces), whole.min(), whole.max());
  float worst = 0;
  for (float py = -2.9f; py < 2.9f; py += 0.013f)
    for (float px = -3.9f; px < 3.9f; px += 0.013f)
      worst = std::max(worst, std::fabs(field.Distance({px, py}) - whole.Distance({px, py})));
  EXPECT_LT(worst, 1e-5f);
  // And it is a distance: half a texel from the truth within the band.
  const ShapePiece& c = pieces.front();
  const Vec2 outside = c.center + Vec2{c.radius + 0.2f, 0};
  float truth = 1e9f;
  for (const ShapePiece& p : pieces) truth = std::min(truth, (outside - p.center).Length() - p.radius);
  EXPECT_NEAR(whole.Distance(outside), std::min(truth, 0.5f), 1.0f / 64);
}

// ---- sinks -------------------------------------------------------------------------------------

TEST_F(FluidTest, EachDropTellsItsSinkOnce) {
  Basin(-3, 6, 4);
  GameObject* soil = StaticBox({-1.5f, -2.5f}, {2.5f, 0.4f}, "Soil");
  auto* soilSink = soil->AddComponent<Soak>();
  GameObject* loss = StaticBox({1.5f, -2.5f}, {2.5f, 0.6f}, "LossZone");
  loss->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  auto* lossSink = loss->AddComponent<Soak>();
  Block({-2.8f, 0}, 28, 8);
  const int poured = Alive();
  Steps(400);
  int told = 0;
  for (const Soak* sink : {soilSink, lossSink})
    for (const auto& [drop, times] : sink->touches) {
      EXPECT_EQ(times, 1);
      ++told;
    }
  // Every drop that is gone went into one sink once, and most went.
  for (const auto& [drop, times] : soilSink->touches) EXPECT_EQ(lossSink->touches.count(drop), 0u);
  EXPECT_EQ(told + Alive(), poured);
  EXPECT_GT(told, poured / 2);
  EXPECT_GT(soilSink->touches.size(), 0u);
  EXPECT_GT(lossSink->touches.size(), 0u);
}

// ---- volume and stability ------------------------------------------------------------------------

TEST_F(FluidTest, WaterFortyDropsDeepKeepsItsVolumeAndLiesLevel) {
  const float width = 4;
  Basin(0, width, 12);
  const int columns = 19, rows = 40;
  Block({-width / 2 + 0.15f, 0.12f}, columns, rows);
  Steps(500);  // 10 s
  const auto [top, spread] = Surface(columns);
  // A hexagonal packing at rest spacing gives each drop this much area.
  const float areaPerDrop = kSpacing * kSpacing * 0.8660254f;
  const float expected = static_cast<float>(Alive()) * areaPerDrop / width;
  const float height = top + kSpacing / 2;
  EXPECT_NEAR(height / expected, 1.0f, 0.1f) << "height " << height << " expected " << expected;
  EXPECT_LT(spread, 0.5f * kRadius);
}

TEST_F(FluidTest, WaterAHundredDropsDeepSettlesWithoutBlowingUp) {
  const float width = 4;
  Basin(0, width, 30);
  const int columns = 19;
  Block({-width / 2 + 0.15f, 0.12f}, columns, 100);
  Steps(500);
  float meanSpeed = 0;
  for (const auto& d : drops) {
    const Vec2 p = d->transform().position().xy();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(std::fabs(p.x), width / 2);
    meanSpeed += fluid().VelocityOf(*d->GetComponent<LiquidParticle>()).Length();
  }
  // So deep, the column still breathes a little after 10 s, but nothing flies off.
  EXPECT_LT(meanSpeed / static_cast<float>(drops.size()), 0.5f);
  EXPECT_LT(MaxSpeed(), 3.0f);
  const float expected = static_cast<float>(Alive()) * kSpacing * kSpacing * 0.8660254f / width;
  EXPECT_NEAR((Surface(columns).first + kSpacing / 2) / expected, 1.0f, 0.15f);
}

// ---- bodies --------------------------------------------------------------------------------------

TEST_F(FluidTest, ALightBoxFloatsAndComesToRest) {
  const float width = 4;
  Basin(0, width, 6);
  Block({-width / 2 + 0.15f, 0.12f}, 19, 14);
  Steps(150);
  GameObject* box = scene().CreateObject("Box");
  box->transform().SetPosition({0, 3.5f, 0});
  box->AddComponent<Rigidbody2D>();
  auto* shape = box->AddComponent<BoxCollider2D>();
  shape->SetSize({0.8f, 0.5f});
  shape->SetDensity(0.5f);
  Steps(500);
  const float water = Surface(10).first;
  const Vec2 start = box->transform().position().xy();
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 50; ++i) {
    Steps(1);
    const float y = box->transform().position().y;
    lowest = std::min(lowest, y), highest = std::max(highest, y);
  }
  // Half as dense as water: it floats, its middle near the surface, and it stays put.
  EXPECT_GT(lowest, water - 0.3f);
  EXPECT_LT(highest, water + 0.3f);
  EXPECT_LT(highest - lowest, 0.03f);
  EXPECT_LT(std::fabs(box->transform().position().x - start.x), 0.05f);
}

TEST_F(FluidTest, AMovingBodyPushesTheWaterAside) {
  Basin(0, 6, 4);
  Block({-2.8f, 0.12f}, 28, 8);
  Steps(100);
  GameObject* paddle = scene().CreateObject("Paddle");
  paddle->transform().SetPosition({-2.5f, 0.8f, 0});
  auto* body = paddle->AddComponent<Rigidbody2D>();
  body->SetBodyType(RigidbodyType2D::Kinematic);
  paddle->AddComponent<BoxCollider2D>()->SetSize({0.3f, 1.2f});
  body->SetVelocity({2, 0});
  for (int step = 0; step < 100; ++step) {
    Steps(1);
    const Vec2 c = paddle->transform().position().xy();
    for (Vec2 p : Positions())
      ASSERT_FALSE(std::fabs(p.x - c.x) < 0.15f - 0.02f && std::fabs(p.y - c.y) < 0.6f - 0.02f)
          << "step " << step << " drop at " << p.x << ", " << p.y << " paddle at " << c.x;
  }
}

// ---- freezing and determinism ---------------------------------------------------------------------

TEST_F(FluidTest, FrozenWaterStandsStillAndTouchesNothingNew) {
  Basin(0, 4, 6);
  auto* sink = StaticBox({0, 0.2f}, {1, 0.4f}, "Soil")->AddComponent<Soak>();
  Block({-1.8f, 2}, 18, 6);
  Steps(10);
  fluid().SetFrozen(true);
  const std::vector<Vec2> held = Positions();
  const size_t soaked = sink->order.size();
  Steps(100);
  EXPECT_EQ(Positions(), held);
  EXPECT_EQ(sink->order.size(), soaked);
  fluid().SetFrozen(false);
  Steps(100);
  EXPECT_NE(Positions(), held);
  EXPECT_GT(sink->order.size(), soaked);
}

// Everything at once: pour, a sink, a floating box; bit for bit.
struct ScenarioRun : FluidTest {
  void TestBody() override {}
  std::pair<std::vector<Vec2>, std::vector<std::string>> Play() {
    Basin(0, 6, 6);
    auto* sink = StaticBox({2, 0.2f}, {1, 0.4f}, "Soil")->AddComponent<Soak>();
    Block({-2.8f, 0.5f}, 28, 12);
    GameObject* box = scene().CreateObject("Box");
    box->transform().SetPosition({-1, 4, 0});
    box->AddComponent<Rigidbody2D>();
    box->AddComponent<BoxCollider2D>()->SetDensity(0.4f);
    Steps(300);
    std::vector<Vec2> frame = Positions();
    frame.push_back(box->transform().position().xy());
    return {frame, sink->order};
  }
};

TEST(FluidDeterminism, TwoRunsGiveTheSameFrames) {
  const auto first = ScenarioRun().Play();
  const auto second = ScenarioRun().Play();
  ASSERT_EQ(first.first.size(), second.first.size());
  EXPECT_EQ(std::memcmp(first.first.data(), second.first.data(), first.first.size() * sizeof(Vec2)), 0);
  EXPECT_EQ(first.second, second.second);
  EXPECT_FALSE(first.second.empty());
}

}  // namespace
}  // namespace bloom
