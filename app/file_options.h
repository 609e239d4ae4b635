#pragma once
// The files and folders the command line names, checked before a run starts,
// so that a bad one is an error of the command line and not a crash or a hang
// halfway through: a FIFO, for one, blocks whoever opens it until someone is
// at the other end.

#include <string>

#include "app/command_line.h"

namespace app {

// The replay must be a regular file; files to write must be regular files if
// they exist; the screenshot folder is created. Returns the problem, or an
// empty string.
std::string CheckFileOptions(const Options& options);

}  // namespace app
