#pragma once
// Each test starts as a new process would: a fresh current store and no
// PlayerData yet. Seeding writes straight to the store before the first use.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/services.h"
#include "engine/store/store.h"
#include "game/progress/game_manager.h"
#include "game/progress/player_data.h"

namespace game::testing {

class ProgressTest : public ::testing::Test {
 protected:
  ProgressTest() { Fresh(bloom::Store::OpenInMemory()); }
  ~ProgressTest() override { bloom::Services::Current().Reset(); }

  static void Fresh(std::unique_ptr<bloom::Store> store) {
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(std::move(store));
  }
  // A new process on the same store.
  static void Restart() { Fresh(bloom::Store::ReleaseCurrent()); }

  static bloom::Store& store() { return bloom::Store::Current(); }
  static LevelsPackManager& pack() { return PlayerData::packs()[0]; }

  // What a level button does before the level is played, then a win.
  static int Win(int level, int stars) {
    pack().curLocalLevel.setVal(level);
    pack().lastOpenedLevel.setVal(level);
    return PlayerData::LevelDone(stars);
  }

  static std::string AccessKey(int number) { return "LevelAccess" + std::to_string(number); }
};

}  // namespace game::testing
