#include "game/terrain/geometry/ring_queries.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace game::ring {
namespace {

// Edges per run and runs per group: small enough that the boxes are tight,
// large enough that they are few.
constexpr std::size_t kRunLength = 8;
constexpr std::size_t kRunsPerGroup = 8;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

// How far apart (along x or y) the boxes of two edges must be for the
// segment rule to be certain to miss, for coordinates of magnitude up to m.
//
// If the rule accepts, |d| >= kParallelLimit, and every computed product and
// difference is off by at most e = 17 u m^2 (u the unit round-off), so the
// exact intersection of the two lines lies within (2e / (kParallelLimit - e))
// of [0, 1] along each segment. That puts a point within rho of both
// segments, and their boxes no more than 2 rho apart. Twice that again
// covers the rounding of the box distance itself. Beyond 2^16 the bound
// loses its meaning and nothing is skipped.
double SeparationMargin(double m) {
  constexpr double u = 0x1p-53;
  if (!(m <= 65536.0)) return kInfinity;
  const double e = 17 * u * m * m;
  const double along = (e + (1 + u) * e) / (kParallelLimit - e) + u;
  const double rho = 2 * m * (along * (1 + u) + 2 * u);
  return 4 * rho * 1.01;
}

namespace {

constexpr FlatRing::Box kEmptyBox{kInfinity, kInfinity, -kInfinity, -kInfinity};

inline void Extend(FlatRing::Box& box, const FlatRing::Box& other) {
  box = {std::min(box.minX, other.minX), std::min(box.minY, other.minY), std::max(box.maxX, other.maxX),
         std::max(box.maxY, other.maxY)};
}

bool Apart(const FlatRing::Box& p, const FlatRing::Box& q, double gap) {
  return q.minX - p.maxX > gap || p.minX - q.maxX > gap || q.minY - p.maxY > gap || p.minY - q.maxY > gap;
}

FlatRing::Box EdgeBox(const FlatRing& r, std::size_t k) {
  return {std::min(r.x[k], r.x[k + 1]), std::min(r.y[k], r.y[k + 1]), std::max(r.x[k], r.x[k + 1]),
          std::max(r.y[k], r.y[k + 1])};
}

// Quadrant of vertex v around p, counter-clockwise from the lower left.
int Quadrant(double vx, double vy, double px, double py) {
  const bool left = vx < px, below = vy < py;
  return left ? (below ? 1 : 4) : (below ? 2 : 3);
}

// Quarter turns that the edge a-b sweeps around p.
int EdgeCount(double ax, double ay, double bx, double by, double px, double py) {
  const int delta = Quadrant(ax, ay, px, py) - Quadrant(bx, by, px, py);
  switch (delta) {
    case -3:
      return 1;
    case 3:
      return -1;
    case 2:
    case -2: {
      // Opposite quadrants: the side of p the edge passes decides the sense.
      const double crossX = bx - (by - py) * (ax - bx) / (ay - by);
      return crossX < px ? -delta : delta;
    }
    default:
      return delta;
  }
}

int EdgeCounts(const FlatRing& r, std::size_t first, std::size_t end, double px, double py) {
  int sum = 0;
  for (std::size_t k = first; k < end; ++k) sum += EdgeCount(r.x[k], r.y[k], r.x[k + 1], r.y[k + 1], px, py);
  return sum;
}

// Adds the run's count to sum when every vertex of it lies on one side of p
// in x or in y; then the counts telescope to the quadrants of its two ends.
bool TelescopedCount(const FlatRing& r, const FlatRing::Run& run, double px, double py, int& sum) {
  const FlatRing::Box& b = run.box;
  const std::size_t s = run.firstEdge, e = run.endEdge;
  if (px > b.maxX) {
    // Quadrants 1 and 4 only: each step between them is a -3 or +3 change.
    sum += (Quadrant(r.x[e], r.y[e], px, py) - Quadrant(r.x[s], r.y[s], px, py)) / 3;
    return true;
  }
  if (px <= b.minX || py > b.maxY || py <= b.minY) {
    sum += Quadrant(r.x[s], r.y[s], px, py) - Quadrant(r.x[e], r.y[e], px, py);
    return true;
  }
  return false;
}

}  // namespace

FlatRing::FlatRing(const PointList& points) : pointCount_(points.size()) {
  if (points.empty()) return;
  const std::size_t n = points.size();
  x.resize(n + 1);
  y.resize(n + 1);
  x[0] = points.back()->x;
  y[0] = points.back()->y;
  for (std::size_t i = 0; i < n; ++i) {
    x[i + 1] = points[i]->x;
    y[i + 1] = points[i]->y;
  }
  Finish();
}

FlatRing::FlatRing(std::span<const bloom::Vec2> path, bloom::Vec2 offset) : pointCount_(path.size()) {
  if (path.empty()) return;
  const std::size_t n = path.size();
  x.resize(n + 1);
  y.resize(n + 1);
  x[0] = static_cast<double>(path.back().x) + offset.x;
  y[0] = static_cast<double>(path.back().y) + offset.y;
  for (std::size_t i = 0; i < n; ++i) {
    x[i + 1] = static_cast<double>(path[i].x) + offset.x;
    y[i + 1] = static_cast<double>(path[i].y) + offset.y;
  }
  Finish();
}

void FlatRing::Finish() {
  const std::size_t n = pointCount_;
  for (std::size_t i = 0; i <= n; ++i) {
    const double ax = std::fabs(x[i]), ay = std::fabs(y[i]);
    // False for infinities and for NaN.
    finite_ = finite_ && ax <= std::numeric_limits<double>::max() && ay <= std::numeric_limits<double>::max();
    maxAbs_ = std::max(maxAbs_, std::max(ax, ay));
  }
  runs.reserve((n + kRunLength - 1) / kRunLength);
  for (std::size_t first = 0; first < n; first += kRunLength) {
    Run run{first, std::min(n, first + kRunLength), {x[first], y[first], x[first], y[first]}};
    for (std::size_t v = first + 1; v <= run.endEdge; ++v) {
      run.box.minX = std::min(run.box.minX, x[v]);
      run.box.minY = std::min(run.box.minY, y[v]);
      run.box.maxX = std::max(run.box.maxX, x[v]);
      run.box.maxY = std::max(run.box.maxY, y[v]);
    }
    runs.push_back(run);
  }
  groups.reserve((runs.size() + kRunsPerGroup - 1) / kRunsPerGroup);
  box = kEmptyBox;
  for (std::size_t first = 0; first < runs.size(); first += kRunsPerGroup) {
    const std::size_t end = std::min(runs.size(), first + kRunsPerGroup);
    Run group{runs[first].firstEdge, runs[end - 1].endEdge, kEmptyBox};
    for (std::size_t r = first; r < end; ++r) Extend(group.box, runs[r].box);
    Extend(box, group.box);
    groups.push_back(group);
  }
}

namespace {

// Runs [first, end) of ring r that make up group g.
std::pair<std::size_t, std::size_t> RunsOfGroup(const FlatRing& r, std::size_t g) {
  return {g * kRunsPerGroup, std::min(r.runs.size(), (g + 1) * kRunsPerGroup)};
}

bool RunsIntersect(const FlatRing& a, const FlatRing::Run& runA, const FlatRing& b, const FlatRing::Run& runB,
                   double gap) {
  for (std::size_t i = runA.firstEdge; i < runA.endEdge; ++i) {
    const FlatRing::Box edgeA = EdgeBox(a, i);
    if (Apart(edgeA, runB.box, gap)) continue;
    for (std::size_t j = runB.firstEdge; j < runB.endEdge; ++j) {
      if (Apart(edgeA, EdgeBox(b, j), gap)) continue;
      if (IntersectSegments(a.x[i], a.y[i], a.x[i + 1], a.y[i + 1], b.x[j], b.y[j], b.x[j + 1], b.y[j + 1])
              .hit)
        return true;
    }
  }
  return false;
}

}  // namespace

bool RingsIntersect(const FlatRing& a, const FlatRing& b) {
  if (a.pointCount() == 0 || b.pointCount() == 0) return false;
  const double gap =
      a.finite() && b.finite() ? SeparationMargin(std::max(a.maxAbs(), b.maxAbs())) : kInfinity;
  // Groups of edges, then runs, then single edges whose boxes are too far
  // apart are skipped; whatever is left goes through the segment rule.
  for (std::size_t ga = 0; ga < a.groups.size(); ++ga) {
    for (std::size_t gb = 0; gb < b.groups.size(); ++gb) {
      if (Apart(a.groups[ga].box, b.groups[gb].box, gap)) continue;
      const auto [firstA, endA] = RunsOfGroup(a, ga);
      const auto [firstB, endB] = RunsOfGroup(b, gb);
      for (std::size_t ra = firstA; ra < endA; ++ra)
        for (std::size_t rb = firstB; rb < endB; ++rb)
          if (!Apart(a.runs[ra].box, b.runs[rb].box, gap) && RunsIntersect(a, a.runs[ra], b, b.runs[rb], gap))
            return true;
    }
  }
  return false;
}

bool PointInRing(double px, double py, const FlatRing& r) {
  if (r.pointCount() < 3) return false;
  if (!r.finite()) return std::abs(EdgeCounts(r, 0, r.pointCount(), px, py)) == 4;
  // Around a finite outline a non-finite point falls on one side of every
  // vertex in x or in y, and its count is 0.
  if (!std::isfinite(px) || !std::isfinite(py)) return false;
  // When every vertex of a run of edges lies on one side of p in x or in y,
  // only the quadrants of the run's two ends matter: the counts in between
  // cancel. Whole groups of runs are tried first.
  int sum = 0;
  for (std::size_t g = 0; g < r.groups.size(); ++g) {
    if (TelescopedCount(r, r.groups[g], px, py, sum)) continue;
    const auto [firstRun, endRun] = RunsOfGroup(r, g);
    for (std::size_t k = firstRun; k < endRun; ++k) {
      const FlatRing::Run& run = r.runs[k];
      if (!TelescopedCount(r, run, px, py, sum)) sum += EdgeCounts(r, run.firstEdge, run.endEdge, px, py);
    }
  }
  return std::abs(sum) == 4;
}

bool VerticesInRing(const FlatRing& outer, const FlatRing& inner) {
  for (std::size_t k = 1; k <= inner.pointCount(); ++k)
    if (!PointInRing(inner.x[k], inner.y[k], outer)) return false;
  return true;
}

bool RingInRing(const FlatRing& outer, const FlatRing& inner) {
  return VerticesInRing(outer, inner) && !RingsIntersect(outer, inner);
}

bool RingsCollide(const FlatRing& a, const FlatRing& b) {
  return RingsIntersect(a, b) || VerticesInRing(a, b) || VerticesInRing(b, a);
}

}  // namespace game::ring
