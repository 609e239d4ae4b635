#pragma once
// Finding components at and under an object, in hierarchy order (depth
// first, parents before children, siblings in order).

#include <vector>

#include "engine/core/game_object.h"

namespace game {

// Every component of kind T at and under `root`; with onlyActive, objects
// that are switched off (and everything under them) are skipped.
template <class T>
void CollectInHierarchy(const bloom::GameObject& root, std::vector<T*>& out, bool onlyActive = true) {
  if (onlyActive && !root.activeSelf()) return;
  for (bloom::Component* c : root.components())
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  for (const bloom::GameObject* child : root.children()) CollectInHierarchy(*child, out, onlyActive);
}

// The first component of kind T at or under `root`, active or not, or nullptr.
template <class T>
T* FindInHierarchy(const bloom::GameObject& root) {
  std::vector<T*> found;
  CollectInHierarchy(root, found, false);
  return found.empty() ? nullptr : found.front();
}

}  // namespace game
