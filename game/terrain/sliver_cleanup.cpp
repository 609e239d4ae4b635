#include "game/terrain/sliver_cleanup.h"

#include <algorithm>
#include <utility>

#include "engine/render/raster_surface.h"

namespace game {
namespace {

PixelBox Clamped(PixelBox box, const bloom::PixelSurface& surface) {
  const int left = std::max(box.x, 0), bottom = std::max(box.y, 0);
  const int right = std::min(box.x + box.width, surface.width());
  const int top = std::min(box.y + box.height, surface.height());
  return {left, bottom, right - left, top - bottom};
}

PixelBox Grown(PixelBox box, int by) {
  return {box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by};
}

bool Solid(const bloom::PixelSurface& surface, int x, int y) {
  return x >= 0 && y >= 0 && x < surface.width() && y < surface.height() &&
         surface.row(y)[static_cast<size_t>(x)].a >= SliverCleanup::kSolidAlpha;
}

// The pixel or one of its eight neighbours lies in a solid 2 x 2 block: it is
// ground at least two pixels thick both ways, or that ground's soft edge.
bool BesideThickGround(const bloom::PixelSurface& surface, int x, int y) {
  // Most pixels looked at lie inside thick ground: the blocks holding the
  // pixel itself answer for them.
  if (Solid(surface, x, y))
    for (int by = y - 1; by <= y; ++by)
      for (int bx = x - 1; bx <= x; ++bx)
        if (Solid(surface, bx, by) && Solid(surface, bx + 1, by) && Solid(surface, bx, by + 1) &&
            Solid(surface, bx + 1, by + 1))
          return true;
  bool solid[5][5];
  for (int dy = 0; dy < 5; ++dy)
    for (int dx = 0; dx < 5; ++dx) solid[dy][dx] = Solid(surface, x - 2 + dx, y - 2 + dy);
  for (int by = 0; by < 4; ++by)
    for (int bx = 0; bx < 4; ++bx)
      if (solid[by][bx] && solid[by][bx + 1] && solid[by + 1][bx] && solid[by + 1][bx + 1]) return true;
  return false;
}

}  // namespace

SliverCleanup::SliverCleanup(const bloom::PixelSurface& target, PixelBox eraseBox)
    : eraseBox_(Clamped(eraseBox, target)) {
  if (eraseBox_.empty()) return;
  wasOpaque_.resize(static_cast<size_t>(eraseBox_.width * eraseBox_.height));
  for (int y = 0; y < eraseBox_.height; ++y) {
    const auto row = target.row(eraseBox_.y + y).subspan(static_cast<size_t>(eraseBox_.x));
    for (int x = 0; x < eraseBox_.width; ++x)
      wasOpaque_[static_cast<size_t>(y * eraseBox_.width + x)] = row[static_cast<size_t>(x)].a > 0;
  }
}

PixelBox SliverCleanup::Run(bloom::PixelSurface& target) const {
  if (eraseBox_.empty()) return {};
  const PixelBox looked = Clamped(Grown(eraseBox_, kReach), target);
  const int w = looked.width, h = looked.height;
  // Running sums of the pixels this erase cleared, over `looked`, so that
  // "one within kReach" is four reads.
  std::vector<int> sums(static_cast<size_t>((w + 1) * (h + 1)), 0);
  auto sum = [&](int x, int y) -> int& { return sums[static_cast<size_t>(y * (w + 1) + x)]; };
  bool any = false;
  for (int y = 0; y < h; ++y) {
    const int py = looked.y + y;
    const auto row = target.row(py);
    int inRow = 0;
    for (int x = 0; x < w; ++x) {
      const int px = looked.x + x;
      const int ex = px - eraseBox_.x, ey = py - eraseBox_.y;
      const bool cleared = ex >= 0 && ey >= 0 && ex < eraseBox_.width && ey < eraseBox_.height &&
                           wasOpaque_[static_cast<size_t>(ey * eraseBox_.width + ex)] &&
                           row[static_cast<size_t>(px)].a == 0;
      any |= cleared;
      inRow += cleared ? 1 : 0;
      sum(x + 1, y + 1) = sum(x + 1, y) + inRow;
    }
  }
  if (!any) return {};
  auto nearCleared = [&](int x, int y) {
    const int x0 = std::max(x - kReach, 0), y0 = std::max(y - kReach, 0);
    const int x1 = std::min(x + kReach + 1, w), y1 = std::min(y + kReach + 1, h);
    return sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0) > 0;
  };
  // Clearing a pixel outside every solid block changes no block, so the
  // pixels can be found first and cleared after, in any order.
  std::vector<std::pair<int, int>> slivers;
  for (int y = 0; y < h; ++y) {
    const auto row = target.row(looked.y + y);
    for (int x = 0; x < w; ++x)
      if (row[static_cast<size_t>(looked.x + x)].a != 0 && nearCleared(x, y) &&
          !BesideThickGround(target, looked.x + x, looked.y + y))
        slivers.emplace_back(looked.x + x, looked.y + y);
  }
  for (const auto& [x, y] : slivers) target.set(x, y, bloom::Rgba8{});
  return looked;
}

}  // namespace game
