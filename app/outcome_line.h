#pragma once
// The one line a level run prints, for the level tests and tools that parse it:
//   {"level":N,"outcome":"won"|"restart"|"playing"|"stuck","stars":S,"drops":D,"lost":L,
//    "frames":F,"offside":O}
// with "peakRssMB" and "msPerFrame" added at the end when stats are asked for.
// "offside" counts the lost particles that left the level's bounds; fields
// are only ever added at the end, so older parsers keep working.

#include <optional>
#include <string>

#include "game/play/level_session.h"

namespace app {

struct RunStats {
  double peakRssMB = 0;   // rounded to 0.1
  double msPerFrame = 0;  // rounded to 0.001; 0 without frames
};

// This process's peak memory and the mean real time of one frame.
RunStats MeasureRunStats(int frames, double seconds);

std::string OutcomeLine(const game::LevelReport& report, const std::optional<RunStats>& stats);

}  // namespace app
