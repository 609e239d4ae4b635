#pragma once
// The play scene's composition root, and the settings installer that goes
// with it.

#include "engine/inject/injection.h"

namespace game {

// Installs the scene's signal bus and declares every signal of the play scene.
class GameInstaller : public bloom::MonoInstaller {
 public:
  void InstallBindings(bloom::SceneContainer& container) override;

 private:
  void InstallSignals(bloom::SceneContainer& container);
};

// The play scene's settings installer; the game has no settings to bind yet.
class GameConfig : public bloom::MonoInstaller {
 public:
  void InstallBindings(bloom::SceneContainer&) override {}
};

}  // namespace game
