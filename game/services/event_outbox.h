#pragma once
// The outbox: events appended to a file in the data folder, one JSON object a
// line, each line flushed as it is written, for a later uploader to send on.
//
//   {"service":"analytics","event":"OnLevelDone",
//    "params":{"id":315532800,"last_level":3,"time":42.5},"sent_at":"2020-01-01T00:00:00.000Z"}
//
// Numbers stay JSON numbers and parameters keep their order. Every line is
// whole: a short write (a full disk) is cut back, and a broken last line left
// by a killed process is cut before the next one. A write that fails loses
// its event and logs a warning; further failures stay quiet until a write
// succeeds again, so a full disk does not flood the log. Anything but a
// regular file in the outbox's place (a pipe) is refused without waiting.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/services/event_sink.h"

namespace game {

class EventOutbox : public EventSink {
 public:
  static constexpr std::string_view kFileName = "outbox.jsonl";

  // Writes into the folder of the current store, as it is at each event. A
  // memory-only store has no folder: its events are dropped with the progress.
  EventOutbox() = default;
  // Writes into `folder`, creating it when missing.
  explicit EventOutbox(std::filesystem::path folder) : folder_(std::move(folder)) {}

  void Send(const ServiceEvent& event) override;

  // One outbox line, without its line break.
  static std::string FormatLine(const ServiceEvent& event, std::chrono::system_clock::time_point sentAt);

 private:
  bool Append(const std::filesystem::path& folder, const std::string& line, std::string& error) const;

  std::optional<std::filesystem::path> folder_;
  bool failing_ = false;
};

}  // namespace game
