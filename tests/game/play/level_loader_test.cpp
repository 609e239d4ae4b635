// Level loading: clearing level content at once, building a level from its
// description in order, placing each copy, and bad or missing descriptions.

#include "game/play/level_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/liquid/liquid_particle.h"
#include "game/play/game_installer.h"
#include "game/play/tree.h"
#include "tests/game/play/play_test_support.h"

namespace playtest {
namespace {

using bloom::GameObject;
using game::LevelLoader;
using nlohmann::json;

// Every test starts with a scene whose only root is the installer. It is root 0, so level content
// starts at index 1 and an empty level still counts one root. The tests call the loader directly,
// without a game controller.
class LevelLoaderTest : public PlayTest {
 protected:
  LevelLoaderTest() {
    engine.ResetActiveScene("Loading");
    engine.activeScene().CreateObject("Installer")->AddComponent<game::GameInstaller>();
  }

  // Keeps the order of the scene's root list, which lets a test check the order of creation as
  // well as the names.
  std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    for (GameObject* o : engine.activeScene().roots()) names.push_back(o->name());
    return names;
  }
};

TEST_F(LevelLoaderTest, BuildsFiguresThenWaterInDescriptionOrder) {
  WriteLevel(content, 7, {"Test/Figure", "Test/Tree1"}, 300);
  LevelLoader::LoadLevel(7);
  const std::vector<std::string> names = RootNames();
  ASSERT_EQ(names.size(), 1u + 302u);
  EXPECT_EQ(names[1], "Figure");
  EXPECT_EQ(names[2], "Tree");
  // Skips the installer, the figure and the tree. All 300 roots that remain must be water, so no
  // drop can have been created before a figure.
  EXPECT_EQ(std::count(names.begin() + 3, names.end(), "Water"), 300);
  EXPECT_EQ(engine.FindObjectsWithTag(game::kLiquidTag).size(), 300u);
  // The tree template carries the figure tag too, so both entries count.
  EXPECT_EQ(engine.FindObjectsWithTag(game::kLevelFigureTag).size(), 2u);
  // Copies are active at once and have their bus; their start comes with the next frame.
  game::Tree* tree = engine.FindObjectOfType<game::Tree>();
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->isActiveAndEnabled());
  EXPECT_EQ(bloom::LiquidParticle::EnabledIn(engine.activeScene()).size(), 300u);
}

// The template has a position, an angle and a scale of its own, all different from those of the
// shape. Adding or multiplying the two instead of replacing would give other numbers.
TEST_F(LevelLoaderTest, ShapeTransformsReplaceThoseOfTheTemplate) {
  content.Write("Prefabs/Test/Placed",
                {{"name", "Placed"},
                 {"tag", "LevelFigure"},
                 {"transform", {{"position", {9, 9, 9}}, {"angle", 45}, {"scale", {3, 3, 3}}}},
                 {"children", {{{"name", "Child"}, {"position", {1, 0, 0}}}}}});
  // A shape gives its rotation as a quaternion in the order x, y, z, w, while the template above
  // uses an angle in degrees.
  const bloom::Quat quarter = bloom::Quat::FromEulerZDegrees(90);
  content.Write("Levels/Placed", {{"levelShapes",
                                   {{{"prefabPath", "Test/Placed"},
                                     {"position", {1.5, -2, 0.25}},
                                     {"rotation", {quarter.x, quarter.y, quarter.z, quarter.w}},
                                     {"scale", {2, 0.5, 1}}}}}});
  // This overload takes the path of the description, without the .json ending; the one with a
  // number builds the path itself, as 12 becomes Levels/Level12.
  LevelLoader::LoadLevel(std::string("Levels/Placed"));
  GameObject* placed = engine.FindObjectsWithTag(game::kLevelFigureTag).at(0);
  const bloom::Transform& t = placed->transform();
  EXPECT_EQ(t.position(), (bloom::Vec3{1.5f, -2, 0.25f}));
  EXPECT_NEAR(t.eulerZDegrees(), 90, 1e-4);
  EXPECT_EQ(t.localScale(), (bloom::Vec3{2, 0.5f, 1}));
  // The child follows: one unit along the parent's x, scaled by 2 and turned a quarter.
  const bloom::Vec3 child = placed->FindChild("Child")->transform().position();
  // The child's local (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and
  // moved by (1.5, -2, 0.25), which ends at (1.5, 0, 0.25).
  EXPECT_NEAR(child.x, 1.5f, 1e-5);
  EXPECT_NEAR(child.y, 0.0f, 1e-5);
}

TEST_F(LevelLoaderTest, ClearLevelRemovesFiguresAndWaterAtOnce) {
  WriteLevel(content, 1, {"Test/Figure", "Test/Figure"}, 5);
  LevelLoader::LoadLevel(1);
  // Has neither of the two level tags, so clearing must leave it in place.
  GameObject* keep = engine.activeScene().CreateObject("Camera");
  std::vector<bloom::Handle<GameObject>> level;
  for (const char* tag : {game::kLevelFigureTag, game::kLiquidTag})
    for (GameObject* o : engine.FindObjectsWithTag(tag)) level.emplace_back(o);
  // Two figures and five drops. Without this check the loop over the handles below would also pass
  // on an empty list.
  ASSERT_EQ(level.size(), 7u);

  LevelLoader::ClearLevel();
  // No frame has run since the call, so the objects must be gone when ClearLevel returns, not at
  // the end of the frame.
  for (const auto& h : level) EXPECT_FALSE(h);
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Installer", "Camera"}));
  EXPECT_TRUE(keep->alive());
  LevelLoader::ClearLevel();  // nothing tagged left: nothing happens
  EXPECT_EQ(RootNames().size(), 2u);
}

TEST_F(LevelLoaderTest, MissingDescriptionLogsItsPathAndLeavesTheLevelEmpty) {
  bloom::LogCapture log;
  LevelLoader::LoadLevel(12);
  EXPECT_EQ(log.Count(bloom::LogLevel::Error, "Levels/Level12"), 1);
  EXPECT_EQ(RootNames().size(), 1u);
}

TEST_F(LevelLoaderTest, MissingTemplatesAreSkippedSilentlyAndBadShapesWithAMessage) {
  // The shapes are, by index: 0 a template that does not exist, 1 a position that is no list of
  // numbers, 2 no prefabPath, 3 a good one. The last must still be built, so a bad shape may not
  // end the loading.
  content.Write("Levels/Level3", {{"levelShapes",
                                   {{{"prefabPath", "Test/Nowhere"}},
                                    {{"prefabPath", "Test/Figure"}, {"position", "left"}},
                                    {{"position", {0, 0, 0}}},
                                    {{"prefabPath", "Test/Water"}}}}});
  bloom::LogCapture log;
  LevelLoader::LoadLevel(3);
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Installer", "Water"}));
  EXPECT_EQ(log.Count(bloom::LogLevel::Error, "levelShapes[1]"), 1);
  EXPECT_EQ(log.Count(bloom::LogLevel::Error, "levelShapes[2]"), 1);
  EXPECT_EQ(log.Count(bloom::LogLevel::Error, "Nowhere"), 0);
}

TEST_F(LevelLoaderTest, EmptyOrMalformedDescriptionsGiveAnEmptyLevel) {
  // An empty object is a valid description without shapes: it gives no level content and no error.
  content.Write("Levels/Level4", json::object());
  std::filesystem::create_directories(content.root() / "Levels");
  // TempContent::Write can only produce well-formed JSON, so the broken text is written directly.
  // The temporary stream closes at the end of the statement, before the loader reads the file.
  std::ofstream(content.root() / "Levels/Level5.json") << "{\"levelShapes\": [";
  bloom::LogCapture log;
  LevelLoader::LoadLevel(4);
  LevelLoader::LoadLevel(5);
  EXPECT_EQ(RootNames().size(), 1u);
  EXPECT_EQ(log.Count(bloom::LogLevel::Error, "Levels/Level4"), 0);
  EXPECT_EQ(log.Count(bloom::LogLevel::Error, "Level5"), 2);  // the parse error, then the loader
}

TEST_F(LevelLoaderTest, BuildListsFiguresThenWaterOfTheScene) {
  WriteLevel(content, 1, {"Test/Figure"}, 3);
  LevelLoader::LoadLevel(1);
  engine.activeScene().CreateObject("Untagged");
  game::GameLevel level;
  // Ten blank entries show that Build replaces the list: one figure and three drops give 4, where
  // appending would give 14.
  level.levelShapes.resize(10);
  level.Build();
  EXPECT_EQ(level.levelShapes.size(), 4u);
}

}  // namespace
}  // namespace playtest
