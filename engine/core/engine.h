#pragma once
// The engine: the active scene and the persistent one, the modules that join
// the frame (input, physics, rendering), scene loading and the frame loop.
// One engine exists at a time; game code reaches it through Engine::Current().

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/focus_event.h"
#include "engine/core/scene.h"

namespace bloom {

// A part of the engine that joins fixed points of the frame.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnSceneCreated(Scene&) {}
  virtual void OnSceneDestroying(Scene&) {}
  // Components were just made (a scene, a template copy or AddComponent) and
  // have not been woken yet: injection happens here.
  virtual void OnComponentsCreated(Scene&, const std::vector<Component*>&) {}
  virtual void BeginFrame() {}             // input polling
  virtual void FixedStep(float /*dt*/) {}  // physics
  virtual void Render() {}                 // cameras and display
  virtual void EndFrame() {}
  // The game paused or went on (see Engine::OnFocusEvent).
  virtual void OnPauseChanged(bool /*paused*/) {}
};

class Engine {
 public:
  static constexpr float kFixedStep = 0.02f;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  template <class T, class... Args>
  T& AddModule(Args&&... args) {
    auto m = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *m;
    modules_.push_back(std::move(m));
    for (auto* s : {active_.get(), persistent_.get()}) ref.OnSceneCreated(*s);
    return ref;
  }
  template <class T>
  T* FindModule() const {
    for (const auto& m : modules_)
      if (auto* t = dynamic_cast<T*>(m.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<EngineModule>>& modules() const { return modules_; }

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  // Asks for a scene load ("Scenes/" + name) at the end of this frame.
  void LoadScene(std::string name);
  // Loads at once (start-up, tests). False when the scene file is missing or bad.
  bool LoadSceneNow(const std::string& name);
  // An empty active scene with that name (tests, tools).
  Scene& ResetActiveScene(std::string name);
  const std::optional<std::string>& pendingSceneLoad() const { return pendingLoad_; }

  // One frame of `dt` real seconds in the order of docs/architecture.md.
  void Frame(float dt);
  void Quit();  // runs the application-quit hooks once
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // The window's focus and minimised state; the game is paused while the
  // window is unfocused or minimised. A paused frame still polls input (the
  // window's close request gets through) and shows the last picture, but game
  // time, physics, starts, updates, routines and delayed calls stand still.
  void OnFocusEvent(FocusEvent event);
  bool paused() const { return paused_; }

  // Objects survive scene loads once moved to the persistent scene.
  void DontDestroyOnLoad(GameObject& object);
  // Removal at the end of the frame, or at once.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);

  // Active objects with the tag, over the active then the persistent scene, in hierarchy order.
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  // Enabled components of kind T (or derived) on active objects, in hierarchy order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    // T may be a component kind or an interface that components implement.
    for (Scene* s : {active_.get(), persistent_.get()})
      s->ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (Component* c : o.components())
          if (c->enabled())
            if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
      });
    return out;
  }
  template <class T>
  T* FindObjectOfType() const {
    auto all = FindObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
  }

  // Modules call these: the frame's phases for the active and persistent scenes.
  void NotifyComponentsCreated(Scene& scene, const std::vector<Component*>& created);
  void ForEachScene(const std::function<void(Scene&)>& fn);

 private:
  void EndOfFrame();
  std::unique_ptr<Scene> MakeScene(std::string name);
  void DropScene(std::unique_ptr<Scene>& scene);

  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::optional<std::string> pendingLoad_;
  std::vector<Handle<GameObject>> pendingDestroy_;
  std::vector<Handle<Component>> pendingComponentDestroy_;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  bool quitHooksRan_ = false;
  bool inFrame_ = false;  // from the start of Frame until its removals are done
  bool focused_ = true;
  bool minimised_ = false;
  bool paused_ = false;
};

// Shorthands for game code.
inline void Destroy(GameObject* o) { Engine::Current().Destroy(o); }
inline void DestroyImmediate(GameObject* o) { Engine::Current().DestroyImmediate(o); }

}  // namespace bloom
