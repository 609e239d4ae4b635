#pragma once
// Scene composition: each scene has a container holding its signal bus.
// Installers (components deriving from MonoInstaller) fill it before any
// component of the scene wakes; components that hold a bus (deriving from
// HoldsSignalBus) receive it when they are created, whether placed in the
// scene or copied from a template later.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/inject/signal_bus.h"

namespace bloom {

class SceneContainer {
 public:
  // Installs the scene's bus (once; later calls keep the first).
  SignalBus& InstallSignalBus();
  std::shared_ptr<SignalBus> bus() const { return bus_; }

 private:
  std::shared_ptr<SignalBus> bus_;
};

// Mixin of components that take the scene's bus into `signalBus`.
class HoldsSignalBus {
 public:
  virtual ~HoldsSignalBus() = default;

 protected:
  std::shared_ptr<SignalBus> signalBus;

 private:
  friend class InjectModule;
};

// Base of a scene's installers; InstallBindings runs before the scene wakes.
class MonoInstaller : public Component {
 public:
  virtual void InstallBindings(SceneContainer& container) = 0;

 private:
  friend class InjectModule;
  bool installed_ = false;
};

// Runs installers and hands out buses as components are created.
class InjectModule : public EngineModule {
 public:
  void OnSceneCreated(Scene& scene) override;
  void OnComponentsCreated(Scene& scene, const std::vector<Component*>& created) override;
  static SceneContainer* ContainerOf(Scene& scene);
};

}  // namespace bloom
