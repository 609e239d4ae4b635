/*
 * Turns a component's position in the scenes into a list of ints, outermost level first, so that
 * comparing two lists gives scene-walk order.
 */
#include "engine/render/enabled_list.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace bloom {
namespace {

int IndexIn(const std::vector<GameObject*>& objects, const GameObject* object) {
  const auto it = std::find(objects.begin(), objects.end(), object);
  return static_cast<int>(it - objects.begin());
}

}  // namespace

// The second component of the active scene's third root gives {0, 2, -1, 1}. The first component
// of that root's first child gives {0, 2, 0, -1, 0}, which sorts later because -1 < 0.
std::vector<int> HierarchyPlace(const Component& component) {
  const GameObject& object = component.gameObject();
  const std::vector<Component*> components = object.components();
  // Built from the component upwards, then turned round.
  std::vector<int> place;
  place.push_back(
      static_cast<int>(std::find(components.begin(), components.end(), &component) - components.begin()));
  place.push_back(-1);  // before any child of the object
  for (const GameObject* o = &object; o; o = o->parent())
    place.push_back(IndexIn(o->parent() ? o->parent()->children() : o->scene().roots(), o));
  Scene& scene = object.scene();
  place.push_back(&scene == &scene.engine().activeScene() ? 0 : 1);
  std::reverse(place.begin(), place.end());
  return place;
}

}  // namespace bloom
