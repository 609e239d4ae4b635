#include "game/services/services_registration.h"

#include "engine/core/registry.h"
#include "game/services/analytics_controller.h"
#include "game/services/attribution_controller.h"

namespace game {

void RegisterServiceComponents() {
  bloom::ComponentRegistry& registry = bloom::ComponentRegistry::Get();
  registry.Register<AnalyticsController>("AnalyticsController");
  registry.Register<AttributionController>("AttributionController");
}

}  // namespace game
