#pragma once
// The install-attribution service: it is given the developer key and the
// application id once, then told about launches and in-app events. The key and
// the id stay in this process: they are never logged nor written to the
// outbox. A report made before both are set is a wiring mistake: it still
// goes out, with a warning.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game::attribution {

inline constexpr std::string_view kService = "attribution";
// The event a launch report is written as.
inline constexpr std::string_view kLaunchEvent = "app_launch";

void SetDeveloperKey(std::string key);
void SetAppId(std::string id);
// Reports that the application was launched.
void TrackAppLaunch();
// Reports an in-app event with string parameters, kept in order.
void TrackInAppEvent(std::string_view name, std::vector<std::pair<std::string, std::string>> values);

}  // namespace game::attribution
