/*
 * Takes objects and components through waking, enabling, disabling and destruction, keeping the
 * scene's update list, start queue and routines in step. The wake, enable and disable flags are
 * set before their hooks run, so a hook that calls back in here finds the step already taken.
 * Destruction runs hooks while everything is still alive, then empties the handles, then passes
 * ownership to a graveyard. Since hooks are content code and may destroy or switch off what is
 * being processed, state is tested again after them.
 */
#include "engine/core/internal/lifecycle.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace bloom {

void Lifecycle::ReportHookFailure(Component& c, const char* hook) {
  std::string what;
  try {
    // A bare throw raises the exception CallHook is handling once more, so its type can be sorted
    // out here; with none being handled it would end the program.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an unknown exception";
  }
  const std::string& kind = c.kindName();
  std::string object = c.owner_ ? "object '" + c.owner_->path() + "'" : "no object";
  log::Error((kind.empty() ? std::string("component") : "'" + kind + "'") + " on " + object + ": " + hook +
             " failed: " + what);
}

// Sets only ownership and the back pointer. No hook runs, so waking c is left to a later Activate.
void Lifecycle::AttachSilently(GameObject& object, std::unique_ptr<Component> c) {
  c->owner_ = &object;
  object.components_.push_back(std::move(c));
}

void Lifecycle::Discard(GameObject& object, std::unique_ptr<Component> c) {
  c->owner_ = &object;
  static_cast<Object&>(*c).MarkDead();
  object.scene().componentGraveyard_.push_back(std::move(c));
}

// Blanks the entry instead of erasing it, so the other slots stay right: with A, B, C in slots 0
// to 2, removing B leaves A, null, C, and C is still 2. The slot is checked against the list
// first, because a stale index would blank another component's entry.
void Lifecycle::Unlist(Component& c, Scene& scene) {
  if (c.updateSlot_ >= 0 && c.updateSlot_ < static_cast<int>(scene.updateList_.size()) &&
      scene.updateList_[c.updateSlot_] == &c) {
    scene.updateList_[c.updateSlot_] = nullptr;
    scene.updateListHasGaps_ = true;
  }
  c.updateSlot_ = -1;
}

void Lifecycle::EnableComponent(Component& c) {
  if (c.enabledCalled_ || !c.alive()) return;
  c.enabledCalled_ = true;
  Scene& scene = c.gameObject().scene();
  c.updateSlot_ = static_cast<int>(scene.updateList_.size());
  scene.updateList_.push_back(&c);
  // A component disabled and enabled again before its start keeps startQueued_, so it is not
  // queued twice.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    scene.startQueue_.push_back(Handle<Component>(&c));
  }
  c.JoinEnabledList();
  CallHook(c, "OnEnable", [&c] { c.OnEnable(); });
}

// Leaves the update list before OnDisable runs. A pending start stays queued, and the component's
// routines are not stopped here.
void Lifecycle::DisableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  Unlist(c, c.gameObject().scene());
  CallHook(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Lifecycle::Activate(GameObject& object) {
  // Wake and enable this object's components, then its active children's.
  // A component that removes itself in Awake leaves the list: walk a copy, so
  // the one after it still wakes. Ones added meanwhile woke when added.
  std::vector<Component*> components;
  components.reserve(object.components_.size());
  for (const auto& owned : object.components_) components.push_back(owned.get());
  for (Component* c : components) {
    // An earlier hook may have destroyed this component or switched the object off. The copied
    // pointer can still be read, because removal moves the memory to the graveyard.
    if (!c->alive() || !object.activeInHierarchy()) continue;
    if (!c->awoken_) {
      // Set before the call, so an Awake that throws or activates the object again does not run
      // twice.
      c->awoken_ = true;
      CallHook(*c, "Awake", [c] { c->Awake(); });
    }
    if (c->alive() && c->enabled_ && object.activeInHierarchy()) EnableComponent(*c);
  }
  // Also a copy, since hooks may add, move or destroy children during the walk.
  std::vector<GameObject*> children = object.childView_;
  for (GameObject* child : children)
    if (child->alive() && child->activeSelf_ && object.activeInHierarchy()) Activate(*child);
}

// Children go first, the reverse of Activate, so a parent's components are still enabled while its
// children shut down.
void Lifecycle::Deactivate(GameObject& object) {
  std::vector<GameObject*> children = object.childView_;
  for (GameObject* child : children)
    if (child->alive() && child->activeSelf_) Deactivate(*child);
  // Walks by index and reads the size each time, because an OnDisable that adds a component could
  // invalidate iterators.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (c->alive()) DisableComponent(*c);
  }
  object.scene().StopRoutinesOfObject(object);
}

// Children first, and only components that had their Awake get OnDestroy. Nothing is marked dead
// yet, so hooks can still reach the rest of the tree through handles.
void Lifecycle::DestroyHooks(GameObject& object) {
  std::vector<GameObject*> children = object.childView_;
  for (GameObject* child : children)
    if (child->alive()) DestroyHooks(*child);
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (c->alive() && c->awoken_) CallHook(*c, "OnDestroy", [c] { c->OnDestroy(); });
  }
}

void Lifecycle::MarkTreeDead(GameObject& object) {
  for (GameObject* child : object.childView_) MarkTreeDead(*child);
  Scene& scene = object.scene();
  for (auto& c : object.components_) {
    // A hook may have enabled a component during the removal; it must not stay listed.
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      Unlist(*c, scene);
    }
    scene.StopRoutinesOf(c.get());
    static_cast<Object&>(*c).MarkDead();
  }
  static_cast<Object&>(object).MarkDead();
}

void Lifecycle::DestroyObject(GameObject& object) {
  if (!object.alive()) return;
  if (object.activeInHierarchy()) Deactivate(object);
  // An OnDisable hook may have destroyed this same object; that inner call then did the whole job,
  // and ownership can be handed over only once.
  if (!object.alive()) return;
  DestroyHooks(object);
  if (!object.alive()) return;
  MarkTreeDead(object);
  Scene& scene = object.scene();
  std::unique_ptr<GameObject> owned;
  // A child is owned by its parent's children_, a root by the scene. childView_ lists the same
  // children as raw pointers and must lose the same entry. Descendants need no step of their own,
  // as they travel inside the object that owns them.
  if (GameObject* p = object.parent_) {
    auto it =
        std::find_if(p->children_.begin(), p->children_.end(), [&](auto& c) { return c.get() == &object; });
    owned = std::move(*it);
    p->children_.erase(it);
    p->childView_.erase(std::find(p->childView_.begin(), p->childView_.end(), &object));
  } else {
    owned = scene.ReleaseRoot(&object);
  }
  if (owned) scene.graveyard_.push_back(std::move(owned));
}

void Lifecycle::DestroyComponent(Component& c) {
  if (!c.alive()) return;
  DisableComponent(c);
  if (c.awoken_) CallHook(c, "OnDestroy", [&c] { c.OnDestroy(); });
  if (!c.alive()) return;
  GameObject& o = c.gameObject();
  if (c.enabledCalled_) {  // re-enabled by its own OnDestroy
    c.enabledCalled_ = false;
    Unlist(c, o.scene());
  }
  o.scene().StopRoutinesOf(&c);
  static_cast<Object&>(c).MarkDead();
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) {
    o.scene().componentGraveyard_.push_back(std::move(*it));
    o.components_.erase(it);
  }
}

void Lifecycle::MoveObjectsToScene(GameObject& object, Scene& from, Scene& target) {
  object.scene_ = &target;
  for (auto& c : object.components_) {
    if (!c->alive()) continue;
    if (c->enabledCalled_) {
      // The old scene is passed in because the object's scene() already answers with target at
      // this point.
      Unlist(*c, from);
      c->updateSlot_ = static_cast<int>(target.updateList_.size());
      target.updateList_.push_back(c.get());
    }
    if (c->startQueued_) target.startQueue_.push_back(Handle<Component>(c.get()));
  }
  for (GameObject* child : object.childView_) MoveObjectsToScene(*child, from, target);
}

void Lifecycle::MoveToScene(GameObject& root, Scene& target) {
  Scene& from = root.scene();
  // Without this, every entry would count as moved below and be pushed onto the very list being
  // walked.
  if (&from == &target) return;
  // Must come before the transfers: moved recognises an entry by its owner's new scene. An entry
  // whose handle is empty stays behind.
  MoveObjectsToScene(root, from, target);
  // Whatever the moved components still had pending in the old scene follows them.
  auto moved = [&target](const Handle<Component>& owner) {
    Component* c = owner.get();
    return c && &c->gameObject().scene() == &target;
  };
  for (auto it = from.routines_.begin(); it != from.routines_.end();) {
    if (moved((*it)->owner)) {
      target.routines_.push_back(std::move(*it));
      it = from.routines_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = from.delayedCalls_.begin(); it != from.delayedCalls_.end();) {
    if (moved(it->owner)) {
      target.delayedCalls_.push_back(std::move(*it));
      it = from.delayedCalls_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(from.startQueue_, moved);
}

}  // namespace bloom
