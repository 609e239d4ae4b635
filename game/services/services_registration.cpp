/*
 * Binds the names that content uses to component types, and two method names to ToviAds members.
 */
#include "game/services/services_registration.h"

#include "engine/core/registry.h"
#include "game/services/analytics_controller.h"
#include "game/services/attribution_controller.h"
#include "game/services/debug_log.h"
#include "game/services/tovi_ads.h"

namespace game {

void RegisterServiceComponents() {
  bloom::ComponentRegistry& registry = bloom::ComponentRegistry::Get();
  registry.Register<AnalyticsController>("AnalyticsController");
  registry.Register<AttributionController>("AttributionController");
  registry.Register<ToviAds>("ToviAds");
  // This name has to stay equal to the string ToviAds::Start passes to Invoke for the delayed
  // start.
  registry.RegisterMethod("StartPlayer", &ToviAds::StartPlayer);
  registry.RegisterMethod("OnButtonPlay", &ToviAds::OnButtonPlay);
  registry.Register<DebugLog>("DebugLog");
}

}  // namespace game
