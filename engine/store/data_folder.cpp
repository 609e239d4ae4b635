/*
 * Works out the folders for saved data and for cached files, trying an XDG variable, then HOME,
 * then the password database. The data path has a last resort in the current folder and is created
 * here, while the cache path may come back empty.
 */
#include "engine/store/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;

// An unset, empty or relative value counts as missing, so the caller moves on to its next choice.
std::optional<fs::path> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  fs::path path(value);
  // The XDG rules ignore relative values; so do we for HOME.
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<fs::path> HomeFromPasswordDatabase() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system names no limit, hence the fixed size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives a zero result with found left null, so both are checked. The
  // strings of entry lie in buffer, so the path must be copied out before it goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return std::nullopt;
  fs::path home(found->pw_dir);
  if (!home.is_absolute()) return std::nullopt;
  return home;
}

fs::path DefaultDataFolder() {
  if (auto xdg = AbsoluteFromEnvironment("XDG_DATA_HOME")) return *xdg / "bloom";
  auto home = AbsoluteFromEnvironment("HOME");
  if (!home) home = HomeFromPasswordDatabase();
  if (home) return *home / ".local" / "share" / "bloom";
  log::Warning("store: no home folder is known; saved data goes to ./bloom");
  return fs::current_path() / "bloom";
}

std::optional<fs::path> HomeFolder() {
  if (auto home = AbsoluteFromEnvironment("HOME")) return home;
  return HomeFromPasswordDatabase();
}

}  // namespace

fs::path DefaultCacheFolder() {
  if (auto xdg = AbsoluteFromEnvironment("XDG_CACHE_HOME")) return *xdg / "bloom";
  if (auto home = HomeFolder()) return *home / ".cache" / "bloom";
  return {};
}

fs::path ResolveDataFolder(const std::optional<fs::path>& overrideDir) {
  std::error_code ec;
  fs::path folder = overrideDir ? fs::absolute(*overrideDir, ec) : DefaultDataFolder();
  // If the absolute path cannot be formed, the folder is used just as it was given.
  if (ec) folder = *overrideDir;
  // Success clears ec, so an earlier failure of fs::absolute is not reported as a failed creation.
  fs::create_directories(folder, ec);
  if (ec) log::Warning("store: cannot create the data folder " + folder.string() + ": " + ec.message());
  return folder;
}

std::optional<std::string> DataFolderProblem(const std::string& value) {
  if (value.empty()) return "--data-dir needs a folder, got an empty value";
  std::error_code ec;
  // Links are followed, so a link to a folder passes, as does a folder that does not exist yet.
  const fs::file_status status = fs::status(value, ec);
  if (fs::exists(status) && !fs::is_directory(status)) return "--data-dir '" + value + "' is not a folder";
  return std::nullopt;
}

}  // namespace bloom
