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
  // A component that may never join the object: removed at once, freed at the end of the frame.
  static void Discard(GameObject& object, std::unique_ptr<Component> c);
  // Moves an object tree's bookkeeping (update slots, pending starts, routines,
  // delayed calls) to another scene; no hook runs.
  static void MoveToScene(GameObject& root, Scene& target);

  // Runs one hook of c. An exception it throws is logged with the component
  // and its object and goes no further: content code cannot stop the frame.
  template <class Call>
  static void CallHook(Component& c, const char* hook, Call&& call) {
    try {
      call();
    } catch (...) {
      ReportHookFailure(c, hook);
    }
  }

 private:
  static void ReportHookFailure(Component& c, const char* hook);  // inside a catch block
  static void Unlist(Component& c, Scene& scene);                 // leaves scene's update list
  static void MoveObjectsToScene(GameObject& object, Scene& from, Scene& target);
  static void DestroyHooks(GameObject& object);
  static void MarkTreeDead(GameObject& object);
};

}  // namespace bloom
