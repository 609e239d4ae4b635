#pragma once
// Runs the game with the chosen backends: a window, or headless.

#include <string>

#include "app/command_line.h"

namespace app {

// Returns the process exit code.
int Run(const Options& options, const std::string& executablePath);

}  // namespace app
