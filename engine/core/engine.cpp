#include "engine/core/engine.h"

#include <cassert>

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"

namespace bloom {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
  assert(!g_current && "one engine at a time");
  g_current = this;
  Time::ResetForNewEngine();
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
  active_ = std::make_unique<Scene>(*this, "Untitled");
}

Engine::~Engine() {
  DropScene(active_);
  DropScene(persistent_);
  modules_.clear();
  g_current = nullptr;
}

Engine& Engine::Current() {
  assert(g_current && "no engine");
  return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

std::unique_ptr<Scene> Engine::MakeScene(std::string name) {
  auto scene = std::make_unique<Scene>(*this, std::move(name));
  for (auto& m : modules_) m->OnSceneCreated(*scene);
  return scene;
}

void Engine::DropScene(std::unique_ptr<Scene>& scene) {
  if (!scene) return;
  scene->DestroyAll();
  for (auto& m : modules_) m->OnSceneDestroying(*scene);
  scene.reset();
}

Scene& Engine::ResetActiveScene(std::string name) {
  DropScene(active_);
  active_ = MakeScene(std::move(name));
  return *active_;
}

void Engine::LoadScene(std::string name) { pendingLoad_ = std::move(name); }

bool Engine::LoadSceneNow(const std::string& name) {
  auto doc = Resources::Load<JsonAsset>("Scenes/" + name);
  if (!doc) {
    log::Error("scene '" + name + "' cannot be loaded");
    return false;
  }
  const nlohmann::json& d = doc->document;
  const nlohmann::json* objects = nullptr;
  if (d.is_object() && d.contains("objects") && d["objects"].is_array()) objects = &d["objects"];
  if (!objects) {
    log::Error("Scenes/" + name + ".json: a scene needs an \"objects\" list");
    return false;
  }
  ResetActiveScene(name);
  std::string file = "Scenes/" + name + ".json";
  // Build every root before any object wakes, so references across roots resolve.
  nlohmann::json wrapper = {{"name", "__scene_root__"}, {"children", *objects}};
  GameObject* holder = active_->BuildFromJson(wrapper, file, nullptr);
  if (holder) {
    std::vector<GameObject*> roots = holder->children();
    for (GameObject* r : roots) r->SetParent(nullptr, false);
    Lifecycle::DestroyObject(*holder);
  }
  return true;
}

void Engine::Frame(float dt) {
  for (auto& m : modules_) m->BeginFrame();
  Time::BeginFrame(dt);
  persistent_->RunStarts();
  active_->RunStarts();
  fixedAccumulator_ += Time::deltaTime();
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
  auto objects = std::move(pendingDestroy_);
  pendingDestroy_.clear();
  for (auto& h : objects)
    if (GameObject* o = h.get()) Lifecycle::DestroyObject(*o);
  auto components = std::move(pendingComponentDestroy_);
  pendingComponentDestroy_.clear();
  for (auto& h : components)
    if (Component* c = h.get()) Lifecycle::DestroyComponent(*c);
  persistent_->FreeGraveyard();
  active_->FreeGraveyard();
  if (pendingLoad_) {
    std::string name = *pendingLoad_;
    pendingLoad_.reset();
    LoadSceneNow(name);
  }
}

void Engine::Quit() {
  if (quitHooksRan_) return;
  quitHooksRan_ = true;
  for (Scene* s : {persistent_.get(), active_.get()})
    s->ForEachObject([](GameObject& o) {
      for (Component* c : o.components())
        if (c->awoken_ && c->alive()) c->OnApplicationQuit();
    });
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent()) root = root->parent();
  if (&root->scene() == persistent_.get()) return;
  std::unique_ptr<GameObject> owned = root->scene().ReleaseRoot(root);
  if (!owned) return;
  std::function<void(GameObject&)> move = [&](GameObject& o) {
    o.scene_ = persistent_.get();
    for (GameObject* c : o.children()) move(*c);
  };
  move(*root);
  // Components stay in the old scene's update list until re-enabled there; move them.
  std::function<void(GameObject&)> relist = [&](GameObject& o) {
    for (Component* c : o.components())
      if (c->enabledCalled_) {
        Lifecycle::DisableComponent(*c);
        Lifecycle::EnableComponent(*c);
      }
    for (GameObject* ch : o.children()) relist(*ch);
  };
  persistent_->AdoptRoot(std::move(owned));
  relist(*root);
}

void Engine::Destroy(GameObject* object) {
  if (!object || !object->alive() || object->destroyPending_) return;
  object->destroyPending_ = true;
  pendingDestroy_.push_back(Handle<GameObject>(object));
}

void Engine::Destroy(Component* component) {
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
  fn(*active_);
  fn(*persistent_);
}

}  // namespace bloom
