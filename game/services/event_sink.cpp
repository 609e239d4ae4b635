/*
 * Keeps the one current event sink in the engine's services and fills an empty slot with an
 * EventOutbox on first use.
 */
#include "game/services/event_sink.h"

#include "engine/core/services.h"
#include "game/services/event_outbox.h"

namespace game {
namespace {

struct CurrentSink {
  std::unique_ptr<EventSink> sink;
};

std::unique_ptr<EventSink>& CurrentSlot() { return bloom::Services::Current().Get<CurrentSink>().sink; }

}  // namespace

EventSink& EventSink::Current() {
  std::unique_ptr<EventSink>& sink = CurrentSlot();
  if (!sink) sink = std::make_unique<EventOutbox>();
  return *sink;
}

// The sink being replaced is destroyed here, so a reference obtained earlier from Current() must
// not be used afterwards.
void EventSink::SetCurrent(std::unique_ptr<EventSink> sink) { CurrentSlot() = std::move(sink); }

std::vector<std::string> EventRecorder::Names(std::string_view service) const {
  std::vector<std::string> names;
  for (const ServiceEvent& e : events)
    if (e.service == service) names.push_back(e.name);
  return names;
}

}  // namespace game
