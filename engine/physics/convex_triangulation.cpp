#include "engine/physics/internal/convex_triangulation.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace bloom::convex {
namespace {

bool InClosedTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
  const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

bool OnSegment(Vec2 a, Vec2 b, Vec2 p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Whether segments ab and cd share any point.
bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const double o1 = Cross(a, b, c), o2 = Cross(a, b, d), o3 = Cross(c, d, a), o4 = Cross(c, d, b);
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
  return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) ||
         (o3 == 0 && OnSegment(c, d, a)) || (o4 == 0 && OnSegment(c, d, b));
}

struct Node {
  int point;
  int prev;
  int next;
  bool removed;
};

// A circular doubly linked list of polygon corners. Bridges to holes add a
// second node for the same point, so a point index may have several nodes.
class EarClipper {
 public:
  explicit EarClipper(const std::vector<Vec2>& points) : points_(points), liveNodes_(points.size(), 0) {}

  int LinkRing(int begin, int end) {
    const int first = static_cast<int>(nodes_.size());
    for (int i = begin; i < end; ++i) {
      nodes_.push_back({i, i == begin ? end - begin - 1 + first : static_cast<int>(nodes_.size()) - 1,
                        i + 1 == end ? first : static_cast<int>(nodes_.size()) + 1, false});
      ++liveNodes_[i];
    }
    return first;
  }

  int Rightmost(int start) const {
    int best = start;
    for (int n = nodes_[start].next; n != start; n = nodes_[n].next) {
      const Vec2 p = At(n), q = At(best);
      if (p.x > q.x || (p.x == q.x && p.y < q.y)) best = n;
    }
    return best;
  }

  Vec2 Position(int node) const { return At(node); }
  bool Bridge(int hole, int outer);
  void Clip(int start, std::vector<Triangle>& out);

 private:
  Vec2 At(int node) const { return points_[nodes_[node].point]; }
  bool LocallyInside(int node, Vec2 target) const;
  bool BridgeIsClear(int outer, Vec2 from, Vec2 to) const;
  bool IsEar(int a, int b, int c) const;
  void Splice(int outerNode, int holeNode);
  void Remove(int node);
  void BuildGrid(int start, int count);

  const std::vector<Vec2>& points_;
  std::vector<Node> nodes_;
  std::vector<int> liveNodes_;
  // Corner nodes bucketed by position, for the ear test.
  Vec2 gridLow_;
  float cellSize_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<int> cellBegin_, cellNodes_;
};

// Whether the direction from `node` to `target` points strictly into the
// polygon's interior at that corner.
bool EarClipper::LocallyInside(int node, Vec2 target) const {
  const Vec2 prev = At(nodes_[node].prev), here = At(node), next = At(nodes_[node].next);
  const bool leftOfNext = Cross(here, next, target) > 0, rightOfPrev = Cross(here, target, prev) > 0;
  return Cross(prev, here, next) >= 0 ? leftOfNext && rightOfPrev : leftOfNext || rightOfPrev;
}

bool EarClipper::BridgeIsClear(int outer, Vec2 from, Vec2 to) const {
  int n = outer;
  do {
    const Vec2 a = At(n), b = At(nodes_[n].next);
    const bool sharesEnd = a == from || a == to || b == from || b == to;
    if (!sharesEnd && SegmentsMeet(from, to, a, b)) return false;
    n = nodes_[n].next;
  } while (n != outer);
  return true;
}

// Joins a hole to the outer ring by a two-way cut from the hole's rightmost
// corner M to an outer corner it sees. The corner is found as Eberly does: cast
// a ray from M to the right, take the nearer end of the first edge it hits,
// and prefer any corner inside the triangle M, hit, end that is closer in angle
// to the ray. Of several nodes at the chosen point, the one whose interior
// wedge holds M takes the cut.
bool EarClipper::Bridge(int hole, int outer) {
  const Vec2 m = At(hole);
  double hitX = std::numeric_limits<double>::infinity();
  int hit = -1;
  int n = outer;
  do {
    const int next = nodes_[n].next;
    const Vec2 a = At(n), b = At(next);
    if (a.y != b.y && std::min(a.y, b.y) <= m.y && m.y <= std::max(a.y, b.y)) {
      double x;
      int end;
      if (a.y == m.y) {
        x = a.x;
        end = n;
      } else if (b.y == m.y) {
        x = b.x;
        end = next;
      } else {
        x = a.x + (static_cast<double>(m.y) - a.y) * (static_cast<double>(b.x) - a.x) /
                      (static_cast<double>(b.y) - a.y);
        end = a.x >= b.x ? n : next;
      }
      if (x >= m.x && x < hitX) {
        hitX = x;
        hit = end;
      }
    }
    n = next;
  } while (n != outer);
  if (hit < 0) return false;

  struct Candidate {
    double tangent, distance2;
    int node;
  };
  auto candidateOf = [&](int node) {
    const Vec2 p = At(node);
    const double dx = static_cast<double>(p.x) - m.x, dy = static_cast<double>(p.y) - m.y;
    return Candidate{dx > 0 ? std::abs(dy) / dx : std::numeric_limits<double>::infinity(), dx * dx + dy * dy,
                     node};
  };
  std::vector<Candidate> candidates{candidateOf(hit)};
  const Vec2 end = At(hit), rayHit{static_cast<float>(hitX), m.y};
  if (!(end == rayHit)) {
    n = outer;
    do {
      const Vec2 p = At(n);
      if (!(p == end) && p.x > m.x && p.x <= end.x && InClosedTriangle(m, rayHit, end, p)) {
        candidates.push_back(candidateOf(n));
      }
      n = nodes_[n].next;
    } while (n != outer);
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
    return x.tangent != y.tangent ? x.tangent < y.tangent : x.distance2 < y.distance2;
  });
  for (const Candidate& candidate : candidates) {
    const Vec2 p = At(candidate.node);
    if (!LocallyInside(hole, p) || !BridgeIsClear(outer, m, p)) continue;
    n = outer;
    do {
      if (At(n) == p && LocallyInside(n, m)) {
        Splice(n, hole);
        return true;
      }
      n = nodes_[n].next;
    } while (n != outer);
  }
  return false;
}

void EarClipper::Splice(int outerNode, int holeNode) {
  const int outerCopy = static_cast<int>(nodes_.size());
  const int holeCopy = outerCopy + 1;
  const int outerNext = nodes_[outerNode].next, holePrev = nodes_[holeNode].prev;
  nodes_.push_back({nodes_[outerNode].point, holeCopy, outerNext, false});
  nodes_.push_back({nodes_[holeNode].point, holePrev, outerCopy, false});
  ++liveNodes_[nodes_[outerNode].point];
  ++liveNodes_[nodes_[holeNode].point];
  nodes_[outerNode].next = holeNode;
  nodes_[holeNode].prev = outerNode;
  nodes_[outerNext].prev = outerCopy;
  nodes_[holePrev].next = holeCopy;
}

void EarClipper::Remove(int node) {
  Node& n = nodes_[node];
  nodes_[n.prev].next = n.next;
  nodes_[n.next].prev = n.prev;
  n.removed = true;
  --liveNodes_[n.point];
}

void EarClipper::BuildGrid(int start, int count) {
  Vec2 low = At(start), high = low;
  int n = start;
  do {
    const Vec2 p = At(n);
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    n = nodes_[n].next;
  } while (n != start);
  const float side = std::max({high.x - low.x, high.y - low.y, 1e-30f});
  const int perSide = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(count))), 1, 1024);
  gridLow_ = low;
  cellSize_ = side / perSide;
  columns_ = std::clamp(static_cast<int>((high.x - low.x) / cellSize_) + 1, 1, perSide + 1);
  rows_ = std::clamp(static_cast<int>((high.y - low.y) / cellSize_) + 1, 1, perSide + 1);
  auto cellOf = [&](Vec2 p) {
    const int cx = std::clamp(static_cast<int>((p.x - low.x) / cellSize_), 0, columns_ - 1);
    const int cy = std::clamp(static_cast<int>((p.y - low.y) / cellSize_), 0, rows_ - 1);
    return cy * columns_ + cx;
  };
  cellBegin_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
  n = start;
  do {
    ++cellBegin_[cellOf(At(n)) + 1];
    n = nodes_[n].next;
  } while (n != start);
  for (std::size_t i = 1; i < cellBegin_.size(); ++i) cellBegin_[i] += cellBegin_[i - 1];
  cellNodes_.resize(cellBegin_.back());
  std::vector<int> fill(cellBegin_.begin(), cellBegin_.end() - 1);
  n = start;
  do {
    cellNodes_[fill[cellOf(At(n))]++] = n;
    n = nodes_[n].next;
  } while (n != start);
}

// An ear (a, b, c), b convex, may be cut off when no other corner lies in the
// triangle or on its sides. Nodes at the triangle's own corners are copies
// made by bridges and are allowed.
bool EarClipper::IsEar(int a, int b, int c) const {
  const Vec2 pa = At(a), pb = At(b), pc = At(c);
  auto cellRange = [&](float low, float high, float origin, int cells) {
    return std::pair{std::clamp(static_cast<int>((low - origin) / cellSize_), 0, cells - 1),
                     std::clamp(static_cast<int>((high - origin) / cellSize_), 0, cells - 1)};
  };
  const auto [cx0, cx1] =
      cellRange(std::min({pa.x, pb.x, pc.x}), std::max({pa.x, pb.x, pc.x}), gridLow_.x, columns_);
  const auto [cy0, cy1] =
      cellRange(std::min({pa.y, pb.y, pc.y}), std::max({pa.y, pb.y, pc.y}), gridLow_.y, rows_);
  for (int cy = cy0; cy <= cy1; ++cy) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      const int cell = cy * columns_ + cx;
      for (int i = cellBegin_[cell]; i < cellBegin_[cell + 1]; ++i) {
        const int n = cellNodes_[i];
        if (nodes_[n].removed || n == a || n == b || n == c) continue;
        const Vec2 p = At(n);
        if (p == pa || p == pb || p == pc) continue;
        if (Cross(pa, pb, p) >= 0 && Cross(pb, pc, p) >= 0 && Cross(pc, pa, p) >= 0) return false;
      }
    }
  }
  return true;
}

void EarClipper::Clip(int start, std::vector<Triangle>& out) {
  int count = 0;
  int n = start;
  do {
    ++count;
    n = nodes_[n].next;
  } while (n != start);
  BuildGrid(start, count);

  int ear = start;
  int misses = 0;
  bool forced = false;
  while (count > 3) {
    const int a = nodes_[ear].prev, c = nodes_[ear].next;
    const Vec2 pa = At(a), pb = At(ear), pc = At(c);
    const double turn = Cross(pa, pb, pc);
    if (turn == 0) {
      // A repeated point, a spike or a straight corner adds no area. A
      // straight corner that a bridge also uses stays: the other copy needs it.
      const bool straight = (pb.x - pa.x) * (pc.x - pb.x) + (pb.y - pa.y) * (pc.y - pb.y) > 0;
      if (!straight || liveNodes_[nodes_[ear].point] == 1) {
        Remove(ear);
        --count;
        ear = a;
        misses = 0;
        continue;
      }
    } else if (turn > 0 && (forced || IsEar(a, ear, c))) {
      out.push_back({nodes_[a].point, nodes_[ear].point, nodes_[c].point});
      Remove(ear);
      --count;
      ear = c;
      misses = 0;
      forced = false;
      continue;
    }
    ear = c;
    if (++misses > count) {
      // No clean ear: the rings cross or touch. Cut any convex corner so the
      // result still covers the region.
      if (forced) break;
      log::Warning("Convex decomposition: the rings cross or touch; pieces may overlap");
      forced = true;
      misses = 0;
    }
  }
  if (count == 3) {
    const int a = nodes_[ear].prev, c = nodes_[ear].next;
    if (Cross(At(a), At(ear), At(c)) > 0)
      out.push_back({nodes_[a].point, nodes_[ear].point, nodes_[c].point});
  }
}

}  // namespace

std::vector<Triangle> Triangulate(const std::vector<Vec2>& points, const std::vector<int>& ringBegin) {
  std::vector<Triangle> triangles;
  if (ringBegin.size() < 2 || ringBegin[1] - ringBegin[0] < 3) return triangles;
  EarClipper clipper(points);
  const int outer = clipper.LinkRing(ringBegin[0], ringBegin[1]);
  std::vector<int> holes;
  for (std::size_t r = 1; r + 1 < ringBegin.size(); ++r) {
    if (ringBegin[r + 1] - ringBegin[r] >= 3)
      holes.push_back(clipper.Rightmost(clipper.LinkRing(ringBegin[r], ringBegin[r + 1])));
  }
  // Rightmost holes first: a hole's cut then never has to pass a hole not yet joined.
  std::stable_sort(holes.begin(), holes.end(), [&](int a, int b) {
    const Vec2 p = clipper.Position(a), q = clipper.Position(b);
    return p.x != q.x ? p.x > q.x : p.y < q.y;
  });
  for (int hole : holes) {
    if (!clipper.Bridge(hole, outer))
      log::Warning("Convex decomposition: a hole could not be joined to its outer ring; it is left solid");
  }
  clipper.Clip(outer, triangles);
  return triangles;
}

}  // namespace bloom::convex
