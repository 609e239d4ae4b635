/*
 * Passes a named event to the current sink under this service's name, after asserting that no
 * parameter holds a string.
 */
#include "game/services/analytics_service.h"

#include <cassert>
#include <string>

namespace game::analytics {

void SendCustomEvent(std::string_view name, std::vector<EventParam> params) {
  // With NDEBUG the assert disappears and p is unused, hence the attribute.
  for ([[maybe_unused]] const EventParam& p : params)
    assert(!std::holds_alternative<std::string>(p.value) && "analytics parameters are numbers");
  EventSink::Current().Send(
      {.service = std::string(kService), .name = std::string(name), .params = std::move(params)});
}

}  // namespace game::analytics
