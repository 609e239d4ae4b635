#pragma once
// Copies of object templates that stay inactive until the caller has placed
// them, so that no component wakes before its object has its real pose.

#include "engine/core/object_template.h"
#include "engine/core/scene.h"

namespace game {

// An inactive copy of the template in the scene (under parent, if given).
bloom::GameObject* CopyTemplateInactive(bloom::Scene& scene, const bloom::ObjectTemplate& source,
                                        bloom::GameObject* parent = nullptr);

}  // namespace game
