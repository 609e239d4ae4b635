/*
 * Splits a point list into edges or into corner triples. The triples rely on NeighbourIndices,
 * which treats the list as closed and identifies points by address, not by coordinates.
 */
#include "game/terrain/geometry/pair2d.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace game {

Pair2D Pair2D::Zero() { return Pair2D(Vector2D::Zero(), Vector2D::Zero()); }

std::vector<Pair2D> Pair2D::GetList(const PointList& points, bool connect) {
  std::vector<Pair2D> edges;
  if (points.empty()) return edges;
  edges.reserve(points.size());
  // The closing edge comes first, so n points give n edges, or n - 1 without it. A single point
  // gives one edge from itself to itself.
  if (connect) edges.emplace_back(points.back(), points.front());
  for (std::size_t i = 1; i < points.size(); ++i) edges.emplace_back(points[i - 1], points[i]);
  return edges;
}

std::vector<NeighbourIndex> NeighbourIndices(const PointList& points) {
  const std::size_t n = points.size();
  // Sorted by point, then by index: each group of one repeated point starts
  // with its first occurrence.
  std::vector<std::pair<const Vector2D*, std::size_t>> byPoint(n);
  for (std::size_t i = 0; i < n; ++i) byPoint[i] = {points[i].get(), i};
  std::sort(byPoint.begin(), byPoint.end(), [](const auto& a, const auto& b) {
    // std::less gives a total order even for pointers to unrelated objects, which plain < does not
    // promise.
    if (a.first != b.first) return std::less<const Vector2D*>()(a.first, b.first);
    return a.second < b.second;
  });
  std::vector<std::size_t> firstIndex(n);
  for (std::size_t k = 0; k < n; ++k) {
    bool repeat = k > 0 && byPoint[k].first == byPoint[k - 1].first;
    // Going up through a group, the entry before is already filled in, so the first index is
    // carried along to every repeat.
    firstIndex[byPoint[k].second] = repeat ? firstIndex[byPoint[k - 1].second] : byPoint[k].second;
  }
  std::vector<NeighbourIndex> result(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t at = firstIndex[i];
    // A repeated point takes the neighbours of its first occurrence: in P, Q, P, R the second P
    // gets R and Q, not Q and R. A lone point is its own neighbour on both sides.
    result[i] = {at == 0 ? n - 1 : at - 1, at + 1 == n ? 0 : at + 1};
  }
  return result;
}

std::vector<DoublePair2D> DoublePair2D::GetList(const PointList& points) {
  std::vector<DoublePair2D> triples;
  triples.reserve(points.size());
  std::vector<NeighbourIndex> neighbours = NeighbourIndices(points);
  for (std::size_t i = 0; i < points.size(); ++i)
    triples.emplace_back(points[neighbours[i].previous], points[i], points[neighbours[i].next]);
  return triples;
}

}  // namespace game
