#pragma once
// Follows the boundary between opaque and transparent pixels of a mask
// (marching squares on the pixel centres), one closed outline at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/internal/outline_mask.h"

namespace bloom::outline {

// A point in half pixels: (2, 4) is the pixel position (1, 2). Every outline
// point is a midpoint between two pixel centres, so this is exact.
struct HalfPoint {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const HalfPoint&) const = default;
};

// Row crack (x, y), between pixels (x - 1, y) and (x, y), with the opaque
// pixel on its right: where a run of opaque pixels begins.
struct RunStart {
  int x = 0;
  int y = 0;
};

// A box in half pixels, bounds included.
struct PointBox {
  HalfPoint low, high;
};

// A closed outline, opaque pixels on its left: outer outlines run
// counter-clockwise, holes clockwise. Collinear points are merged away and the
// first point is the lowest, then leftmost one.
struct Contour {
  static constexpr std::size_t kChunkPoints = 64;

  std::vector<HalfPoint> points;
  // Twice the signed area, in half pixels squared (8 per pixel squared).
  std::int64_t twiceArea = 0;
  HalfPoint low, high;  // bounding box
  // The boxes of the points taken kChunkPoints at a time, in order, each
  // with the first point of the next chunk (the last with the first point):
  // every edge lies in one of them.
  std::vector<PointBox> chunks;
  // Every opaque run that begins on this outline, in the order walked.
  std::vector<RunStart> runStarts;

  bool IsHole() const { return twiceArea < 0; }
  double AreaPixels() const { return static_cast<double>(twiceArea < 0 ? -twiceArea : twiceArea) / 8.0; }
};

// Crack (x, y) of a row lies between pixels (x - 1, y) and (x, y); crack
// (x, y) of a column between pixels (x, y - 1) and (x, y). Each crack between
// an opaque and a transparent pixel lies on exactly one outline; the tracer
// remembers which cracks it has followed.
class ContourTracer {
 public:
  explicit ContourTracer(const OpaqueMask& mask);

  // Forgets which row cracks (x, y) and column cracks (x, y) with
  // x0 <= x <= x1 and y0 <= y <= y1 have been followed: a trace that starts
  // only from such cracks then finds each outline through them once.
  void ForgetTraced(int x0, int y0, int x1, int y1);
  // Traces the outline through a crack unless it is not on an outline or has
  // been traced already; true when `out` was filled.
  bool TraceFromRowCrack(int x, int y, Contour& out);
  bool TraceFromColumnCrack(int x, int y, Contour& out);

 private:
  bool Trace(int opaqueX, int opaqueY, int clearX, int clearY, Contour& out);
  bool RowCrackTraced(int x, int y) const;
  bool ColumnCrackTraced(int x, int y) const;

  const OpaqueMask& mask_;
  std::vector<std::uint64_t> rowCracks_;
  std::vector<std::uint64_t> columnCracks_;
};

}  // namespace bloom::outline
