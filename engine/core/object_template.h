#pragma once
// Object templates: a JSON object tree (components with settings, children,
// references by path inside the file), copied into a scene on request.

#include <memory>

#include "engine/core/math.h"
#include "engine/core/resources.h"

namespace bloom {

class GameObject;
class Scene;

class ObjectTemplate : public Asset {
 public:
  ObjectTemplate();
  ~ObjectTemplate() override;
  // The one object description. Held apart so that this header needs only
  // the JSON declarations; reading it takes <nlohmann/json.hpp>.
  nlohmann::json& root() { return *root_; }
  const nlohmann::json& root() const { return *root_; }
  bool rootActive() const;

 private:
  std::unique_ptr<nlohmann::json> root_;
};

using TemplateRef = std::shared_ptr<ObjectTemplate>;

}  // namespace bloom
