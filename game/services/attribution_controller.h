#pragma once
// Tells the install-attribution service about every launch: once before its
// first frame it gives the service the developer key and the application id
// (read from a content settings file), then reports the launch.

#include <string>

#include "engine/core/component.h"

namespace game {

class AttributionController : public bloom::Component {
 public:
  // Resource path of the settings file (see attribution_settings.h). Only the
  // path is a component setting: settings are printed for debugging, the key must not be.
  std::string settings = "Settings/Attribution";

  void Reflect(bloom::Reflector& r) override;
  void Start() override;

  // Reports the in-app event "af_fakeImpression" with "imp" = "1".
  static void TrackRun();
};

}  // namespace game
