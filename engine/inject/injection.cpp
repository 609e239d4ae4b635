/*
 * Gives a scene one SceneContainer service and wires each batch of new components in two passes:
 * installers, then bus holders.
 */
#include "engine/inject/injection.h"

#include "engine/core/scene.h"

namespace bloom {

SignalBus& SceneContainer::InstallSignalBus() {
  if (!bus_) bus_ = std::make_shared<SignalBus>();
  return *bus_;
}

void InjectModule::OnSceneCreated(Scene& scene) {
  if (!scene.FindService<SceneContainer>()) scene.AddService<SceneContainer>();
}

SceneContainer* InjectModule::ContainerOf(Scene& scene) { return scene.FindService<SceneContainer>(); }

void InjectModule::OnComponentsCreated(Scene& scene, const std::vector<Component*>& created) {
  SceneContainer* container = ContainerOf(scene);
  if (!container) container = &scene.AddService<SceneContainer>();
  // Installers first, so that every component of this batch sees their bindings.
  for (Component* c : created)
    if (auto* installer = dynamic_cast<MonoInstaller*>(c); installer && !installer->installed_) {
      // Set before the call, so an installer met again, even during its own InstallBindings, is
      // skipped.
      installer->installed_ = true;
      installer->InstallBindings(*container);
    }
  // Without a bus this batch's holders stay as they are; a later batch serves just its own
  // components.
  if (!container->bus()) return;
  for (Component* c : created)
    if (auto* holder = dynamic_cast<HoldsSignalBus*>(c)) holder->signalBus = container->bus();
}

}  // namespace bloom
