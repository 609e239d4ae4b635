#pragma once
// Lists of the enabled members of a kind (renderers, cameras, screen
// overlays), so a frame finds them without walking every object of the
// scenes. A member joins when it is enabled on an active object
// (Component::JoinEnabledList); reading the list leaves out, and drops, the
// ones destroyed or switched off since. One engine runs at a time, so one
// list of a kind serves its active and persistent scenes alike.

#include <algorithm>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace bloom {

template <class T>
class EnabledList {
 public:
  // `listed` is the member's own mark, so it joins only once while listed.
  void Join(T& member, bool& listed) {
    if (listed) return;
    listed = true;
    members_.emplace_back(&member);
  }

  // The members enabled on active objects now, in no particular order.
  template <class ListedMark>
  std::vector<T*> Members(ListedMark&& listedMark) {
    std::vector<T*> out;
    out.reserve(members_.size());
    std::size_t kept = 0;
    for (Handle<T>& h : members_) {
      T* member = h.get();
      if (!member) continue;
      if (!member->isActiveAndEnabled()) {
        listedMark(*member) = false;
        continue;
      }
      out.push_back(member);
      members_[kept++] = h;
    }
    members_.resize(kept);
    return out;
  }

 private:
  std::vector<Handle<T>> members_;
};

// Where a component comes in a walk of the scenes (the active scene, then the
// persistent one; objects depth first, an object's components before its
// children): comparing two of these orders their components so.
std::vector<int> HierarchyPlace(const Component& component);

// Sorts by `less`; runs that `less` leaves tied go in hierarchy order, as a
// walk of the scenes would have listed them. `componentOf(item)` gives the
// component of an item.
template <class Item, class Less, class ComponentOf>
void SortThenByHierarchy(std::vector<Item>& items, Less less, ComponentOf componentOf) {
  std::sort(items.begin(), items.end(), less);
  for (std::size_t begin = 0; begin < items.size();) {
    std::size_t end = begin + 1;
    while (end < items.size() && !less(items[begin], items[end])) ++end;
    if (end - begin > 1) {
      std::vector<std::pair<std::vector<int>, Item>> tied;
      for (std::size_t i = begin; i < end; ++i)
        tied.emplace_back(HierarchyPlace(componentOf(items[i])), items[i]);
      std::sort(tied.begin(), tied.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t i = begin; i < end; ++i) items[i] = tied[i - begin].second;
    }
    begin = end;
  }
}

}  // namespace bloom
