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
  nlohmann::json root;  // one object description
  bool rootActive() const;
};

using TemplateRef = std::shared_ptr<ObjectTemplate>;

}  // namespace bloom
