#pragma once
// Levels: a level description lists the level's objects, each naming an
// object template and where to put it. The loader empties the play scene of
// level content and builds a level from its description.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/resources.h"

namespace game {

inline constexpr const char* kLevelFigureTag = "LevelFigure";
inline constexpr const char* kLiquidTag = "Metaball_liquid";

// One object of a level.
struct LevelShape {
  std::string prefabPath;      // relative to "Prefabs/"
  bloom::Vec3 position{};      // world position
  bloom::Quat rotation{};      // world rotation
  bloom::Vec3 scale{1, 1, 1};  // local scale

  // Creates the object in the active scene, placed and active; nullptr (and
  // no message) when the template does not exist.
  bloom::GameObject* Clone() const;
};

// A level description, loaded as a resource ("Levels/Level" + number).
// JSON: {"levelShapes": [{"prefabPath": "...", "position": [x, y, z],
//        "rotation": [x, y, z, w], "scale": [x, y, z]}, ...]}
class GameLevel : public bloom::Asset {
 public:
  // Every level figure first, then every water particle, in creation order.
  std::vector<LevelShape> levelShapes;

  // Reads a description; bad fields are logged with the file and the shape, and skipped.
  static std::shared_ptr<GameLevel> FromJson(const nlohmann::json& document, const std::string& file);
  // Makes the resource loader known (once, at start-up).
  static void RegisterLoader();

  // Level authoring: one shape per level figure, then one per water particle
  // of the active scene, in the order found.
  void Build();
  // The shape of one scene object. The game itself cannot tell which template
  // an object came from, so it gives an empty shape; the authoring tool fills it.
  static LevelShape ToShape(bloom::GameObject& object);
};

class LevelLoader {
 public:
  // Removes at once every object tagged kLevelFigureTag, then every one tagged kLiquidTag.
  static void ClearLevel();
  // Builds the level at LevelPath(levelNumber).
  static void LoadLevel(int levelNumber);
  // Builds the level described at a resource path. A missing description is
  // logged as an error naming the path, and the level stays empty.
  static void LoadLevel(const std::string& levelname);
  // Builds a level from a description in memory (tools, benchmarks).
  static void LoadLevel(const GameLevel& level);
  static std::string LevelPath(int levelNumber);
};

}  // namespace game
