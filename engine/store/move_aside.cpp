/*
 * Renames a database and its logs to one shared new name, which keeps them together as SQLite
 * finds a log by its database's name. The database goes first, so if that rename fails the logs
 * are still in place.
 */
#include "engine/store/internal/move_aside.h"

#include <ctime>
#include <string>
#include <system_error>

namespace bloom::store_internal {
namespace {

namespace fs = std::filesystem;

std::string LocalTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

fs::path FreeName(const fs::path& file) {
  const std::string base = file.string() + ".corrupt-" + LocalTimestamp();
  fs::path candidate = base;
  std::error_code ec;
  // The log name is tested too, because a rename would replace an older log kept there.
  for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-wal", ec); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

// A path that cannot be checked counts as present, so a log is not wrongly taken for gone.
bool ExistsOrUnknown(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec) || ec;
}

}  // namespace

std::optional<fs::path> MoveAside(const fs::path& file) {
  const fs::path aside = FreeName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) return std::nullopt;
  for (const char* suffix : {"-wal", "-journal"}) {
    const fs::path log = file.string() + suffix;
    if (!ExistsOrUnknown(log)) continue;
    fs::rename(log, aside.string() + suffix, ec);
    // Losing the log is accepted here; the check below decides whether the old path is clear.
    if (ec) fs::remove(log, ec);
    if (ExistsOrUnknown(log)) return std::nullopt;
  }
  fs::remove(file.string() + "-shm", ec);
  return aside;
}

}  // namespace bloom::store_internal
