#include "engine/physics/outline_tracer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/physics/internal/outline_contour.h"
#include "engine/physics/internal/outline_mask.h"
#include "engine/physics/internal/outline_simplify.h"

namespace bloom {

using outline::Contour;
using outline::HalfPoint;

namespace {

using Box = outline::PointBox;

// Up to this many outlines to simplify, the simplifier keeps only the points
// near them; up to this many new outlines are put in order one by one.
constexpr std::size_t kFewToSimplify = 8;
constexpr std::size_t kFewToInsert = 8;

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

// Some edge of the outline comes within `margin` of the box, by the boxes of
// its chunks (which hold every edge).
bool ChunksNear(const Contour& contour, const Box& box, int margin) {
  return std::any_of(contour.chunks.begin(), contour.chunks.end(), [&](const outline::PointBox& chunk) {
    return Overlap({chunk.low, chunk.high}, box, margin);
  });
}

bool StartsBefore(const Contour& a, const Contour& b) {
  const HalfPoint p = a.points[0], q = b.points[0];
  return p.y != q.y ? p.y < q.y : p.x < q.x;
}

// The first pixel of the opaque run that holds opaque pixel (x, y).
int RunBegin(const outline::OpaqueMask& mask, int x, int y) {
  const std::uint64_t* row = mask.Row(y);
  int word = x >> 6;
  const int bit = x & 63;
  std::uint64_t clear = ~row[word] & (bit == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (bit + 1)) - 1);
  while (clear == 0) {
    if (--word < 0) return 0;
    clear = ~row[word];
  }
  return word * 64 + (63 - std::countl_zero(clear)) + 1;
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
    std::uint64_t serial = 0;  // unique to this ring; 0 marks a free slot
    bool dropped = false;
    bool simplified = false;
    std::vector<Vec2> path;                  // simplified, in local units
    std::uint64_t pathStamp = 0;             // unique to each simplification
    outline::SimplifyRecord simplification;  // the decisions that made the path
    // A re-traced outline that starts where a removed one did: that one's
    // decisions, its point count, and how many of its first and last points
    // are the same, until this one is simplified.
    struct Inherited {
      outline::SimplifyRecord simplification;
      int count = 0, prefix = 0, suffix = 0;
    };
    std::optional<Inherited> inherited;
    // Holes: the ring on which the opaque run that ends at the hole's first
    // pixel begins, where that run begins, and the outer ring of the
    // hole's region.
    int leftRing = -1;
    std::uint64_t leftSerial = 0;
    int runBegin = 0;
    int outer = -1;
  };

  OutlineTraceSettings settings;
  bool traced = false;
  outline::OpaqueMask mask;
  std::optional<outline::ContourTracer> tracer;
  outline::OutlineSimplifier simplifier;
  // Rings live in slots that keep their index until the ring is removed.
  std::vector<Ring> rings;
  std::vector<int> freeSlots;
  // Live slots by the rings' first points: the order of the paths.
  std::vector<int> order;
  // Per row, the runs that begin there as (x, slot of their ring), by x.
  std::vector<std::vector<std::pair<int, int>>> runStartsOfRow;
  std::uint64_t nextSerial = 1;
  std::vector<std::vector<int>> holesOf;  // per slot, while ordering
  OutlinePaths paths;
  // The simplification each of `paths` was copied from; 0 for none.
  std::vector<std::uint64_t> pathStamps;
  std::uint64_t nextPathStamp = 1;

  void TraceAll(const RgbaView& picture);
  void TraceChange(const RgbaView& picture, PixelRect changed);
  std::vector<Box> MovedPoints(std::vector<Ring>& removed, const std::vector<int>& fresh);
  int AddRing(Contour&& contour);
  Ring RemoveRing(int slot);
  void AddToOrder(std::vector<int> fresh);
  void FindOuters(std::uint64_t firstFresh, const PixelRect& changed);
  // `partial`: only some outlines are to be simplified (after a change).
  void SimplifyAndOrder(std::uint64_t firstFresh, const PixelRect& changed, bool partial,
                        std::span<const Box> moved = {});
  std::vector<Vec2> ToLocal(const std::vector<HalfPoint>& points) const;
};

int OutlineTracer::State::AddRing(Contour&& contour) {
  int slot;
  if (freeSlots.empty()) {
    slot = static_cast<int>(rings.size());
    rings.emplace_back();
  } else {
    slot = freeSlots.back();
    freeSlots.pop_back();
  }
  Ring& ring = rings[slot];
  ring = Ring{};
  ring.serial = nextSerial++;
  ring.dropped = contour.AreaPixels() < settings.minAreaPixels;
  ring.contour = std::move(contour);
  for (const outline::RunStart& start : ring.contour.runStarts) {
    auto& row = runStartsOfRow[start.y];
    const auto at = std::lower_bound(row.begin(), row.end(), std::pair{start.x, -1});
    row.insert(at, {start.x, slot});
  }
  return slot;
}

OutlineTracer::State::Ring OutlineTracer::State::RemoveRing(int slot) {
  Ring ring = std::move(rings[slot]);
  for (const outline::RunStart& start : ring.contour.runStarts) {
    auto& row = runStartsOfRow[start.y];
    const auto at = std::lower_bound(row.begin(), row.end(), std::pair{start.x, -1});
    assert(at != row.end() && at->first == start.x && at->second == slot);
    row.erase(at);
  }
  rings[slot] = Ring{};
  freeSlots.push_back(slot);
  return ring;
}

// Outlines never touch, so no two start at the same point: the order is
// strict. A few new outlines are put in place one by one, which looks at a
// few of the others instead of all of them.
void OutlineTracer::State::AddToOrder(std::vector<int> fresh) {
  auto byStart = [this](int a, int b) { return StartsBefore(rings[a].contour, rings[b].contour); };
  std::sort(fresh.begin(), fresh.end(), byStart);
  if (fresh.size() <= kFewToInsert) {
    for (const int slot : fresh)
      order.insert(std::upper_bound(order.begin(), order.end(), slot, byStart), slot);
    return;
  }
  const std::size_t kept = order.size();
  order.insert(order.end(), fresh.begin(), fresh.end());
  std::inplace_merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(), byStart);
}

void OutlineTracer::State::TraceAll(const RgbaView& picture) {
  mask.Reset(picture.width, picture.height);
  mask.Update(picture, settings.alphaThreshold, {0, 0, picture.width, picture.height});
  tracer.emplace(mask);
  rings.clear();
  freeSlots.clear();
  order.clear();
  runStartsOfRow.assign(static_cast<std::size_t>(mask.height()), {});
  const std::uint64_t firstFresh = nextSerial;
  std::vector<int> fresh;
  Contour contour;
  auto traceFrom = [&](int x, int y) {
    if (tracer->TraceFromRowCrack(x, y, contour)) fresh.push_back(AddRing(std::move(contour)));
  };
  // Every outline crosses some row between two pixels that differ.
  const int words = mask.wordsPerRow();
  for (int y = 0; y < mask.height(); ++y) {
    const std::uint64_t* row = mask.Row(y);
    std::uint64_t before = 0;
    for (int word = 0; word < words; ++word) {
      const std::uint64_t bits = row[word];
      for (std::uint64_t edges = bits ^ ((bits << 1) | before); edges != 0; edges &= edges - 1)
        traceFrom(word * 64 + std::countr_zero(edges), y);
      before = bits >> 63;
    }
    // Bits past the last pixel are clear, so only a full last word hides its end.
    if (before) traceFrom(words * 64, y);
  }
  AddToOrder(std::move(fresh));
  SimplifyAndOrder(firstFresh, {0, 0, mask.width(), mask.height()}, false);
}

// An outline is made only of the marching-squares cells it passes through, so
// an outline that passes through no cell with a changed corner is still there
// unchanged, and every other outline of the new picture passes through such a
// cell. Those cells make a box; outlines through it are traced again. A kept
// outline's simplification reads only outline points near it, so it is
// redone only when an outline point near one of its chunks was removed or
// added.
void OutlineTracer::State::TraceChange(const RgbaView& picture, PixelRect changed) {
  auto clip = [](long long value, int limit) {
    return static_cast<int>(std::clamp<long long>(value, 0, limit));
  };
  const int x0 = clip(changed.x, mask.width()), y0 = clip(changed.y, mask.height());
  const int x1 = clip(static_cast<long long>(changed.x) + std::max(0, changed.width), mask.width());
  const int y1 = clip(static_cast<long long>(changed.y) + std::max(0, changed.height), mask.height());
  if (x0 >= x1 || y0 >= y1) return;
  mask.Update(picture, settings.alphaThreshold, {x0, y0, x1 - x0, y1 - y0});

  // Cells (cx, cy) for cx in [x0 - 1, x1 - 1], cy in [y0 - 1, y1 - 1], in half pixels.
  const Box cells{{2 * x0 - 1, 2 * y0 - 1}, {2 * x1 + 1, 2 * y1 + 1}};
  std::vector<Ring> removed;
  std::vector<int> removedSlots;
  for (int slot = 0; slot < static_cast<int>(rings.size()); ++slot) {
    if (rings[slot].serial != 0 && RunsThroughBox(rings[slot].contour, cells)) {
      removed.push_back(RemoveRing(slot));
      removedSlots.push_back(slot);
    }
  }
  if (!removed.empty()) {
    std::erase_if(
        order, [&](int slot) { return std::binary_search(removedSlots.begin(), removedSlots.end(), slot); });
  }

  // Only cracks of the cells below are asked about.
  tracer->ForgetTraced(x0 - 1, y0 - 1, x1, y1);
  const std::uint64_t firstFresh = nextSerial;
  std::vector<int> fresh;
  Contour contour;
  auto add = [&](bool traced) {
    if (traced) fresh.push_back(AddRing(std::move(contour)));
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

  const std::vector<Box> moved = MovedPoints(removed, fresh);
  const int reach = static_cast<int>(std::ceil(4 * settings.tolerancePixels)) + 2;
  for (Ring& ring : rings) {
    if (ring.serial == 0 || !ring.simplified) continue;
    const Box own{ring.contour.low, ring.contour.high};
    ring.simplified = std::none_of(moved.begin(), moved.end(), [&](const Box& m) {
      return Overlap(own, m, reach) && ChunksNear(ring.contour, m, reach);
    });
  }
  AddToOrder(std::move(fresh));
  SimplifyAndOrder(firstFresh, {x0, y0, x1 - x0, y1 - y0}, true, moved);
}

// Boxes around every outline point that is gone or new. A re-traced outline
// that starts where a removed one started is mostly that outline again: only
// the stretch between their common beginning and common end moved.
std::vector<Box> OutlineTracer::State::MovedPoints(std::vector<Ring>& removed,
                                                   const std::vector<int>& fresh) {
  std::vector<Box> moved;
  auto boxOf = [](const Contour& c) { return Box{c.low, c.high}; };
  std::vector<bool> matched(removed.size(), false);
  for (const int slot : fresh) {
    Ring& ring = rings[slot];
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
    if (before->simplified)
      ring.inherited = Ring::Inherited{std::move(before->simplification), static_cast<int>(n),
                                       static_cast<int>(prefix), static_cast<int>(suffix)};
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

// A hole belongs to the region of the opaque pixel left of its first (lowest,
// then leftmost) pixel. That pixel's run begins on the region's outer ring
// or on another hole of the region, one that starts earlier; so, in start
// order, each hole takes the outer ring found there or that hole's. The
// answer of a kept hole stays while the ring it was read from stays and the
// pixels of that run and the one before it did not change.
void OutlineTracer::State::FindOuters(std::uint64_t firstFresh, const PixelRect& changed) {
  for (const int slot : order) {
    Ring& ring = rings[slot];
    if (!ring.contour.IsHole()) continue;
    const int x = ring.contour.points[0].x / 2 - 1, y = ring.contour.points[0].y / 2;
    const bool rowChanged = changed.y <= y && y < changed.y + changed.height &&
                            ring.runBegin - 1 < changed.x + changed.width && changed.x <= x;
    const bool known = ring.serial < firstFresh && ring.leftRing >= 0 &&
                       rings[ring.leftRing].serial == ring.leftSerial && !rowChanged;
    if (!known) {
      ring.runBegin = RunBegin(mask, x, y);
      const auto& row = runStartsOfRow[y];
      const auto at = std::lower_bound(row.begin(), row.end(), std::pair{ring.runBegin, -1});
      assert(at != row.end() && at->first == ring.runBegin && "every run begins on some ring");
      ring.leftRing = at != row.end() && at->first == ring.runBegin ? at->second : -1;
      ring.leftSerial = ring.leftRing >= 0 ? rings[ring.leftRing].serial : 0;
    }
    if (ring.leftRing < 0) {
      ring.outer = -1;
      continue;
    }
    const Ring& left = rings[ring.leftRing];
    ring.outer = left.contour.IsHole() ? left.outer : ring.leftRing;
  }
}

void OutlineTracer::State::SimplifyAndOrder(std::uint64_t firstFresh, const PixelRect& changed, bool partial,
                                            std::span<const Box> moved) {
  // A simplification reads only the outline points within its tolerance of
  // the outline, so only outlines near one to simplify are looked at.
  std::vector<Box> toSimplify;
  for (const Ring& ring : rings)
    if (ring.serial != 0 && !ring.dropped && !ring.simplified)
      toSimplify.push_back({ring.contour.low, ring.contour.high});
  const int reach = static_cast<int>(std::ceil(4 * settings.tolerancePixels)) + 2;
  std::vector<const Contour*> kept;
  std::vector<int> keptIndex(rings.size(), -1);
  for (std::size_t i = 0; i < rings.size() && !toSimplify.empty(); ++i) {
    const Box own{rings[i].contour.low, rings[i].contour.high};
    if (rings[i].serial == 0 || rings[i].dropped ||
        std::none_of(toSimplify.begin(), toSimplify.end(),
                     [&](const Box& b) { return Overlap(own, b, reach); })) {
      continue;
    }
    keptIndex[i] = static_cast<int>(kept.size());
    kept.push_back(&rings[i].contour);
  }
  // A few outlines to simplify after a change read only the points near
  // them; a full trace reads all of them.
  std::vector<outline::PointBox> near;
  if (partial && toSimplify.size() <= kFewToSimplify) {
    for (const Ring& ring : rings) {
      if (ring.serial == 0 || ring.dropped || ring.simplified) continue;
      for (const outline::PointBox& b : ring.contour.chunks)
        near.push_back({{b.low.x - reach, b.low.y - reach}, {b.high.x + reach, b.high.y + reach}});
    }
  }
  if (!kept.empty()) simplifier.Prepare(kept, mask.width(), mask.height(), near);
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (rings[i].serial == 0 || rings[i].dropped || rings[i].simplified) continue;
    // After a change, the decisions of the outline's last simplification (or
    // of the one it was traced from) that still hold are taken over.
    Ring& ring = rings[i];
    std::optional<outline::EarlierSimplification> earlier;
    const int count = static_cast<int>(ring.contour.points.size());
    if (partial && ring.inherited) {
      earlier = {&ring.inherited->simplification, ring.inherited->count, ring.inherited->prefix,
                 ring.inherited->suffix, moved};
    } else if (partial && ring.serial < firstFresh) {
      earlier = {&ring.simplification, count, count, 0, moved};
    }
    outline::SimplifyRecord made;
    ring.path = ToLocal(simplifier.Simplify(keptIndex[i], 2.0 * settings.tolerancePixels,
                                            earlier ? &*earlier : nullptr, &made));
    ring.simplification = std::move(made);
    ring.inherited.reset();
    ring.pathStamp = nextPathStamp++;
    ring.simplified = true;
  }

  FindOuters(firstFresh, changed);
  holesOf.resize(rings.size());
  for (const int slot : order) {
    const Ring& ring = rings[slot];
    if (!ring.dropped && ring.contour.IsHole() && ring.outer >= 0) holesOf[ring.outer].push_back(slot);
  }
  // The paths' vectors are reused, and a path already copied from the same
  // simplification to the same place is not copied again.
  std::size_t count = 0;
  auto emit = [&](const std::vector<Vec2>& path, std::uint64_t stamp) {
    if (count == paths.size()) {
      paths.emplace_back();
      pathStamps.push_back(0);
    }
    if (stamp == 0 || pathStamps[count] != stamp) paths[count].assign(path.begin(), path.end());
    pathStamps[count++] = stamp;
  };
  for (const int slot : order) {
    const Ring& ring = rings[slot];
    if (ring.dropped || ring.contour.IsHole()) continue;
    emit(ring.path, ring.pathStamp);
    for (const int hole : holesOf[slot]) emit(rings[hole].path, rings[hole].pathStamp);
  }
  for (const int slot : order) holesOf[slot].clear();
  if (count == 0) emit(EmptyPictureOutline(mask.width(), settings.pixelsPerUnit), 0);
  paths.resize(count);
  pathStamps.resize(count);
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
