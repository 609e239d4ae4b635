#pragma once
// The command line of the bloom executable.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<int> frames;
  std::optional<std::string> scene;
  std::optional<int> level;
  std::optional<std::string> contentDir;
  std::optional<std::string> dataDir;
  std::optional<std::string> replayFile;
  std::optional<std::string> recordFile;
  bool untilEnd = false;
  std::optional<std::string> screenshotFile;
  int screenshotEvery = 0;
  std::optional<std::string> screenshotDir;
  bool stats = false;
  bool debugOverlay = false;
  std::optional<std::string> dumpScene;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();
// "bloom X.Y.Z" and a line end, the version the build was made from.
std::string VersionText();

}  // namespace app
