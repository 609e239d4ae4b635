#pragma once
// Shared objects of the game's own, built and installed with it, that the game
// loads only when it first needs them, so a start does not pay for loading
// the libraries they link (FFmpeg for the video, SDL_mixer for the sound).
// They are looked for by a fixed file name in fixed folders next to the
// running executable, never where outside input points.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bloom {

struct GameModule {
  void* entry = nullptr;  // the module's entry symbol; null when it is unavailable
  std::string problem;    // why it is unavailable, naming the file
};

// Beside the running executable, then the game's library folder next to it.
std::vector<std::filesystem::path> GameModuleFolders();

// Loads `file` from the first of `folders` that holds it and finds its
// `entry` symbol. A loaded module stays loaded for the life of the process:
// what it made may outlive whoever loaded it.
GameModule LoadGameModule(const std::vector<std::filesystem::path>& folders, std::string_view file,
                          const char* entry);

// A module whose entry (taking nothing) gives a table of plain-C calls that
// starts with its version: the table, or null with the reason in `problem`
// when the module is missing or of another version.
template <class Table>
struct ModuleTable {
  const Table* table = nullptr;
  std::string problem;
};

template <class Table>
ModuleTable<Table> LoadModuleTable(const std::vector<std::filesystem::path>& folders, std::string_view file,
                                   const char* entry, std::uint32_t version) {
  ModuleTable<Table> out;
  const GameModule loaded = LoadGameModule(folders, file, entry);
  if (!loaded.entry) {
    out.problem = loaded.problem;
    return out;
  }
  const Table* table = reinterpret_cast<const Table* (*)()>(loaded.entry)();
  if (!table || table->version != version)
    out.problem = std::string(file) + " is of another version of the game";
  else
    out.table = table;
  return out;
}

// The table of the process's own module `file`, looked for once in
// GameModuleFolders(); null when it is unavailable, with "<what> unavailable
// (<reason>)" in `why`.
template <class Table>
const Table* ProcessModuleTable(std::string_view file, const char* entry, std::uint32_t version,
                                std::string_view what, std::string& why) {
  static const ModuleTable<Table> module = LoadModuleTable<Table>(GameModuleFolders(), file, entry, version);
  if (!module.table) why = std::string(what) + " unavailable (" + module.problem + ")";
  return module.table;
}

}  // namespace bloom
