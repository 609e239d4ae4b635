#pragma once
// A parsed JSON document ("*.json"), loaded with Resources::Load<JsonAsset>.

#include <nlohmann/json.hpp>

#include "engine/core/resources.h"

namespace bloom {

class JsonAsset : public Asset {
 public:
  nlohmann::json document;
};

}  // namespace bloom
