#pragma once
// Where the player's saved data lives.

#include <filesystem>
#include <optional>
#include <string>

namespace bloom {

// overrideDir when given (the --data-dir option), else $XDG_DATA_HOME/bloom
// when that is an absolute path, else ~/.local/share/bloom. The folder is
// created if missing; a failure is logged, and opening a store there then
// falls back to memory.
std::filesystem::path ResolveDataFolder(
    const std::optional<std::filesystem::path>& overrideDir = std::nullopt);

// Files the game can make again (drawn pictures): $XDG_CACHE_HOME/bloom when
// that is an absolute path, else ~/.cache/bloom; empty when no home folder is
// known. Not created here.
std::filesystem::path DefaultCacheFolder();

// What is wrong with value as a --data-dir folder: empty, or naming
// something that exists and is not a folder. Nothing when it can be used.
std::optional<std::string> DataFolderProblem(const std::string& value);

}  // namespace bloom
