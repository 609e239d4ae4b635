/*
 * Turns a JSON level description into scene objects in two stages. The registered loader reads and
 * parses the file and passes it to FromJson, which yields a GameLevel of plain LevelShape records;
 * LoadLevel then clones one template per record into the active scene. Loading only adds objects,
 * so a caller that replaces a level runs ClearLevel first. Build goes the other way, from tagged
 * scene objects to records.
 */
#include "game/play/level_loader.h"

#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/reflect.h"
#include "game/play/template_copy.h"

namespace game {
namespace {

constexpr const char* kPrefabFolder = "Prefabs/";

// Fields absent from the JSON keep the defaults of LevelShape. An unknown key is reported but does
// not reject the shape, while a known field that fails to load does.
bool ReadShape(const nlohmann::json& j, LevelShape& shape, bloom::LoadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("", "a shape must be a JSON object; skipped");
    return false;
  }
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "prefabPath") {
      // The load stands left of && so that it still runs after an earlier field has failed, and
      // one pass reports the errors of several fields.
      ok = bloom::FieldTraits<std::string>::Load(*it, shape.prefabPath, ctx, key) && ok;
    } else if (key == "position") {
      // Three floats are written starting at position.x, so this relies on x, y and z lying next
      // to each other in Vec3.
      ok = bloom::detail::LoadFloats(*it, &shape.position.x, 3, ctx, key) && ok;
    } else if (key == "rotation") {
      ok = bloom::detail::LoadRotation(*it, shape.rotation, ctx, key) && ok;
    } else if (key == "scale") {
      ok = bloom::detail::LoadScale(*it, &shape.scale.x, 3, ctx, key) && ok;
    } else {
      ctx.Error(key, "unknown shape field; ignored");
    }
  }
  if (shape.prefabPath.empty()) {
    ctx.Error("prefabPath", "a shape needs a template path; skipped");
    return false;
  }
  return ok;
}

}  // namespace

bloom::GameObject* LevelShape::Clone() const {
  auto source = bloom::Resources::Load<bloom::ObjectTemplate>(kPrefabFolder + prefabPath, true);
  if (!source) return nullptr;
  bloom::GameObject* copy = CopyTemplateInactive(bloom::Engine::Current().activeScene(), *source);
  if (!copy) return nullptr;
  bloom::Transform& t = copy->transform();
  t.SetPosition(position);
  t.SetRotation(rotation);
  t.SetLocalScale(scale);
  // Activation comes last, so whatever runs on enabling sees the final position, rotation and
  // scale.
  copy->SetActive(true);
  return copy;
}

std::shared_ptr<GameLevel> GameLevel::FromJson(const nlohmann::json& document, const std::string& file) {
  bloom::LoadContext ctx(file);
  auto level = std::make_shared<GameLevel>();
  if (!document.is_object()) {
    ctx.Error("", "a level description must be a JSON object");
    return nullptr;
  }
  auto shapes = document.find("levelShapes");
  if (shapes == document.end()) return level;  // an empty level
  if (!shapes->is_array()) {
    // A wrong type here gives an empty level, not nullptr, so LoadLevel treats it as a successful
    // load.
    ctx.Error("levelShapes", "expected a list of shapes");
    return level;
  }
  level->levelShapes.reserve(shapes->size());
  for (size_t i = 0; i < shapes->size(); ++i) {
    // Messages logged while reading the entry carry this prefix; the third entry is
    // levelShapes[2].
    ctx.where = "levelShapes[" + std::to_string(i) + "]";
    LevelShape shape;
    // A rejected entry is left out and the loop goes on, so later shapes move down: if entry 1 of
    // 3 fails, entry 2 lands at index 1.
    if (ReadShape((*shapes)[i], shape, ctx)) level->levelShapes.push_back(std::move(shape));
  }
  return level;
}

void GameLevel::RegisterLoader() {
  bloom::Resources::RegisterLoader<GameLevel>(
      {".json"}, [](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<bloom::Asset> {
        auto text = bloom::Resources::ReadTextFile(file);
        if (!text) {
          bloom::log::Error(file.string() + ": cannot read file");
          return nullptr;
        }
        auto document = bloom::ParseJsonText(*text, file.string());
        if (!document) return nullptr;
        return FromJson(*document, file.string());
      });
}

void GameLevel::Build() {
  bloom::Engine& engine = bloom::Engine::Current();
  std::vector<bloom::GameObject*> found = engine.FindObjectsWithTag(kLevelFigureTag);
  std::vector<bloom::GameObject*> water = engine.FindObjectsWithTag(kLiquidTag);
  found.insert(found.end(), water.begin(), water.end());
  levelShapes.clear();
  levelShapes.reserve(found.size());
  for (bloom::GameObject* object : found) levelShapes.push_back(ToShape(*object));
}

LevelShape GameLevel::ToShape(bloom::GameObject&) { return {}; }

void LevelLoader::ClearLevel() {
  bloom::Engine& engine = bloom::Engine::Current();
  for (const char* tag : {kLevelFigureTag, kLiquidTag})
    for (bloom::GameObject* object : engine.FindObjectsWithTag(tag)) engine.DestroyImmediate(object);
}

// The path has no extension: 12 gives "Levels/Level12", and the loader is registered for ".json".
std::string LevelLoader::LevelPath(int levelNumber) { return "Levels/Level" + std::to_string(levelNumber); }

void LevelLoader::LoadLevel(int levelNumber) { LoadLevel(LevelPath(levelNumber)); }

void LevelLoader::LoadLevel(const std::string& levelname) {
  auto level = bloom::Resources::Load<GameLevel>(levelname, true);
  if (!level) {
    bloom::log::Error("LevelLoader: no level description at '" + levelname +
                      "' (missing or unreadable); the level stays empty");
    return;
  }
  LoadLevel(*level);
}

void LevelLoader::LoadLevel(const GameLevel& level) {
  // The nullptr of a failed Clone is ignored, so one absent template costs one object and the rest
  // are still built.
  for (const LevelShape& shape : level.levelShapes) shape.Clone();
}

}  // namespace game
