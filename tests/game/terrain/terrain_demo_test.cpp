// The terrain demo scene played headless in-process: the stroke of its
// replay file is cut straight through the terrain, frame by frame, as the
// cut controller would; the water above the ground must end below it.

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/resources.h"
#include "engine/physics/rigidbody2d.h"
#include "game/terrain/destruction2d_layer.h"
#include "tests/game/terrain/terrain_test_support.h"

namespace terraintest {
namespace {

constexpr int kFrames = 600;
constexpr float kCutterRadius = 0.6f;  // the demo's CutController polygonSize
constexpr int kCutterEdges = 30;       // per half circle

// The cutter laid as a capsule over the segment from a to b.
game::Polygon2D Capsule(bloom::Vec2 a, bloom::Vec2 b) {
  const float angle = std::atan2(b.y - a.y, b.x - a.x);
  game::Polygon2D capsule;
  for (int i = 0; i < kCutterEdges; ++i) {
    const float t = angle - bloom::kPi / 2 + bloom::kPi * static_cast<float>(i) / (kCutterEdges - 1);
    capsule.AddPoint(b + bloom::Vec2(std::cos(t), std::sin(t)) * kCutterRadius);
  }
  for (int i = 0; i < kCutterEdges; ++i) {
    const float t = angle + bloom::kPi / 2 + bloom::kPi * static_cast<float>(i) / (kCutterEdges - 1);
    capsule.AddPoint(a + bloom::Vec2(std::cos(t), std::sin(t)) * kCutterRadius);
  }
  return capsule;
}

// Frame number (1-based) -> the segments cut in that frame: a circle at the
// press, then one segment per move of the stroke.
std::map<int, std::vector<std::pair<bloom::Vec2, bloom::Vec2>>> StrokeCuts(const nlohmann::json& replay) {
  std::map<int, std::vector<std::pair<bloom::Vec2, bloom::Vec2>>> cuts;
  for (const nlohmann::json& stroke : replay.at("strokes")) {
    const int frame = stroke.at("frame").get<int>();
    const int step = stroke.value("step", 1);
    std::vector<bloom::Vec2> points;
    for (const nlohmann::json& p : stroke.at("points"))
      points.emplace_back(p.at(0).get<float>(), p.at(1).get<float>());
    for (std::size_t i = 0; i < points.size(); ++i) {
      const bloom::Vec2 from = i == 0 ? points[0] : points[i - 1];
      cuts[frame + static_cast<int>(i) * step].emplace_back(from, points[i]);
    }
  }
  return cuts;
}

class TerrainDemoTest : public TerrainTest {
 protected:
  TerrainDemoTest() : previousRoot_(bloom::Resources::ContentRoot()) {
    bloom::Resources::SetContentRoot(BLOOM_CONTENT_DIR);
  }
  ~TerrainDemoTest() override { bloom::Resources::SetContentRoot(previousRoot_); }

  std::filesystem::path previousRoot_;
};

TEST_F(TerrainDemoTest, TheStrokeOpensAWayAndTheWaterEndsBelowTheGround) {
  {
    // The input and water-drawing kinds belong to modules this test does
    // not link; the scene loads without them.
    bloom::LogCapture log;
    ASSERT_TRUE(engine.LoadSceneNow("TerrainDemo"));
    for (const bloom::LogLine& line : log.lines()) {
      if (line.level != bloom::LogLevel::Error) continue;
      EXPECT_NE(line.text.find("unknown component kind"), std::string::npos) << line.text;
    }
  }
  bloom::GameObject* ground = FindObject(scene(), "Ground");
  ASSERT_NE(ground, nullptr);
  ASSERT_NE(ground->GetComponent<game::Destruction2D>(), nullptr);
  std::vector<bloom::Handle<bloom::GameObject>> water;
  scene().ForEachObject([&](bloom::GameObject& o) {
    if (o.CompareTag("Metaball_liquid")) water.emplace_back(&o);
  });
  ASSERT_GE(water.size(), 40u);

  std::ifstream replayFile(std::string(BLOOM_CONTENT_DIR) + "/Replays/TerrainDemo.json");
  ASSERT_TRUE(replayFile.good());
  const auto cuts = StrokeCuts(nlohmann::json::parse(replayFile));
  ASSERT_FALSE(cuts.empty());

  // Where the ground's picture ends below (its lowest collider point).
  Frames(1);
  const bloom::Transform& groundTransform = ground->transform();
  float groundBottom = 1e9f;
  for (const auto& path : CurrentCollider(*ground)->paths())
    for (bloom::Vec2 p : path)
      groundBottom = std::min(groundBottom, groundTransform.TransformPoint({p.x, p.y, 0}).y);

  for (int frame = 2; frame <= kFrames; ++frame) {
    if (auto it = cuts.find(frame); it != cuts.end())
      for (const auto& [from, to] : it->second)
        game::Destruction2D::DestroyByPolygonAll(Capsule(from, to), game::Destruction2DLayer::Create());
    Frames(1);
  }
  ASSERT_TRUE(ground->alive());
  int below = 0;
  for (const auto& drop : water) below += drop && drop->transform().position().y < groundBottom;
  EXPECT_GT(below, static_cast<int>(water.size()) * 3 / 4) << "of " << water.size() << " drops";
}

TEST_F(TerrainDemoTest, WithoutTheStrokeTheWaterSettlesOnTheGround) {
  {
    bloom::LogCapture log;
    ASSERT_TRUE(engine.LoadSceneNow("TerrainDemo"));
  }
  bloom::GameObject* ground = FindObject(scene(), "Ground");
  ASSERT_NE(ground, nullptr);
  Frames(kFrames);
  float groundTop = -1e9f, groundBottom = 1e9f;
  for (const auto& path : CurrentCollider(*ground)->paths())
    for (bloom::Vec2 p : path) {
      const float y = ground->transform().TransformPoint({p.x, p.y, 0}).y;
      groundTop = std::max(groundTop, y);
      groundBottom = std::min(groundBottom, y);
    }
  int onTop = 0, drops = 0;
  scene().ForEachObject([&](bloom::GameObject& o) {
    if (!o.CompareTag("Metaball_liquid")) return;
    ++drops;
    const float y = o.transform().position().y;
    onTop += y > groundBottom && y < groundTop + 1;
  });
  EXPECT_GE(drops, 40);
  EXPECT_EQ(onTop, drops) << "fallen from the start and held by the ground";
}

}  // namespace
}  // namespace terraintest
