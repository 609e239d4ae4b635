#include "game/services/event_outbox.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "game/services/wall_clock.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The double whose shortest decimal form is the float's, so that 0.1f is
// written as 0.1 and not as 0.10000000149011612.
double ShortestDouble(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double out = value;
  std::from_chars(text, written.ptr, out);
  return out;
}

nlohmann::ordered_json ToJson(const EventValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::ordered_json {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
          return ShortestDouble(v);
        else
          return v;
      },
      value);
}

// ISO 8601 in UTC with milliseconds: 2020-01-01T00:00:00.000Z.
std::string IsoUtc(std::chrono::system_clock::time_point moment) {
  using namespace std::chrono;
  const auto whole = floor<seconds>(moment);
  const auto millis = duration_cast<milliseconds>(moment - whole).count();
  const std::time_t t = system_clock::to_time_t(whole);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

std::string EventOutbox::FormatLine(const ServiceEvent& event, std::chrono::system_clock::time_point sentAt) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const EventParam& p : event.params) params[p.name] = ToJson(p.value);
  nlohmann::ordered_json line;
  line["service"] = event.service;
  line["event"] = event.name;
  line["params"] = std::move(params);
  line["sent_at"] = IsoUtc(sentAt);
  // Replacement keeps a line writable even if a name holds bad UTF-8.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void EventOutbox::Send(const ServiceEvent& event) {
  const fs::path folder = folder_ ? *folder_ : bloom::Store::Current().folder();
  if (folder.empty()) return;
  std::string error;
  if (Append(folder, FormatLine(event, WallClock::Now()) + "\n", error)) {
    failing_ = false;
    return;
  }
  if (failing_) return;
  failing_ = true;
  bloom::log::Warning("event outbox " + (folder / kFileName).string() + ": cannot write (" + error +
                      "); events are lost until it can be written");
}

bool EventOutbox::Append(const fs::path& folder, const std::string& line, std::string& error) const {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  std::FILE* file = std::fopen((folder / kFileName).c_str(), "ab");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  // Flushed per event: a crash later loses nothing already sent.
  const bool written =
      std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fflush(file) == 0;
  if (!written) error = std::strerror(errno);
  const bool closed = std::fclose(file) == 0;
  if (written && !closed) error = std::strerror(errno);
  return written && closed;
}

}  // namespace game
