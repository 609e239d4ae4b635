#pragma once
// Internal: the lifecycle steps shared by objects, components, scenes and the
// engine (activation, enabling, destruction). Not part of the public API.

#include <vector>

#include "engine/core/game_object.h"

namespace bloom {

class Lifecycle {
 public:
  // The object became active in the hierarchy: wake and enable what is due.
  static void Activate(GameObject& object);
  // The object stopped being active in the hierarchy: disable what is enabled.
  static void Deactivate(GameObject& object);
  static void EnableComponent(Component& c);
  static void DisableComponent(Component& c);
  // Runs disable and destroy hooks, marks handles empty, and hands the memory
  // to the scene's graveyard.
  static void DestroyObject(GameObject& object);
  static void DestroyComponent(Component& c);
  static void AttachSilently(GameObject& object, std::unique_ptr<Component> c);

 private:
  static void DestroyHooks(GameObject& object);
  static void MarkTreeDead(GameObject& object);
};

}  // namespace bloom
