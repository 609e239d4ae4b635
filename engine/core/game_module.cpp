/*
 * Finds a shared object by file name in a list of folders, loads it and looks up one entry symbol.
 * Failures come back as text in `problem` with a null `entry`.
 */
#include "engine/core/game_module.h"

#include <dlfcn.h>

#include <system_error>

namespace bloom {

namespace fs = std::filesystem;

std::vector<fs::path> GameModuleFolders() {
  std::error_code failed;
  const fs::path executable = fs::read_symlink("/proc/self/exe", failed);
  // With no folders, LoadGameModule finds nothing and reports the file as missing.
  if (failed) return {};
  const fs::path folder = executable.parent_path();
  // From engine/core/CMakeLists.txt, where the build puts the modules and installs them.
  return {folder, (folder / BLOOM_MODULE_FOLDER).lexically_normal()};
}

GameModule LoadGameModule(const std::vector<fs::path>& folders, std::string_view file, const char* entry) {
  GameModule module;
  for (const fs::path& folder : folders) {
    const fs::path path = folder / file;
    std::error_code failed;
    // The error-code form does not throw: a folder that cannot be examined counts as not holding
    // the file.
    if (!fs::is_regular_file(path, failed)) continue;
    // An absolute path: the system's loader searches nowhere else.
    void* library = dlopen(fs::absolute(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      module.problem = why ? why : path.string() + " does not load";
      // The first folder that holds the file decides; a failed load does not fall back to later
      // ones.
      return module;
    }
    module.entry = dlsym(library, entry);
    if (!module.entry) {
      // Nothing of the library is in use yet, so it can be unloaded here; on success it stays
      // open.
      dlclose(library);
      module.problem = path.string() + " is not the game's module";
    }
    return module;
  }
  module.problem =
      "no " + std::string(file) + " beside the game or in its " + BLOOM_MODULE_FOLDER + " folder";
  return module;
}

}  // namespace bloom
