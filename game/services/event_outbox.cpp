#include "game/services/event_outbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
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

std::string ErrnoText() { return std::strerror(errno); }

// Where the last whole line of the file ends: just after its last line break,
// or 0 when it has none.
std::optional<off_t> LastLineEnd(int fd, off_t size) {
  char chunk[4096];
  for (off_t end = size; end > 0;) {
    const off_t start = end > static_cast<off_t>(sizeof chunk) ? end - static_cast<off_t>(sizeof chunk) : 0;
    const ssize_t got = ::pread(fd, chunk, static_cast<std::size_t>(end - start), start);
    if (got != end - start) return std::nullopt;
    for (ssize_t i = got; i-- > 0;)
      if (chunk[i] == '\n') return start + i + 1;
    end = start;
  }
  return 0;
}

// Appends line to the open regular file so that the file holds whole lines
// only: a tail without its line break (a kill mid-write) is cut before, and
// a short write (a full disk, a size limit) is cut back after.
bool AppendWholeLine(int fd, const std::string& line, std::string& error) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = ErrnoText();
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "it is not a regular file";
    return false;
  }
  off_t end = info.st_size;
  if (end > 0) {
    const auto lineEnd = LastLineEnd(fd, end);
    if (!lineEnd) {
      error = "cannot read its end: " + ErrnoText();
      return false;
    }
    if (*lineEnd != end && ::ftruncate(fd, *lineEnd) != 0) {
      error = "cannot cut its broken last line: " + ErrnoText();
      return false;
    }
    end = *lineEnd;
  }
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    error = n < 0 ? ErrnoText() : std::string("nothing was written");
    // The next event must start a line of its own, so the part written goes.
    if (::ftruncate(fd, end) != 0) error += "; cannot cut the broken line: " + ErrnoText();
    return false;
  }
  return true;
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
  // Non-blocking: a pipe in the file's place must not stall the game (it is
  // refused below, once opened).
  const int fd = ::open((folder / kFileName).c_str(),
                        O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = AppendWholeLine(fd, line, error);
  if (::close(fd) != 0 && written) {
    error = std::strerror(errno);
    return false;
  }
  return written;
}

}  // namespace game
