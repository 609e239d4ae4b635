/*
 * Carries out what a component asks of its scene: enabling and disabling, starting and stopping
 * routines, and delayed calls. The component keeps only flags; routines and delayed calls are
 * stored in the owner's scene, which runs them in its own phases of the frame. Enable and disable
 * hooks go through Lifecycle, and only for an awoken component on an active object.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/internal/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace bloom {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_ || !alive()) return;
  enabled_ = enabled;
  // The flag is stored even when no hook may run yet; GameObject::AttachComponent reads it after
  // Awake.
  if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
  if (enabled)
    Lifecycle::EnableComponent(*this);
  else
    Lifecycle::DisableComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return alive() && enabled_ && owner_ && owner_->activeInHierarchy();
}

const std::string& Component::kindName() const { return ComponentRegistry::Get().NameOf(*this); }

RoutineHandle Component::StartRoutine(Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  if (!alive() || !owner_ || !owner_->activeInHierarchy()) {
    // As deactivation ends routines, none may start on an inactive object.
    if (alive())
      log::Error("a routine cannot start on " + (owner_ ? "the inactive object '" + owner_->path() + "'"
                                                        : std::string("a component without object")));
    // After release() the coroutine belongs to this function, so a refusal has to destroy it.
    h.destroy();
    return {};
  }
  Scene& scene = owner_->scene();
  auto entry = std::make_unique<Scene::RoutineEntry>();
  entry->owner = Handle<Component>(this);
  entry->coroutine = h;
  // Entry and handle share this flag, so StopRoutine can end the routine without knowing its
  // entry.
  entry->running = std::make_shared<bool>(true);
  RoutineHandle handle(entry->running);
  // The list holds pointers to entries, so `raw` stays good if the first step starts further
  // routines and the list grows.
  Scene::RoutineEntry* raw = entry.get();
  scene.routines_.push_back(std::move(entry));
  scene.ResumeRoutine(*raw);
  return handle;
}

void Component::StopRoutine(const RoutineHandle& handle) {
  if (handle.token()) *handle.token() = false;
}

void Component::StopAllRoutines() {
  if (owner_) owner_->scene().StopRoutinesOf(this);
}

void Component::Invoke(std::string_view method, float seconds) {
  if (!owner_) return;
  // Due at the current game time plus the delay: asked at 10 with 1.5 seconds, it is due at 11.5.
  // The name is copied because the view may not outlive the call.
  owner_->scene().delayedCalls_.push_back(
      {Handle<Component>(this), std::string(method), Time::time() + seconds, Time::frameCount()});
}

}  // namespace bloom
