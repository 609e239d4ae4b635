#pragma once
// Where the player's saved data lives.

#include <filesystem>
#include <optional>

namespace bloom {

// overrideDir when given (the --data-dir option), else $XDG_DATA_HOME/bloom
// when that is an absolute path, else ~/.local/share/bloom. The folder is
// created if missing; a failure is logged, and opening a store there then
// falls back to memory.
std::filesystem::path ResolveDataFolder(
    const std::optional<std::filesystem::path>& overrideDir = std::nullopt);

}  // namespace bloom
