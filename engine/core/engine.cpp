/*
 * Owns the active and the persistent scene and drives them and the modules through each frame.
 * Within a frame, starts, fixed steps, updates, routines, delayed calls and rendering follow one
 * another, with the persistent scene ahead of the active one. Removals and scene loads asked for
 * meanwhile are only queued, and EndOfFrame carries them out once nothing walks the scenes any
 * more. Pausing follows from the window's focus and minimised state and skips the game phases, but
 * not rendering or the end of the frame.
 */
#include "engine/core/engine.h"

#include <cassert>

#include "engine/core/internal/lifecycle.h"
#include "engine/core/json_asset.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"

namespace bloom {
namespace {
// The engine alive now; it belongs to whoever made it, so it outlives Services::Reset.
struct CurrentEngine {
  static constexpr bool kKeptOnReset = true;
  Engine* engine = nullptr;
};

Engine*& EngineSlot() { return Services::Current().Get<CurrentEngine>().engine; }
}  // namespace

Engine::Engine() {
  assert(!EngineSlot() && "one engine at a time");
  EngineSlot() = this;
  Time::ResetForNewEngine();
  // Made directly and not through MakeScene, as there are no modules to tell yet; AddModule
  // announces both scenes to each module that joins later.
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
  active_ = std::make_unique<Scene>(*this, "Untitled");
}

Engine::~Engine() {
  // Every object goes before either scene does: destroy hooks may look at both.
  active_->DestroyAll();
  persistent_->DestroyAll();
  DropScene(active_);
  DropScene(persistent_);
  // Modules outlive both scenes because DropScene still tells them of each scene's end. The slot
  // is cleared last, so destroy hooks can still use Engine::Current().
  modules_.clear();
  EngineSlot() = nullptr;
}

Engine& Engine::Current() {
  assert(EngineSlot() && "no engine");
  return *EngineSlot();
}

Engine* Engine::TryCurrent() { return EngineSlot(); }

std::unique_ptr<Scene> Engine::MakeScene(std::string name) {
  auto scene = std::make_unique<Scene>(*this, std::move(name));
  for (auto& m : modules_) m->OnSceneCreated(*scene);
  return scene;
}

void Engine::DropScene(std::unique_ptr<Scene>& scene) {
  if (!scene) return;
  scene->DestroyAll();
  // Modules hear of the end after the objects are destroyed but while the Scene itself still
  // exists, so they can drop what they keep for it.
  for (auto& m : modules_) m->OnSceneDestroying(*scene);
  scene.reset();
}

Scene& Engine::ResetActiveScene(std::string name) {
  // A new scene starts its physics timing afresh, so a reloaded level plays the same.
  fixedAccumulator_ = 0;
  DropScene(active_);
  // active_ is null from the drop until this assignment, so a module's OnSceneCreated must use the
  // scene it is given and not activeScene().
  active_ = MakeScene(std::move(name));
  return *active_;
}

// One request is kept: a later one in the same frame replaces it.
void Engine::LoadScene(std::string name) { pendingLoad_ = std::move(name); }

bool Engine::LoadSceneNow(const std::string& name) {
  const std::string file = "Scenes/" + name + ".json";
  auto doc = Resources::Load<JsonAsset>("Scenes/" + name);
  if (!doc) {
    log::Error("scene '" + name + "' cannot be loaded");
    return false;
  }
  const nlohmann::json& d = doc->document;
  auto objects = d.is_object() ? d.find("objects") : d.end();
  // All checks come before the current scene is touched, so a missing or malformed file leaves it
  // running.
  if (!d.is_object() || objects == d.end() || !objects->is_array()) {
    log::Error(file + ": a scene needs an \"objects\" list");
    return false;
  }
  if (inFrame_) {
    // The running frame still walks the current scene: replace it at the end of the frame.
    log::Warning("scene '" + name + "' asked for at once during a frame; it loads at the end of the frame");
    LoadScene(name);
    // True here means that the file passed the checks, not that the scene is already in place.
    return true;
  }
  ResetActiveScene(name);
  active_->BuildRoots(*objects, file);
  return true;
}

void Engine::Frame(float dt) {
  inFrame_ = true;
  for (auto& m : modules_) m->BeginFrame();
  if (paused_) {
    Time::BeginPausedFrame(dt);
    for (auto& m : modules_) m->Render();
    for (auto& m : modules_) m->EndFrame();
    // Removals and a pending scene load are still carried out while paused.
    EndOfFrame();
    return;
  }
  Time::BeginFrame(dt);
  persistent_->RunStarts();
  active_->RunStarts();
  fixedAccumulator_ += Time::deltaTime();
  // Runs as many whole steps as the time gathered allows and carries the rest over: 0.05 s gives
  // two steps of 0.02 and leaves 0.01 for the next frame. The small tolerance lets a sum that
  // rounding left just short count as a full step, so the remainder can end slightly below zero.
  while (fixedAccumulator_ + 1e-7 >= kFixedStep) {
    fixedAccumulator_ -= kFixedStep;
    for (auto& m : modules_) m->FixedStep(kFixedStep);
  }
  // Components made by contact handlers start before their first update too.
  persistent_->RunStarts();
  active_->RunStarts();
  persistent_->RunUpdates();
  active_->RunUpdates();
  persistent_->RunRoutines();
  active_->RunRoutines();
  persistent_->RunDelayedCalls();
  active_->RunDelayedCalls();
  for (auto& m : modules_) m->Render();
  for (auto& m : modules_) m->EndFrame();
  EndOfFrame();
}

void Engine::EndOfFrame() {
  // Destroy hooks may remove more at the end of the frame; those go in this frame too.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    // The queue is moved out before the walk, since a hook that calls Destroy appends to the
    // member and could otherwise invalidate the loop. Handles whose target has died in the
    // meantime read as null and are skipped.
    auto objects = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& h : objects)
      if (GameObject* o = h.get()) Lifecycle::DestroyObject(*o);
    auto components = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& h : components)
      if (Component* c = h.get()) Lifecycle::DestroyComponent(*c);
  }
  persistent_->FreeGraveyard();
  active_->FreeGraveyard();
  // Must be cleared before the load below: with inFrame_ set, LoadSceneNow would only queue the
  // scene again.
  inFrame_ = false;
  if (pendingLoad_) {
    std::string name = *pendingLoad_;
    // Emptied before loading, so a load asked for by the new scene's own hooks is kept for the end
    // of the next frame.
    pendingLoad_.reset();
    LoadSceneNow(name);
  }
}

void Engine::OnFocusEvent(FocusEvent event) {
  switch (event) {
    case FocusEvent::FocusLost:
      focused_ = false;
      break;
    case FocusEvent::FocusGained:
      focused_ = true;
      break;
    case FocusEvent::Minimised:
      minimised_ = true;
      break;
    case FocusEvent::Restored:
      minimised_ = false;
      break;
  }
  // The two causes are tracked apart because their events can interleave: after Minimised,
  // FocusLost and Restored the game stays paused until FocusGained. Modules are told only when the
  // combined result changes.
  const bool paused = !focused_ || minimised_;
  if (paused == paused_) return;
  paused_ = paused;
  for (auto& m : modules_) m->OnPauseChanged(paused_);
}

void Engine::Quit() {
  if (quitHooksRan_) return;
  // Set before the hooks run, so a hook that calls Quit does not start them again.
  quitHooksRan_ = true;
  for (Scene* s : {persistent_.get(), active_.get()})
    s->ForEachObject([](GameObject& o) {
      // components() returns a copy, and each entry is tested again right before its hook, as an
      // earlier hook may have removed it.
      for (Component* c : o.components())
        if (c->awoken_ && c->alive())
          Lifecycle::CallHook(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    });
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  // Only roots can change scene this way, so the whole tree around the object moves along.
  GameObject* root = &object;
  while (root->parent()) root = root->parent();
  if (!root->alive() || &root->scene() == persistent_.get()) return;
  // `owned` keeps the tree alive between leaving the one scene's root list and joining the
  // other's.
  std::unique_ptr<GameObject> owned = root->scene().ReleaseRoot(root);
  if (!owned) return;
  Lifecycle::MoveToScene(*root, *persistent_);
  persistent_->AdoptRoot(std::move(owned));
}

void Engine::Destroy(GameObject* object) {
  if (!object || !object->alive() || object->destroyPending_) return;
  // Marks the object so that a second request does not queue it twice.
  object->destroyPending_ = true;
  pendingDestroy_.push_back(Handle<GameObject>(object));
}

void Engine::Destroy(Component* component) {
  // Components have no such mark; the handle test in EndOfFrame passes over one that is already
  // dead.
  if (component && component->alive()) pendingComponentDestroy_.push_back(Handle<Component>(component));
}

void Engine::DestroyImmediate(GameObject* object) {
  if (object) Lifecycle::DestroyObject(*object);
}

void Engine::DestroyImmediate(Component* component) {
  if (component) Lifecycle::DestroyComponent(*component);
}

std::vector<GameObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (Scene* s : {active_.get(), persistent_.get()})
    s->ForEachObject([&](GameObject& o) {
      if (o.activeInHierarchy() && o.CompareTag(tag)) out.push_back(&o);
    });
  return out;
}

void Engine::NotifyComponentsCreated(Scene& scene, const std::vector<Component*>& created) {
  if (created.empty()) return;
  for (auto& m : modules_) m->OnComponentsCreated(scene, created);
}

void Engine::ForEachScene(const std::function<void(Scene&)>& fn) {
  // The active scene comes first here, the reverse of the order within Frame.
  fn(*active_);
  fn(*persistent_);
}

}  // namespace bloom
