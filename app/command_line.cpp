/*
 * Reads the argument list once from left to right into an Options, and stops at the first argument
 * it cannot accept. Flags that take a value pull it through two small helpers, which share the
 * loop's index and the result's error string. An error may leave options from earlier arguments
 * already set, so a caller must look at the error before using them. The help and version texts
 * are only built here; printing them is left to the caller.
 */
#include "app/command_line.h"

#include <charconv>

#include "engine/store/data_folder.h"

namespace app {
namespace {

// True only when the whole string is one decimal int: "12" gives 12, while "", "12x", "+5" and a
// number too large for int fail. "-3" parses, so the lower bound is left to the caller.
bool ToInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string HelpText() {
  return "Usage: bloom [options]\n"
         "  --headless               run without a window or audio device, fixed frames of 1/60 s\n"
         "  --frames N               stop after N frames\n"
         "  --scene NAME             open this scene first (default: the play scene)\n"
         "  --level N                play level N (stored as the level to play)\n"
         "  --until-end              stop when the level restarts, or once its win is saved\n"
         "  --replay FILE            take input from a replay file (headless)\n"
         "  --record FILE            record the strokes to FILE, with the outcome as \"expect\"\n"
         "  --screenshot FILE        save the last frame as PNG\n"
         "  --screenshot-every N DIR save every Nth frame as PNG into DIR\n"
         "  --debug-overlay          draw the debug overlay (F3 toggles it in the window)\n"
         "  --stats                  add peakRssMB and msPerFrame to the outcome line\n"
         "  --content DIR            content folder (default: beside the executable, else the source "
         "tree's)\n"
         "  --data-dir DIR           saved-data folder (default: $XDG_DATA_HOME/bloom or "
         "~/.local/share/bloom)\n"
         "  --dump-scene NAME        print the scene's objects and settings, then exit\n"
         "  --version                print the version, then exit\n"
         "  --help                   print this text\n";
}

std::string VersionText() { return std::string("bloom ") + BLOOM_VERSION + "\n"; }

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Moves the shared index onto the value, so the loop's own ++i then steps past it. The value is
  // taken whatever it looks like: "--scene --headless" asks for a scene called "--headless".
  auto need = [&](size_t& i, const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      r.error = flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  auto needInt = [&](size_t& i, const std::string& flag, int min, int& out) {
    const std::string* v = need(i, flag);
    if (!v) return false;
    // The bound is inclusive: 0 passes for --frames but not for --level. `out` may already be
    // overwritten when this fails, so callers copy it into an option only on true.
    if (!ToInt(*v, out) || out < min) {
      r.error = flag + " needs a whole number of at least " + std::to_string(min) + ", got '" + *v + "'";
      return false;
    }
    return true;
  };
  for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
    // Refers to the element, not the index, so it still names the flag after a helper has moved
    // `i`.
    const std::string& a = args[i];
    int n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--frames") {
      // A repeated flag overwrites the earlier value, so the last one counts.
      if (needInt(i, a, 0, n)) o.frames = n;
    } else if (a == "--level") {
      if (needInt(i, a, 1, n)) o.level = n;
    } else if (a == "--scene") {
      if (auto* v = need(i, a)) o.scene = *v;
    } else if (a == "--content") {
      if (auto* v = need(i, a)) o.contentDir = *v;
    } else if (a == "--data-dir") {
      if (auto* v = need(i, a)) {
        if (auto problem = bloom::DataFolderProblem(*v))
          r.error = *problem;
        else
          o.dataDir = *v;
      }
    } else if (a == "--replay") {
      if (auto* v = need(i, a)) o.replayFile = *v;
    } else if (a == "--record") {
      if (auto* v = need(i, a)) o.recordFile = *v;
    } else if (a == "--until-end") {
      o.untilEnd = true;
    } else if (a == "--screenshot") {
      if (auto* v = need(i, a)) o.screenshotFile = *v;
    } else if (a == "--screenshot-every") {
      // The one flag with two values: "--screenshot-every 10 shots" moves the index twice, first
      // to the number, then to the folder.
      if (needInt(i, a, 1, n)) {
        o.screenshotEvery = n;
        if (auto* v = need(i, a)) o.screenshotDir = *v;
      }
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--debug-overlay") {
      o.debugOverlay = true;
    } else if (a == "--dump-scene") {
      if (auto* v = need(i, a)) o.dumpScene = *v;
    } else {
      r.error = "unknown option '" + a + "' (see --help)";
    }
  }
  return r;
}

}  // namespace app
