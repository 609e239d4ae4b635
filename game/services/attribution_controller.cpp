#include "game/services/attribution_controller.h"

#include "engine/core/reflect.h"
#include "game/services/attribution_service.h"
#include "game/services/attribution_settings.h"

namespace game {

void AttributionController::Reflect(bloom::Reflector& r) { r("settings", settings); }

void AttributionController::Start() {
  AttributionSettings loaded = LoadAttributionSettings(settings);
  // A setting that failed to load has been reported; the launch still goes out.
  if (!loaded.developerKey.empty()) attribution::SetDeveloperKey(std::move(loaded.developerKey));
  if (!loaded.appId.empty()) attribution::SetAppId(std::move(loaded.appId));
  attribution::TrackAppLaunch();
}

void AttributionController::TrackRun() { attribution::TrackInAppEvent("af_fakeImpression", {{"imp", "1"}}); }

}  // namespace game
