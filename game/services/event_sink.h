#pragma once
// Where the outside services' events go. Analytics and attribution both hand
// their events to the current sink: by default the outbox file beside the
// saved progress; tests put an EventRecorder there to read events in memory.
//
//   game::EventSink::Current().Send({.service = "analytics", .name = "OnStartGame",
//                                    .params = {{"id", 42}, {"last_level", 3}}});

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game {

// Analytics parameters are 32-bit numbers; attribution parameters are strings.
using EventValue = std::variant<int, float, std::string>;

struct EventParam {
  std::string name;
  EventValue value;
  bool operator==(const EventParam&) const = default;
};

struct ServiceEvent {
  std::string service;  // "analytics" or "attribution"
  std::string name;
  std::vector<EventParam> params;  // in the order the service was given them
};

class EventSink {
 public:
  virtual ~EventSink() = default;
  // Delivers or stores one event. Nothing is returned: a lost event is not the game's concern.
  virtual void Send(const ServiceEvent& event) = 0;

  // The sink set last, else an outbox that follows the current store's folder.
  static EventSink& Current();
  // Replaces the current sink; nullptr goes back to the default outbox.
  static void SetCurrent(std::unique_ptr<EventSink> sink);
};

// Keeps every event in memory, in the order sent.
class EventRecorder : public EventSink {
 public:
  void Send(const ServiceEvent& event) override { events.push_back(event); }
  // Names of the recorded events of one service, in order.
  std::vector<std::string> Names(std::string_view service) const;

  std::vector<ServiceEvent> events;
};

}  // namespace game
