/*
 * Keeps enabled overlays in one program-wide list and hands out a sorted vector of pointers to
 * them.
 */
#include "engine/render/screen_overlay.h"

#include "engine/render/enabled_list.h"

namespace bloom {
namespace {

EnabledList<ScreenOverlay>& EnabledOverlays() {
  // Built on the first call, so it exists before the first overlay joins, whatever the order of
  // static initialisation.
  static EnabledList<ScreenOverlay> list;
  return list;
}

}  // namespace

void ScreenOverlay::JoinEnabledList() { EnabledOverlays().Join(*this, listed_); }

std::vector<ScreenOverlay*> ScreenOverlay::EnabledInOrder() {
  std::vector<ScreenOverlay*> overlays =
      EnabledOverlays().Members([](ScreenOverlay& o) -> bool& { return o.listed_; });
  SortThenByHierarchy(
      overlays,
      [](const ScreenOverlay* a, const ScreenOverlay* b) { return a->overlayOrder < b->overlayOrder; },
      [](const ScreenOverlay* o) -> const Component& { return *o; });
  return overlays;
}

}  // namespace bloom
