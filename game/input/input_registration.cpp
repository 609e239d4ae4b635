/*
 * Adds the input and cutting components to the shared component registry.
 */
#include "game/input/input_registration.h"

#include "engine/core/registry.h"
#include "game/input/cut_controller.h"
#include "game/input/freezer.h"
#include "game/input/input_controller.h"
#include "game/input/test_cut_polygon.h"
#include "game/input/touch_controller.h"

namespace game {

void RegisterInputComponents() {
  bloom::ComponentRegistry& registry = bloom::ComponentRegistry::Get();
  // The string is the key and is separate from the class name: renaming the class leaves content
  // working, changing the string does not.
  registry.Register<InputController>("InputController");
  registry.Register<TouchController>("TouchController");
  registry.Register<CutController>("CutController");
  registry.Register<Freezer>("Freezer");
  registry.Register<TestCutPolygon>("TestCutPolygon");
}

}  // namespace game
