/*
 * Measures what a run cost and writes its report as one line of JSON. The ordered JSON type keeps
 * keys in the order they are assigned, so moving an assignment changes the printed line.
 */
#include "app/outcome_line.h"

#include <sys/resource.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace app {

RunStats MeasureRunStats(int frames, double seconds) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  // Scales, rounds and scales back: 0.5 s over 3 frames is 166.6667 ms, kept as 166.667. The test
  // on frames avoids a division by zero.
  return {.peakRssMB = std::round(peakMB * 10) / 10,
          .msPerFrame = frames > 0 ? std::round(seconds * 1000.0 / frames * 1000) / 1000 : 0.0};
}

std::string OutcomeLine(const game::LevelReport& report, const std::optional<RunStats>& stats) {
  nlohmann::ordered_json line;
  line["level"] = report.level;
  line["outcome"] = std::string(game::ToString(report.outcome));
  line["stars"] = report.stars;
  line["drops"] = report.drops;
  line["lost"] = report.lost;
  line["frames"] = report.frames;
  line["offside"] = report.offside;
  if (stats) {
    line["peakRssMB"] = stats->peakRssMB;
    line["msPerFrame"] = stats->msPerFrame;
  }
  return line.dump();
}

}  // namespace app
