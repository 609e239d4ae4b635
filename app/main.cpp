// The bloom executable: parses the command line and runs the game.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  // Leaves out the program's own name, which goes to Run separately as the executable path.
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  // Errors come before help: "--help --bogus" prints the error and returns 2, not the help text.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "bloom: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(app::HelpText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::fputs(app::VersionText().c_str(), stdout);
    return 0;
  }
  return app::Run(parsed.options, argv[0]);
}
