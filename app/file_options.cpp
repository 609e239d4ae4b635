/*
 * Checks the paths of the given options one after another and returns the first problem as a
 * message that starts with its flag. Options that were not given are skipped. File paths are only
 * looked at, never opened; the screenshot folder is the one thing created.
 */
#include "app/file_options.h"

#include <filesystem>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string CheckReadable(const char* flag, const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return std::string(flag) + ": " + Quoted(path) + " does not exist";
  if (!fs::is_regular_file(status)) return std::string(flag) + ": " + Quoted(path) + " is not a regular file";
  return {};
}

// A path that does not exist yet passes, since the file is still to be written.
std::string CheckWritable(const char* flag, const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status))
    return std::string(flag) + ": " + Quoted(path) + " exists and is not a regular file";
  return {};
}

std::string MakeFolder(const char* flag, const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  std::error_code statError;
  // Judges by the result, so a folder that was there before is fine. The separate error code keeps
  // the reason from create_directories for the message.
  if (!fs::is_directory(path, statError))
    return std::string(flag) + ": cannot create the folder " + Quoted(path) +
           (ec ? " (" + ec.message() + ")" : std::string());
  return {};
}

}  // namespace

std::string CheckFileOptions(const Options& o) {
  std::string error;
  if (o.replayFile) error = CheckReadable("--replay", *o.replayFile);
  if (error.empty() && o.recordFile) error = CheckWritable("--record", *o.recordFile);
  if (error.empty() && o.screenshotFile) error = CheckWritable("--screenshot", *o.screenshotFile);
  // Comes last, so an error in an earlier option leaves no new folder behind.
  if (error.empty() && o.screenshotDir) error = MakeFolder("--screenshot-every", *o.screenshotDir);
  return error;
}

}  // namespace app
