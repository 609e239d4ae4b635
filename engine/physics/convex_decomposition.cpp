/*
 * Cuts solids described by rings of points, holes included, into convex pieces with a limited
 * number of corners. Rings are first cleaned, then sorted into outer rings and holes by how deeply
 * they nest; each outer ring is triangulated together with its holes, the triangles are merged
 * greedily, and each merged piece is fitted for Box2D. A refused ring leaves an empty slot instead
 * of being removed, so an index means the same ring in the input, the cleaned list and the roles.
 */
#include "engine/physics/internal/convex_decomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/physics/internal/convex_piece_fit.h"
#include "engine/physics/internal/convex_triangulation.h"

namespace bloom {

using convex::Cross;

namespace {

// Shoelace sum, positive for a counter-clockwise ring: the unit square (0,0), (1,0), (1,1), (0,1)
// gives 2. The products are taken in double to keep precision that float would lose.
double TwiceSignedArea(const std::vector<Vec2>& ring) {
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return sum;
}

// The ring without repeated neighbouring points and straight corners, or
// nothing when it is not a usable ring.
std::optional<std::vector<Vec2>> CleanRing(const std::vector<Vec2>& ring, std::size_t index) {
  for (Vec2 p : ring) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      log::Warning("Convex decomposition: ring " + std::to_string(index) +
                   " has a point that is not finite; left out");
      return std::nullopt;
    }
  }
  std::vector<Vec2> out;
  for (Vec2 p : ring) {
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  }
  while (out.size() > 1 && out.front() == out.back()) out.pop_back();
  // Removing one corner can leave a neighbour straight, so passes repeat until one removes
  // nothing.
  for (bool changed = true; changed && out.size() >= 3;) {
    changed = false;
    for (std::size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
      const std::size_t prev = (i + out.size() - 1) % out.size(), next = (i + 1) % out.size();
      if (Cross(out[prev], out[i], out[next]) == 0) {
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        // Tests the point that moved into this slot next. At i = 0 the unsigned index wraps round,
        // and the loop's ++i brings it back to 0.
        --i;
      }
    }
  }
  // The area is signed, so a ring whose lobes cancel is refused too: the bow tie (0,0), (2,2),
  // (2,0), (0,2) sums to 0.
  if (out.size() < 3 || TwiceSignedArea(out) == 0) {
    log::Warning("Convex decomposition: ring " + std::to_string(index) + " encloses no area; left out");
    return std::nullopt;
  }
  return out;
}

enum class Side { Outside, Inside, Boundary };

// Even-odd test: each edge crossed by a ray going right from p flips the answer. Points on an edge
// are reported apart, because the crossing count says nothing reliable about them.
Side Locate(const std::vector<Vec2>& ring, Vec2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const Vec2 a = ring[j], b = ring[i];
    if (Cross(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
        std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y)) {
      return Side::Boundary;
    }
    // An end level with p counts as below it, so a ray through a corner does not count the two
    // edges there inconsistently.
    if ((a.y > p.y) != (b.y > p.y)) {
      // The edge crosses the horizontal through p: is the crossing right of p?
      const double turn = Cross(a, b, p);
      // For the upward edge (2,0) to (2,2) and p = (1,1), p lies left of the edge, the turn is
      // positive and the crossing is right of p. A downward edge needs the opposite sign.
      if ((b.y > a.y) == (turn > 0)) inside = !inside;
    }
  }
  return inside ? Side::Inside : Side::Outside;
}

struct Bounds {
  Vec2 low, high;
  bool Holds(const Bounds& o) const {
    return low.x <= o.low.x && low.y <= o.low.y && o.high.x <= high.x && o.high.y <= high.y;
  }
};

Bounds BoundsOf(const std::vector<Vec2>& ring) {
  // Needs at least one point; cleaned rings have three or more.
  Bounds b{ring[0], ring[0]};
  for (Vec2 p : ring) {
    b.low = {std::min(b.low.x, p.x), std::min(b.low.y, p.y)};
    b.high = {std::max(b.high.x, p.x), std::max(b.high.y, p.y)};
  }
  return b;
}

// Whether ring `outer` encloses ring `inner`, judged by the first point of
// `inner` that is not on `outer`.
bool Encloses(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner) {
  for (Vec2 p : inner) {
    const Side side = Locate(outer, p);
    if (side != Side::Boundary) return side == Side::Inside;
  }
  // Every point lies on the outer ring, which counts as not enclosed.
  return false;
}

// A ring's depth is the number of rings around it, and an odd depth makes it a hole. Of three
// nested squares the depths are 0, 1 and 2: the middle one is a hole of the largest, and the
// smallest is an outer ring again, an island in the hole.
std::vector<RingRole> Classify(const std::vector<std::optional<std::vector<Vec2>>>& rings) {
  const std::size_t count = rings.size();
  std::vector<RingRole> roles(count);
  std::vector<Bounds> bounds(count);
  std::vector<double> areas(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    // Each ring starts as its own outer ring. A refused one stays that way, with isHole false, so
    // callers must check its slot as well as its role.
    roles[i].outer = static_cast<int>(i);
    if (!rings[i]) continue;
    bounds[i] = BoundsOf(*rings[i]);
    areas[i] = std::abs(TwiceSignedArea(*rings[i]));
  }
  std::vector<std::vector<int>> enclosers(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!rings[i]) continue;
    for (std::size_t j = 0; j < count; ++j) {
      // The cheap tests come before the point test. An encloser must be strictly larger, so two
      // identical rings do not enclose each other.
      if (i == j || !rings[j] || areas[j] <= areas[i] || !bounds[j].Holds(bounds[i])) continue;
      if (Encloses(*rings[j], *rings[i])) enclosers[i].push_back(static_cast<int>(j));
    }
    roles[i].depth = static_cast<int>(enclosers[i].size());
  }
  // Needs a loop of its own: it compares the depths of enclosers, which may come later in the
  // list.
  for (std::size_t i = 0; i < count; ++i) {
    roles[i].isHole = roles[i].depth % 2 == 1;
    if (!roles[i].isHole) continue;
    // The innermost encloser is the one enclosed by all the others.
    int innermost = enclosers[i][0];
    for (int j : enclosers[i]) {
      if (roles[j].depth > roles[innermost].depth) innermost = j;
    }
    roles[i].outer = innermost;
  }
  return roles;
}

std::vector<std::optional<std::vector<Vec2>>> CleanRings(const std::vector<std::vector<Vec2>>& rings) {
  std::vector<std::optional<std::vector<Vec2>>> clean;
  clean.reserve(rings.size());
  for (std::size_t i = 0; i < rings.size(); ++i) clean.push_back(CleanRing(rings[i], i));
  return clean;
}

// Keys are directed, so (1, 2) and (2, 1) differ. The casts through 32 bits keep a sign from
// spreading into the upper half.
std::uint64_t EdgeKey(int from, int to) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(from)) << 32) |
         static_cast<std::uint32_t>(to);
}

// Hertel-Mehlhorn: removes the edges between neighbouring pieces while the
// joined piece stays convex and within the corner limit.
std::vector<std::vector<int>> MergeTriangles(const std::vector<Vec2>& points,
                                             const std::vector<convex::Triangle>& triangles,
                                             int maxVertices) {
  std::vector<std::vector<int>> pieces;
  pieces.reserve(triangles.size());
  for (const convex::Triangle& t : triangles) pieces.push_back({t.a, t.b, t.c});
  // Merged-away pieces are only marked, since owner refers to pieces by index.
  std::vector<char> alive(pieces.size(), 1);
  std::unordered_map<std::uint64_t, int> owner;
  owner.reserve(triangles.size() * 3);
  // Neighbours wound the same way run along their shared edge in opposite directions, so looking
  // up (v, u) finds the piece across edge (u, v).
  auto own = [&](int piece) {
    const auto& p = pieces[piece];
    for (std::size_t k = 0; k < p.size(); ++k) owner[EdgeKey(p[k], p[(k + 1) % p.size()])] = piece;
  };
  auto disown = [&](int piece) {
    const auto& p = pieces[piece];
    for (std::size_t k = 0; k < p.size(); ++k) owner.erase(EdgeKey(p[k], p[(k + 1) % p.size()]));
  };
  for (std::size_t i = 0; i < pieces.size(); ++i) own(static_cast<int>(i));

  // The piece made of `a` and `b` joined along a's edge (u, v), which is b's
  // edge (v, u); nothing when it would not be convex or too big.
  auto join = [&](const std::vector<int>& a, std::size_t ka, const std::vector<int>& b,
                  std::size_t kb) -> std::optional<std::vector<int>> {
    const std::size_t na = a.size(), nb = b.size();
    std::vector<int> joined;
    // Joining a = {0,1,2} along 1 to 2 with b = {2,1,3} gives 2, 0, 1 from a and then 3 from b. So
    // v is at index 0 and u at na - 1.
    for (std::size_t k = 1; k <= na; ++k) joined.push_back(a[(ka + k) % na]);  // v ... u
    for (std::size_t k = 2; k < nb; ++k) joined.push_back(b[(kb + k) % nb]);   // after u ... before v
    // Pieces that also meet at another point would list it twice and make an outline that touches
    // itself.
    for (std::size_t i = 0; i < joined.size(); ++i) {
      for (std::size_t j = i + 1; j < joined.size(); ++j) {
        if (joined[i] == joined[j]) return std::nullopt;
      }
    }
    // Only the corners at u and v change; a straight one is dropped.
    const std::size_t atU = na - 1;
    for (std::size_t corner : {atU, std::size_t{0}}) {
      const std::size_t n = joined.size();
      const double turn = Cross(points[joined[(corner + n - 1) % n]], points[joined[corner]],
                                points[joined[(corner + 1) % n]]);
      // The outline runs counter-clockwise, so a negative turn is a dent.
      if (turn < 0) return std::nullopt;
    }
    std::vector<int> result;
    for (std::size_t i = 0; i < joined.size(); ++i) {
      const std::size_t n = joined.size();
      const bool junction = i == atU || i == 0;
      if (junction &&
          Cross(points[joined[(i + n - 1) % n]], points[joined[i]], points[joined[(i + 1) % n]]) == 0) {
        continue;
      }
      result.push_back(joined[i]);
    }
    // The limit applies after straight corners are dropped, so four joined points with one
    // straight count as three.
    if (static_cast<int>(result.size()) > maxVertices || result.size() < 3) return std::nullopt;
    return result;
  };

  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!alive[i]) continue;
    for (bool merged = true; merged;) {
      merged = false;
      const auto& a = pieces[i];
      for (std::size_t ka = 0; ka < a.size() && !merged; ++ka) {
        const int u = a[ka], v = a[(ka + 1) % a.size()];
        const auto other = owner.find(EdgeKey(v, u));
        // A reversed edge without an owner has no piece across it to join, as on the solid's
        // border.
        if (other == owner.end() || other->second == static_cast<int>(i) || !alive[other->second]) continue;
        const int j = other->second;
        const auto& b = pieces[j];
        const std::size_t kb = std::find(b.begin(), b.end(), v) - b.begin();
        auto joined = join(a, ka, b, kb);
        if (!joined) continue;
        // Both outlines must leave the map before pieces[i] is replaced, because disown reads the
        // edges from the pieces.
        disown(static_cast<int>(i));
        disown(j);
        pieces[i] = std::move(*joined);
        alive[j] = 0;
        own(static_cast<int>(i));
        // Ends this scan and starts again at the first edge, since the positions in the outline
        // have changed.
        merged = true;
      }
    }
  }
  std::vector<std::vector<int>> result;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (alive[i]) result.push_back(std::move(pieces[i]));
  }
  return result;
}

}  // namespace

std::vector<RingRole> ClassifyRings(const std::vector<std::vector<Vec2>>& rings) {
  return Classify(CleanRings(rings));
}

std::vector<std::vector<Vec2>> DecomposeConvex(const std::vector<std::vector<Vec2>>& rings,
                                               const ConvexDecompositionSettings& settings) {
  ConvexDecompositionSettings s = settings;
  if (s.maxVertices < 3) {
    log::Warning("Convex decomposition: pieces need at least 3 corners; using 3");
    s.maxVertices = 3;
  }
  const auto clean = CleanRings(rings);
  const auto roles = Classify(clean);
  std::vector<std::vector<Vec2>> result;
  for (std::size_t o = 0; o < clean.size(); ++o) {
    if (!clean[o] || roles[o].isHole) continue;
    // Outer ring counter-clockwise, then its holes clockwise.
    std::vector<Vec2> points = *clean[o];
    if (TwiceSignedArea(points) < 0) std::reverse(points.begin(), points.end());
    // Marks where each ring starts, with the total at the end: an outer ring of 4 points and a
    // hole of 3 give {0, 4, 7}.
    std::vector<int> ringBegin{0, static_cast<int>(points.size())};
    for (std::size_t h = 0; h < clean.size(); ++h) {
      if (!clean[h] || !roles[h].isHole || roles[h].outer != static_cast<int>(o)) continue;
      std::vector<Vec2> hole = *clean[h];
      // With holes wound against the outer ring, the solid lies to the left of every edge.
      if (TwiceSignedArea(hole) > 0) std::reverse(hole.begin(), hole.end());
      points.insert(points.end(), hole.begin(), hole.end());
      ringBegin.push_back(static_cast<int>(points.size()));
    }
    const auto triangles = convex::Triangulate(points, ringBegin);
    const PieceTolerances tolerances{.weldDistance = s.minVertexDistance,
                                     .straightDistance = s.minCornerTurn,
                                     .minArea = s.minArea,
                                     .maxCorners = s.maxVertices};
    for (const auto& piece : MergeTriangles(points, triangles, s.maxVertices)) {
      std::vector<Vec2> corners;
      corners.reserve(piece.size());
      for (int index : piece) corners.push_back(points[index]);
      // A piece for which the fit returns nothing is left out of the result.
      if (auto fitted = FitConvexPieceForBox2D(std::move(corners), tolerances))
        result.push_back(std::move(*fitted));
    }
  }
  // Pieces of all outer rings share one list, which is empty when no ring was usable.
  return result;
}

}  // namespace bloom
