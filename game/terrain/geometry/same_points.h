#pragma once
// Whether two point lists hold the same bytes. A path kept from one trace to
// the next is the very same list of numbers, and comparing bytes reads them
// at memory speed, several times faster than comparing point by point.

#include <cstring>
#include <vector>

#include "engine/core/math.h"

namespace game {

inline bool SamePoints(const std::vector<bloom::Vec2>& a, const std::vector<bloom::Vec2>& b) {
  static_assert(sizeof(bloom::Vec2) == 2 * sizeof(float), "points are packed");
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(bloom::Vec2)) == 0);
}

}  // namespace game
