#pragma once
// Components: behaviour attached to a scene object, called by the engine at
// fixed points of its life (see docs/architecture.md, "The frame").

#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace bloom {

class GameObject;
class Transform;
class Reflector;

// What a contact-start callback is told: the other object and both colliders.
struct Contact {
  GameObject* other = nullptr;
  Object* collider = nullptr;       // this side's collider component
  Object* otherCollider = nullptr;  // the other side's collider component
  Vec2 point{};
  bool isTrigger = false;  // either collider is a trigger
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // Registered kind name ("" for kinds that were never registered).
  const std::string& kindName() const;

  // Hooks, in the order of a component's life.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnContactStart(const Contact&) {}
  // After a camera on this object has rendered; its target is current.
  virtual void OnCameraRendered(Component& /*camera*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}

  // Lists the component's settings once: name, field (its initialiser is the default).
  virtual void Reflect(Reflector&) {}

  // Routines: the first step runs inside this call.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();
  // Calls a method registered by name after `seconds` of game time.
  void Invoke(std::string_view method, float seconds);

 private:
  friend class GameObject;
  friend class Scene;
  friend class Lifecycle;
  friend class Engine;
  // Engine base kinds that keep a list of their enabled members (renderers,
  // cameras, overlays) join it here, right before OnEnable.
  virtual void JoinEnabledList() {}

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  int updateSlot_ = -1;
};

}  // namespace bloom
