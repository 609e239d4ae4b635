/*
 * Computes boxes around transformed bounds and keeps the shared list of enabled renderers, which
 * they join through JoinEnabledList.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/render/enabled_list.h"

namespace bloom {

Bounds TransformBounds(const Mat4& m, const Bounds& b) {
  // Starts inside out, so the first corner replaces both ends.
  Bounds out{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: 5 takes max x, min y, max z. All eight are needed, since a
    // rotation can make any of them the outermost.
    Vec3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
    Vec3 p = m.MultiplyPoint(corner);
    out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y), std::min(out.min.z, p.z)};
    out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y), std::max(out.max.z, p.z)};
  }
  return out;
}

Bounds BoundsOfRect(const Mat4& localToWorld, Rect local) {
  return TransformBounds(localToWorld, {{local.x, local.y, 0}, {local.xMax(), local.yMax(), 0}});
}

namespace {

EnabledList<Renderer>& EnabledRenderers() {
  static EnabledList<Renderer> list;
  return list;
}

}  // namespace

void Renderer::JoinEnabledList() { EnabledRenderers().Join(*this, listed_); }

std::vector<Renderer*> Renderer::Enabled() {
  // The lambda gives the list access to each renderer's private listed_ flag.
  return EnabledRenderers().Members([](Renderer& r) -> bool& { return r.listed_; });
}

void Renderer::Reflect(Reflector& r) {
  r("sortingLayer", sortingLayer);
  r("sortingOrder", sortingOrder);
}

}  // namespace bloom
