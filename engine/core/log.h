#pragma once
// The engine log: info, warning and error lines to stderr. Tests capture what
// was logged with a LogCapture kept alive for the duration of the test.

#include <string>
#include <string_view>
#include <vector>

namespace bloom {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Quiet mode suppresses info lines on stderr (headless tools and tests).
void SetQuietInfo(bool quiet);
}  // namespace log

// While alive, collects every logged line (and still prints warnings/errors
// only when echo is on). Captures nest: the innermost one receives lines.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // Number of lines of that level containing the fragment.
  int Count(LogLevel level, std::string_view fragment = {}) const;
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  friend void log::Write(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
  bool echo_;
  LogCapture* previous_;
};

}  // namespace bloom
