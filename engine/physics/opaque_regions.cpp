/*
 * Packs the picture into an opacity mask, joins its runs into regions, then lists the runs row by
 * row with their region labels.
 */
#include "engine/physics/opaque_regions.h"

#include "engine/physics/internal/outline_mask.h"
#include "engine/physics/internal/outline_regions.h"

namespace bloom {

std::vector<OpaqueRun> OpaqueRegionRuns(const RgbaView& picture, std::uint8_t alphaThreshold) {
  std::vector<OpaqueRun> runs;
  // Update reads the pixels without checking the view, so a null, empty or short-stride picture
  // has to stop here.
  if (picture.rgba == nullptr || picture.width <= 0 || picture.height <= 0 ||
      picture.strideBytes < picture.width * 4) {
    return runs;
  }
  outline::OpaqueMask mask;
  mask.Reset(picture.width, picture.height);
  mask.Update(picture, alphaThreshold, {0, 0, picture.width, picture.height});
  outline::RegionMap regions;
  regions.Build(mask);
  for (int y = 0; y < picture.height; ++y) {
    for (const outline::Run& run : regions.RowRuns(y))
      runs.push_back({y, run.begin, run.end, regions.RegionOf(run.begin, y)});
  }
  return runs;
}

}  // namespace bloom
