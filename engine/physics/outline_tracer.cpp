#include "engine/physics/outline_tracer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/physics/internal/outline_contour.h"
#include "engine/physics/internal/outline_mask.h"
#include "engine/physics/internal/outline_regions.h"
#include "engine/physics/internal/outline_simplify.h"

namespace bloom {

using outline::Contour;
using outline::HalfPoint;

namespace {

struct Box {
  HalfPoint low, high;
};

bool Overlap(const Box& a, const Box& b, int margin) {
  return a.low.x - margin <= b.high.x && b.low.x <= a.high.x + margin && a.low.y - margin <= b.high.y &&
         b.low.y <= a.high.y + margin;
}

// Whether a segment runs through the box for more than a point (Liang-Barsky).
bool SegmentEntersBox(HalfPoint a, HalfPoint b, const Box& box) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(a.x - box.low.x), static_cast<double>(box.high.x - a.x),
                       static_cast<double>(a.y - box.low.y), static_cast<double>(box.high.y - a.y)};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else if (p[i] < 0) {
      t0 = std::max(t0, q[i] / p[i]);
    } else {
      t1 = std::min(t1, q[i] / p[i]);
    }
  }
  return t1 > t0;
}

bool RunsThroughBox(const Contour& contour, const Box& box) {
  if (contour.high.x < box.low.x || contour.low.x > box.high.x || contour.high.y < box.low.y ||
      contour.low.y > box.high.y) {
    return false;
  }
  const auto& points = contour.points;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (SegmentEntersBox(points[i], points[(i + 1) % points.size()], box)) return true;
  }
  return false;
}

bool StartsBefore(const Contour& a, const Contour& b) {
  const HalfPoint p = a.points[0], q = b.points[0];
  return p.y != q.y ? p.y < q.y : p.x < q.x;
}

bool IsValid(const RgbaView& picture) {
  if (picture.width < 0 || picture.height < 0) return false;
  if (picture.width == 0 || picture.height == 0) return true;
  return picture.rgba != nullptr && picture.strideBytes >= 4 * picture.width;
}

OutlineTraceSettings Sanitized(const OutlineTraceSettings& settings) {
  OutlineTraceSettings s = settings;
  if (!std::isfinite(s.pixelsPerUnit) || s.pixelsPerUnit <= 0) {
    log::Error("Outline tracer: pixels per unit must be a positive number, not " +
               std::to_string(s.pixelsPerUnit) + "; using 100");
    s.pixelsPerUnit = 100;
  }
  if (!std::isfinite(s.pivot.x) || !std::isfinite(s.pivot.y)) {
    log::Error("Outline tracer: the pivot is not a finite point; using (0, 0)");
    s.pivot = {};
  }
  if (!std::isfinite(s.tolerancePixels) || s.tolerancePixels < 0) {
    log::Warning("Outline tracer: the tolerance must be a number of pixels, at least 0; using 1");
    s.tolerancePixels = 1;
  }
  if (!std::isfinite(s.minAreaPixels) || s.minAreaPixels < 0) {
    log::Warning("Outline tracer: the smallest area must be a number of pixels, at least 0; using 1");
    s.minAreaPixels = 1;
  }
  return s;
}

}  // namespace

std::vector<Vec2> EmptyPictureOutline(int widthPixels, float pixelsPerUnit) {
  const float r = static_cast<float>(widthPixels) / (2.0f * pixelsPerUnit);
  std::vector<Vec2> pentagon;
  for (int k = 0; k < 5; ++k) {
    // Measured from the top, so the first corner is exactly (0, r).
    const double angle = 2.0 * 3.14159265358979323846 * k / 5.0;
    pentagon.push_back({static_cast<float>(-r * std::sin(angle)), static_cast<float>(r * std::cos(angle))});
  }
  return pentagon;
}

struct OutlineTracer::State {
  struct Ring {
    Contour contour;
    bool dropped = false;
    bool simplified = false;
    std::vector<Vec2> path;  // simplified, in local units
  };

  OutlineTraceSettings settings;
  bool traced = false;
  outline::OpaqueMask mask;
  outline::RegionMap regions;
  std::optional<outline::ContourTracer> tracer;
  outline::OutlineSimplifier simplifier;
  std::vector<Ring> rings;
  OutlinePaths paths;

  void TraceAll(const RgbaView& picture);
  void TraceChange(const RgbaView& picture, PixelRect changed);
  std::vector<Box> MovedPoints(const std::vector<Ring>& removed, std::size_t firstNew) const;
  Ring MakeRing(Contour&& contour) const;
  void SimplifyAndOrder();
  std::vector<Vec2> ToLocal(const std::vector<HalfPoint>& points) const;
};

OutlineTracer::State::Ring OutlineTracer::State::MakeRing(Contour&& contour) const {
  Ring ring;
  ring.dropped = contour.AreaPixels() < settings.minAreaPixels;
  ring.contour = std::move(contour);
  return ring;
}

void OutlineTracer::State::TraceAll(const RgbaView& picture) {
  mask.Reset(picture.width, picture.height);
  mask.Update(picture, settings.alphaThreshold, {0, 0, picture.width, picture.height});
  regions.Build(mask);
  tracer.emplace(mask);
  rings.clear();
  Contour contour;
  for (int y = 0; y < mask.height(); ++y) {
    for (const outline::Run& run : regions.RowRuns(y)) {
      if (tracer->TraceFromRowCrack(run.begin, y, contour)) rings.push_back(MakeRing(std::move(contour)));
      if (tracer->TraceFromRowCrack(run.end, y, contour)) rings.push_back(MakeRing(std::move(contour)));
    }
  }
  SimplifyAndOrder();
}

// An outline is made only of the marching-squares cells it passes through, so
// an outline that passes through no cell with a changed corner is still there
// unchanged, and every other outline of the new picture passes through such a
// cell. Those cells make a box; outlines through it are traced again. A kept
// outline's simplification reads only outline points near it, so it is
// redone only when an outline point near it was removed or added.
void OutlineTracer::State::TraceChange(const RgbaView& picture, PixelRect changed) {
  auto clip = [](long long value, int limit) {
    return static_cast<int>(std::clamp<long long>(value, 0, limit));
  };
  const int x0 = clip(changed.x, mask.width()), y0 = clip(changed.y, mask.height());
  const int x1 = clip(static_cast<long long>(changed.x) + std::max(0, changed.width), mask.width());
  const int y1 = clip(static_cast<long long>(changed.y) + std::max(0, changed.height), mask.height());
  if (x0 >= x1 || y0 >= y1) return;
  mask.Update(picture, settings.alphaThreshold, {x0, y0, x1 - x0, y1 - y0});
  regions.Build(mask);

  // Cells (cx, cy) for cx in [x0 - 1, x1 - 1], cy in [y0 - 1, y1 - 1], in half pixels.
  const Box cells{{2 * x0 - 1, 2 * y0 - 1}, {2 * x1 + 1, 2 * y1 + 1}};
  std::vector<Ring> removed;
  std::erase_if(rings, [&](Ring& ring) {
    if (!RunsThroughBox(ring.contour, cells)) return false;
    removed.push_back(std::move(ring));
    return true;
  });

  // Only cracks of the cells below are asked about.
  tracer->ForgetTraced(x0 - 1, y0 - 1, x1, y1);
  Contour contour;
  const std::size_t firstNew = rings.size();
  auto add = [&](bool traced) {
    if (traced) rings.push_back(MakeRing(std::move(contour)));
  };
  for (int cy = y0 - 1; cy < y1; ++cy) {
    for (int cx = x0 - 1; cx < x1; ++cx) {
      add(tracer->TraceFromRowCrack(cx + 1, cy, contour));     // bottom side of the cell
      add(tracer->TraceFromColumnCrack(cx, cy + 1, contour));  // left side
    }
    add(tracer->TraceFromColumnCrack(x1, cy + 1, contour));  // right side of the last column
  }
  for (int cx = x0 - 1; cx < x1; ++cx)
    add(tracer->TraceFromRowCrack(cx + 1, y1, contour));  // top of the last row

  const std::vector<Box> moved = MovedPoints(removed, firstNew);
  const int reach = static_cast<int>(std::ceil(4 * settings.tolerancePixels)) + 2;
  for (Ring& ring : rings) {
    if (!ring.simplified) continue;
    const Box own{ring.contour.low, ring.contour.high};
    ring.simplified =
        std::none_of(moved.begin(), moved.end(), [&](const Box& m) { return Overlap(own, m, reach); });
  }
  SimplifyAndOrder();
}

// Boxes around every outline point that is gone or new. A re-traced outline
// that starts where a removed one started is mostly that outline again: only
// the stretch between their common beginning and common end moved.
std::vector<Box> OutlineTracer::State::MovedPoints(const std::vector<Ring>& removed,
                                                   std::size_t firstNew) const {
  std::vector<Box> moved;
  auto boxOf = [](const Contour& c) { return Box{c.low, c.high}; };
  std::vector<bool> matched(removed.size(), false);
  for (std::size_t r = firstNew; r < rings.size(); ++r) {
    const Ring& ring = rings[r];
    if (ring.dropped) continue;
    const auto& now = ring.contour.points;
    const auto before = std::find_if(removed.begin(), removed.end(), [&](const Ring& old) {
      return !old.dropped && old.contour.points[0] == now[0] && old.contour.IsHole() == ring.contour.IsHole();
    });
    if (before == removed.end()) {
      moved.push_back(boxOf(ring.contour));
      continue;
    }
    matched[before - removed.begin()] = true;
    const auto& old = before->contour.points;
    const std::size_t n = old.size(), m = now.size(), shorter = std::min(n, m);
    std::size_t prefix = 0, suffix = 0;
    while (prefix < shorter && old[prefix] == now[prefix]) ++prefix;
    while (suffix < shorter - prefix && old[n - 1 - suffix] == now[m - 1 - suffix]) ++suffix;
    Box stretch{now[0], now[0]};
    for (const auto* points : {&old, &now}) {
      const std::size_t size = points->size();
      for (std::size_t k = prefix + size - 1; k <= 2 * size - suffix; ++k) {
        const HalfPoint p = (*points)[k % size];
        stretch.low = {std::min(stretch.low.x, p.x), std::min(stretch.low.y, p.y)};
        stretch.high = {std::max(stretch.high.x, p.x), std::max(stretch.high.y, p.y)};
      }
    }
    moved.push_back(stretch);
  }
  for (std::size_t i = 0; i < removed.size(); ++i)
    if (!matched[i] && !removed[i].dropped) moved.push_back(boxOf(removed[i].contour));
  return moved;
}

void OutlineTracer::State::SimplifyAndOrder() {
  // A simplification reads only the outline points within its tolerance of
  // the outline, so only outlines near one to simplify are looked at.
  std::vector<Box> toSimplify;
  for (const Ring& ring : rings)
    if (!ring.dropped && !ring.simplified) toSimplify.push_back({ring.contour.low, ring.contour.high});
  const int reach = static_cast<int>(std::ceil(4 * settings.tolerancePixels)) + 2;
  std::vector<const Contour*> kept;
  std::vector<int> keptIndex(rings.size(), -1);
  for (std::size_t i = 0; i < rings.size() && !toSimplify.empty(); ++i) {
    const Box own{rings[i].contour.low, rings[i].contour.high};
    if (rings[i].dropped || std::none_of(toSimplify.begin(), toSimplify.end(),
                                         [&](const Box& b) { return Overlap(own, b, reach); })) {
      continue;
    }
    keptIndex[i] = static_cast<int>(kept.size());
    kept.push_back(&rings[i].contour);
  }
  if (!kept.empty()) simplifier.Prepare(kept, mask.width(), mask.height());
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (rings[i].dropped || rings[i].simplified) continue;
    rings[i].path = ToLocal(simplifier.Simplify(keptIndex[i], 2.0 * settings.tolerancePixels));
    rings[i].simplified = true;
  }

  std::unordered_map<int, int> outerOfRegion;
  std::vector<int> outers;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    const Contour& c = rings[i].contour;
    if (rings[i].dropped || c.IsHole()) continue;
    outerOfRegion[regions.RegionOf(c.anchorX, c.anchorY)] = static_cast<int>(i);
    outers.push_back(static_cast<int>(i));
  }
  std::vector<std::vector<int>> holesOf(rings.size());
  for (std::size_t i = 0; i < rings.size(); ++i) {
    const Contour& c = rings[i].contour;
    if (rings[i].dropped || !c.IsHole()) continue;
    const auto outer = outerOfRegion.find(regions.RegionOf(c.anchorX, c.anchorY));
    if (outer != outerOfRegion.end()) holesOf[outer->second].push_back(static_cast<int>(i));
  }
  auto byStart = [this](int a, int b) { return StartsBefore(rings[a].contour, rings[b].contour); };
  std::sort(outers.begin(), outers.end(), byStart);

  paths.clear();
  for (int outer : outers) {
    paths.push_back(rings[outer].path);
    std::sort(holesOf[outer].begin(), holesOf[outer].end(), byStart);
    for (int hole : holesOf[outer]) paths.push_back(rings[hole].path);
  }
  if (paths.empty()) paths.push_back(EmptyPictureOutline(mask.width(), settings.pixelsPerUnit));
}

std::vector<Vec2> OutlineTracer::State::ToLocal(const std::vector<HalfPoint>& path) const {
  std::vector<Vec2> out;
  out.reserve(path.size());
  const float scale = 1.0f / settings.pixelsPerUnit;
  for (HalfPoint p : path) {
    out.push_back({(0.5f * p.x - settings.pivot.x) * scale, (0.5f * p.y - settings.pivot.y) * scale});
  }
  return out;
}

OutlineTracer::OutlineTracer() : state_(std::make_unique<State>()) {}
OutlineTracer::~OutlineTracer() = default;
OutlineTracer::OutlineTracer(OutlineTracer&&) noexcept = default;
OutlineTracer& OutlineTracer::operator=(OutlineTracer&&) noexcept = default;

const OutlinePaths& OutlineTracer::Trace(const RgbaView& picture, const OutlineTraceSettings& settings) {
  State& s = *state_;
  s.settings = Sanitized(settings);
  s.traced = true;
  if (IsValid(picture)) {
    s.TraceAll(picture);
  } else {
    log::Error("Outline tracer: the picture is not readable (" + std::to_string(picture.width) + "x" +
               std::to_string(picture.height) + " pixels, stride " + std::to_string(picture.strideBytes) +
               " bytes); tracing it as an empty picture");
    s.TraceAll({nullptr, std::max(0, picture.width), 0, 0});
  }
  return s.paths;
}

const OutlinePaths& OutlineTracer::Retrace(const RgbaView& picture, PixelRect changed) {
  State& s = *state_;
  if (!s.traced) {
    log::Error("Outline tracer: a change can only be traced after a full trace");
    return s.paths;
  }
  if (!IsValid(picture)) return Trace(picture, s.settings);
  if (picture.width != s.mask.width() || picture.height != s.mask.height()) {
    log::Warning("Outline tracer: the changed picture is not the size last traced; tracing it in full");
    return Trace(picture, s.settings);
  }
  s.TraceChange(picture, changed);
  return s.paths;
}

const OutlinePaths& OutlineTracer::paths() const { return state_->paths; }

OutlinePaths TraceOutlines(const RgbaView& picture, const OutlineTraceSettings& settings) {
  OutlineTracer tracer;
  return tracer.Trace(picture, settings);
}

}  // namespace bloom
