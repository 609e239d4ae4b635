/*
 * Divides the opaque pixels of a picture among polygon pieces, one mask per piece in the same
 * order. SplitIslands turns each piece into sorted row crossings, counts how many pixel centres of
 * each opaque region fall inside each piece, and gives the whole region to the piece with the
 * highest count. The masks then blank the pixels they do not keep on a surface of the same size.
 */
#include "game/terrain/island_mask.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/physics/opaque_regions.h"
#include "engine/render/raster_surface.h"
#include "engine/render/texture.h"

namespace game {
namespace {

// Where the rings of one piece cross the horizontal line through each
// row's pixel centres, in pixels, sorted: between the 1st and 2nd crossing
// (3rd and 4th, ...) a centre is inside the piece.
using RowCrossings = std::vector<std::vector<double>>;

void AddRing(const Polygon2D& ring, float pixelsPerUnit, bloom::Vec2 pivot, RowCrossings& rows) {
  const PointList& points = ring.points();
  const int height = static_cast<int>(rows.size());
  // Starting j at the last point makes the closing edge the first one handled.
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const double ax = points[j]->x * pixelsPerUnit + pivot.x, ay = points[j]->y * pixelsPerUnit + pivot.y;
    const double bx = points[i]->x * pixelsPerUnit + pivot.x, by = points[i]->y * pixelsPerUnit + pivot.y;
    // A horizontal edge crosses no centre line, and the slope division below would be by zero.
    if (ay == by) continue;
    // Rows whose centre line y + 0.5 lies in [low, high).
    const double low = std::min(ay, by), high = std::max(ay, by);
    // The half-open range gives a centre line through a shared vertex to just one of two stacked
    // edges, which keeps the crossings paired. For low 1.5 and high 3.5 the rows are 1 and 2; an
    // edge going on upwards from 3.5 starts at row 3.
    const int first = std::max(0, static_cast<int>(std::ceil(low - 0.5)));
    const int last = std::min(height - 1, static_cast<int>(std::ceil(high - 0.5)) - 1);
    for (int y = first; y <= last; ++y) {
      const double t = (y + 0.5 - ay) / (by - ay);
      rows[static_cast<std::size_t>(y)].push_back(ax + t * (bx - ax));
    }
  }
}

RowCrossings CrossingsOf(const Polygon2D& piece, int height, float pixelsPerUnit, bloom::Vec2 pivot) {
  RowCrossings rows(static_cast<std::size_t>(height));
  if (piece.points().size() < 3) return rows;
  AddRing(piece, pixelsPerUnit, pivot, rows);
  for (const Polygon2D& hole : piece.holes())
    if (hole.points().size() >= 3) AddRing(hole, pixelsPerUnit, pivot, rows);
  // Hole crossings sort in among those of the outline, so pairing leaves holes out: an outline at
  // 2 and 10 with a hole at 4 and 6 gives the spans 2 to 4 and 6 to 10.
  for (std::vector<double>& row : rows) std::sort(row.begin(), row.end());
  return rows;
}

// Pixel centres x + 0.5 of [begin, end) that lie inside the row's spans.
std::int64_t CentresInside(const std::vector<double>& crossings, int begin, int end) {
  std::int64_t count = 0;
  for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
    // Rounding both ends the same way counts centres without visiting pixels: crossings 1.2 and
    // 3.7 give 1 and 4, so the three pixels 1, 2 and 3.
    const double from = std::max(static_cast<double>(begin), std::ceil(crossings[i] - 0.5));
    const double to = std::min(static_cast<double>(end), std::ceil(crossings[i + 1] - 0.5));
    if (to > from) count += static_cast<std::int64_t>(to - from);
  }
  return count;
}

}  // namespace

IslandMask::IslandMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      kept_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

// Clamps the run to the mask, so runs reaching past the picture are accepted and an empty or
// reversed one keeps nothing.
void IslandMask::KeepRun(int y, int begin, int end) {
  if (y < 0 || y >= height_) return;
  begin = std::max(begin, 0);
  end = std::min(end, width_);
  for (int x = begin; x < end; ++x) kept_[Index(x, y)] = 1;
}

std::size_t IslandMask::keptPixels() const {
  return static_cast<std::size_t>(std::count(kept_.begin(), kept_.end(), std::uint8_t{1}));
}

// A surface of another size is left untouched, since the mask's indices would not match its
// pixels. The box is clipped to the picture first.
void IslandMask::ClearOthers(bloom::PixelSurface& pixels, PixelBox box) const {
  if (pixels.width() != width_ || pixels.height() != height_) return;
  const int x0 = std::max(box.x, 0), x1 = std::min(box.x + box.width, width_);
  const int y0 = std::max(box.y, 0), y1 = std::min(box.y + box.height, height_);
  for (int y = y0; y < y1; ++y) {
    const std::span<bloom::Rgba8> row = pixels.row(y);
    for (int x = x0; x < x1; ++x)
      if (!kept_[Index(x, y)]) row[static_cast<std::size_t>(x)] = {};
  }
}

void IslandMask::ClearOthers(bloom::PixelSurface& pixels) const {
  ClearOthers(pixels, {0, 0, width_, height_});
}

std::vector<IslandMask> SplitIslands(const bloom::Texture& picture, const PolygonList& pieces,
                                     float pixelsPerUnit, bloom::Vec2 pivotPixels) {
  const int width = picture.width(), height = picture.height();
  std::vector<IslandMask> masks(pieces.size(), IslandMask(width, height));
  // Even on this early return the caller gets one mask per piece, with nothing kept.
  if (width <= 0 || height <= 0 || pieces.empty()) return masks;

  bloom::RgbaView view;
  view.rgba = picture.pixels();
  view.width = width;
  view.height = height;
  view.strideBytes = width * 4;
  const std::vector<bloom::OpaqueRun> runs =
      bloom::OpaqueRegionRuns(view, bloom::OutlineTraceSettings{}.alphaThreshold);

  std::vector<RowCrossings> crossings;
  crossings.reserve(pieces.size());
  for (const Polygon2D& piece : pieces)
    crossings.push_back(CrossingsOf(piece, height, pixelsPerUnit, pivotPixels));

  // Pixel centres of each island inside each piece.
  std::unordered_map<int, std::vector<std::int64_t>> votes;
  for (const bloom::OpaqueRun& run : runs) {
    std::vector<std::int64_t>& tally = votes[run.region];
    // The first run of a region sizes its tally to one zero per piece; for later runs this changes
    // nothing.
    tally.resize(pieces.size(), 0);
    for (std::size_t k = 0; k < pieces.size(); ++k)
      tally[k] += CentresInside(crossings[k][static_cast<std::size_t>(run.y)], run.begin, run.end);
  }

  std::unordered_map<int, std::size_t> owner;
  for (const auto& [region, tally] : votes) {
    // On a tie the piece that comes first in the list wins. A region with no centre in any piece
    // gets no owner, so its pixels are kept by no mask.
    const auto best = std::max_element(tally.begin(), tally.end());
    if (*best > 0) owner[region] = static_cast<std::size_t>(best - tally.begin());
  }
  for (const bloom::OpaqueRun& run : runs) {
    const auto found = owner.find(run.region);
    // Whole runs are kept, including pixels beyond the owner's outline, so a region is never cut
    // between two masks.
    if (found != owner.end()) masks[found->second].KeepRun(run.y, run.begin, run.end);
  }
  return masks;
}

}  // namespace game
