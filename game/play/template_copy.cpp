/*
 * Builds a scene object from a private copy of the template's JSON, with the root switched off
 * there, so the shared template stays unchanged.
 */
#include "game/play/template_copy.h"

#include <nlohmann/json.hpp>

namespace game {

bloom::GameObject* CopyTemplateInactive(bloom::Scene& scene, const bloom::ObjectTemplate& source,
                                        bloom::GameObject* parent) {
  nlohmann::json description = source.root();
  description["active"] = false;
  const std::string file = source.resourcePath.empty() ? "template" : source.resourcePath;
  return scene.BuildFromJson(description, file, parent);
}

}  // namespace game
