#pragma once
// Private to engine/store: keeps an unusable database file for inspection
// under a timestamped name beside it, so that a fresh one can take its place.

#include <filesystem>
#include <optional>

namespace bloom::store_internal {

// Renames file to "<file>.corrupt-YYYYMMDD-HHMMSS" (local time; "-2", "-3"...
// appended when that name is taken) together with its write-ahead log or
// journal, and removes its shared-memory index. Returns the new name, or
// nothing when the file could not be moved or its log could not be cleared
// away (a stale log must never be replayed into a fresh file).
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);

}  // namespace bloom::store_internal
