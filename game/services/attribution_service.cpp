/*
 * Keeps the two credentials in one shared record and sends launches and in-app events to the
 * current event sink. Both kinds of event go through Report, which reads the record only to decide
 * whether to warn, so the setters should run before the first event.
 */
#include "game/services/attribution_service.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "game/services/event_sink.h"

namespace game::attribution {
namespace {

struct Credentials {
  std::string developerKey;
  std::string appId;
};

// Returned by reference, because the setters assign through it.
Credentials& credentials() { return bloom::Services::Current().Get<Credentials>(); }

void Report(std::string_view name, std::vector<EventParam> params) {
  const Credentials& c = credentials();
  // One empty field is enough for the warning, and sending continues either way.
  if (c.developerKey.empty() || c.appId.empty())
    bloom::log::Warning("attribution: '" + std::string(name) +
                        "' reported before the developer key and the application id were set");
  EventSink::Current().Send(
      {.service = std::string(kService), .name = std::string(name), .params = std::move(params)});
}

}  // namespace

void SetDeveloperKey(std::string key) { credentials().developerKey = std::move(key); }

void SetAppId(std::string id) { credentials().appId = std::move(id); }

void TrackAppLaunch() { Report(kLaunchEvent, {}); }

void TrackInAppEvent(std::string_view name, std::vector<std::pair<std::string, std::string>> values) {
  std::vector<EventParam> params;
  params.reserve(values.size());
  // values is this function's own copy, so its strings can be moved out.
  for (auto& [key, value] : values) params.push_back({std::move(key), std::move(value)});
  Report(name, std::move(params));
}

}  // namespace game::attribution
