#pragma once
// A scene: its root objects, the per-frame lists of its components, its
// routines and delayed calls, and per-scene services that modules attach.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object_template.h"

namespace bloom {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return engine_; }

  // A new empty, active object (a root when parent is nullptr).
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // A copy of a template; world pose from the template root unless given.
  GameObject* Instantiate(const ObjectTemplate& t, GameObject* parent = nullptr);
  GameObject* Instantiate(const ObjectTemplate& t, Vec3 position, Quat rotation,
                          GameObject* parent = nullptr);
  // Builds objects from a JSON object description (scene files, templates).
  GameObject* BuildFromJson(const nlohmann::json& description, const std::string& file, GameObject* parent);

  const std::vector<GameObject*>& roots() const { return rootView_; }
  // Every object, depth first in hierarchy order.
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;

  // Per-scene services (the physics world, the injection container, ...).
  template <class T>
  T* FindService() {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T, class... Args>
  T& AddService(Args&&... args) {
    auto p = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *p;
    services_[std::type_index(typeid(T))] = std::move(p);
    return ref;
  }

 private:
  friend class GameObject;
  friend class Component;
  friend class Lifecycle;
  friend class Engine;
  friend struct SceneBuilder;

  struct RoutineEntry {
    Handle<Component> owner;
    Routine::Handle coroutine;
    std::shared_ptr<bool> running;
  };
  struct DelayedCall {
    Handle<Component> owner;
    std::string method;
    double dueTime;
    std::int64_t scheduledFrame;
  };

  // The roots of a scene file, built together: references may cross roots and
  // nothing wakes before every root exists.
  std::vector<GameObject*> BuildRoots(const nlohmann::json& objects, const std::string& file);
  void AdoptRoot(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> ReleaseRoot(GameObject* object);
  void RunStarts();
  void RunUpdates();
  void RunRoutines();
  void RunDelayedCalls();
  void ResumeRoutine(RoutineEntry& e);
  void StopRoutinesOf(const Component* owner);
  void StopRoutinesOfObject(const GameObject& object);
  void FreeGraveyard();
  void DestroyAll();

  Engine& engine_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<GameObject*> rootView_;
  std::vector<Component*> updateList_;
  bool updateListHasGaps_ = false;
  std::vector<Handle<Component>> startQueue_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  RoutineEntry* runningRoutine_ = nullptr;
  std::vector<DelayedCall> delayedCalls_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;  // removed at once, freed at a safe point
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace bloom
