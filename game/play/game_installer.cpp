/*
 * Sets up the play scene's messaging in one pass: InstallBindings hands the container to
 * InstallSignals, which obtains the bus and declares nine signal kinds on it, among them water,
 * blossom and pointer signals.
 */
#include "game/play/game_installer.h"

#include "game/play/signals.h"

namespace game {

void GameInstaller::InstallBindings(bloom::SceneContainer& container) { InstallSignals(container); }

void GameInstaller::InstallSignals(bloom::SceneContainer& container) {
  bloom::SignalBus& bus = container.InstallSignalBus();
  bus.DeclareSignal<SignalWaterDrop>();
  bus.DeclareSignal<SignalTreeBlossom>();
  bus.DeclareSignal<SignalFlowerBlossom>();
  bus.DeclareSignal<SignalWaterFail>();
  bus.DeclareSignal<InputDownSignal>();
  bus.DeclareSignal<InputUpSignal>();
  bus.DeclareSignal<InputMoveSignal>();
  bus.DeclareSignal<SignalTouch>();
  bus.DeclareSignal<SignalLockInput>();
}

}  // namespace game
