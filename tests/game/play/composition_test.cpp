// The play scene's composition: the installer's signals, and Singleton access
// across a scene reload.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/play/game_installer.h"
#include "game/play/signals.h"
#include "game/play/steam_pool.h"
#include "tests/game/play/play_test_support.h"

namespace playtest {
namespace {

struct UndeclaredSignal {};

// Expands to one IsDeclared call for each type in S and keeps the answers in the order of the
// template arguments, so a failed comparison shows which signal is undeclared by its position.
template <class... S>
std::vector<bool> Declared(const bloom::SignalBus& bus) {
  return {bus.IsDeclared<S>()...};
}

TEST_F(PlayTest, TheInstallerDeclaresTheNinePlaySignalsAndNothingElse) {
  engine.ResetActiveScene("Composition");
  engine.activeScene().CreateObject("Installer")->AddComponent<game::GameInstaller>();
  const std::vector<bool> declared =
      Declared<game::SignalWaterDrop, game::SignalTreeBlossom, game::SignalFlowerBlossom,
               game::SignalWaterFail, game::InputDownSignal, game::InputUpSignal, game::InputMoveSignal,
               game::SignalTouch, game::SignalLockInput>(bus());
  EXPECT_EQ(declared, std::vector<bool>(9, true));
  // The bus answers for a type it was never given as well, so asking is enough; nothing has to be
  // fired.
  EXPECT_FALSE(bus().IsDeclared<UndeclaredSignal>());

  // A record reaches every subscriber as fired; a stroke's first segment has equal ends.
  std::vector<game::SignalTouch> heard;
  // The subscriber stores a copy of the record, and the size is checked with no frame in between,
  // so Fire must call its subscribers before it returns.
  bus().Subscribe<game::SignalTouch>(listener, [&](const game::SignalTouch& s) { heard.push_back(s); });
  bus().Fire(game::SignalTouch{{1, 2}, {1, 2}});
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].posA, heard[0].posB);
}

TEST_F(PlayTest, SingletonFindsTheNewScenesComponentAfterAReload) {
  WriteLevel(content, 1, {}, 0);
  StartPlayScene();
  game::SteamPool* first = game::SteamPool::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(game::SteamPool::instance(), first);  // cached
  // The reload destroys the component behind the raw pointer. The handle can still be asked
  // afterwards whether its target is alive.
  bloom::Handle<game::SteamPool> old(first);

  // LoadScene only requests the change; the frame that follows carries it out.
  engine.LoadScene("PlayScene");
  Frames(1);
  EXPECT_FALSE(old);
  game::SteamPool* second = game::SteamPool::instance();
  ASSERT_NE(second, nullptr);
  // Compares the scenes instead of the two pointers, because the new component could be allocated
  // at the address of the old one.
  EXPECT_EQ(&second->gameObject().scene(), &engine.activeScene());
}

TEST_F(PlayTest, SingletonNeverCreatesAndSkipsInactiveComponents) {
  engine.ResetActiveScene("Empty");
  EXPECT_EQ(game::SteamPool::instance(), nullptr);
  bloom::GameObject* hidden = engine.activeScene().CreateObject("Hidden");
  hidden->AddComponent<game::SteamPool>();
  hidden->SetActive(false);
  EXPECT_EQ(game::SteamPool::instance(), nullptr);
  // The lookups that found nothing must not be remembered: the next one has to search again and
  // find the component that is active by now.
  hidden->SetActive(true);
  EXPECT_NE(game::SteamPool::instance(), nullptr);
}

}  // namespace
}  // namespace playtest
