#pragma once
// The analytics event service: custom events of a name and numbered
// parameters, handed to the current event sink (the outbox by default).

#include <string_view>
#include <vector>

#include "game/services/event_sink.h"

namespace game::analytics {

inline constexpr std::string_view kService = "analytics";

// Sends one custom event; its parameters are 32-bit integers or floats, kept in order.
void SendCustomEvent(std::string_view name, std::vector<EventParam> params);

}  // namespace game::analytics
