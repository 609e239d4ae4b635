/*
 * Sends each log line to the current capture, if there is one, and to stderr. Every capture
 * remembers the one before it and puts it back on destruction, so captures must end in the reverse
 * order of their creation.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace bloom {
namespace {
LogCapture* g_capture = nullptr;
bool g_quietInfo = false;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "";
}
}  // namespace

namespace log {
void Write(LogLevel level, std::string_view text) {
  bool print = true;
  if (g_capture) {
    g_capture->lines_.push_back({level, std::string(text)});
    print = g_capture->echo_;
  }
  // Quiet mode wins over echo, but the capture above has already stored the line.
  if (level == LogLevel::Info && g_quietInfo) print = false;
  // A string_view need not end in a null character, so the length is passed along.
  if (print) std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
void SetQuietInfo(bool quiet) { g_quietInfo = quiet; }
}  // namespace log

LogCapture::LogCapture(bool echo) : echo_(echo), previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

// An empty fragment is found in every text, so Count(level) counts all lines of that level.
int LogCapture::Count(LogLevel level, std::string_view fragment) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace bloom
