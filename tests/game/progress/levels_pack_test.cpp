/*
 * Checks how wins, stars, best times and the current-level pointer are recorded, by comparing what
 * the pack reports with what lies in the key-value store. Levels count from 1 but their store keys
 * from 0, so level 5 keeps its time under LevelTime4. The stored curLocalLevel tells LevelDone
 * which level was won and NextLevel where to advance from. Two limits are kept apart throughout:
 * 40 is the last playable level, while the pack has room for 256.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "game/progress/game_manager.h"
#include "game/progress/levels_pack_manager.h"
#include "tests/game/progress/progress_fixture.h"

namespace game {
namespace {

using testing::ProgressTest;

using Wins = std::vector<std::pair<int, int>>;  // level, stars

Wins LevelsInOrder(int first, int last) {
  Wins wins;
  for (int s = first; s <= last; ++s) wins.emplace_back(s, 1);
  return wins;
}

// Scans the whole room of the pack and not just the 40 playable levels, because wins near the end
// open levels beyond 40.
std::set<int> OpenLevels() {
  std::set<int> open;
  auto& pack = PlayerData::packs()[0];
  for (int s = 1; s <= pack.maxCountLevels(); ++s)
    if (pack.GetLevelAccess(s) == LevelAccessType::open) open.insert(s);
  return open;
}

struct WinCase {
  const char* name;
  Wins before;
  int level;
  int stars;
  int expectedNext;
  int expectedStars;
  std::set<int> expectedOpen;
};

class LevelDoneCase : public ProgressTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(LevelDoneCase, RecordsTheWinAndOpensTheLowestLockedLevels) {
  const WinCase& c = GetParam();
  for (const auto& [level, stars] : c.before) Win(level, stars);

  EXPECT_EQ(Win(c.level, c.stars), c.expectedNext);
  EXPECT_EQ(pack().nextLevel, c.expectedNext);
  EXPECT_EQ(pack().GetLevelAccess(c.level), LevelAccessType::done);
  EXPECT_EQ(pack().GetLevelStars(c.level), c.expectedStars);
  // A done level is stored as 2.
  EXPECT_EQ(store().GetInt(AccessKey(c.level - 1)), 2);
  EXPECT_EQ(store().GetInt("LevelStars" + std::to_string(c.level - 1)), c.expectedStars);
  EXPECT_EQ(OpenLevels(), c.expectedOpen);
  // -1 means no time is recorded; a win by itself sets none.
  EXPECT_EQ(pack().GetLevelTime(c.level), -1);
}

// A new pack has levels 1 to 4 open, and each first win opens the lowest locked level: winning 3
// first leaves 1, 2 and 4 and adds 5. A replay opens nothing and keeps the better stars. From
// level 40 on, the next level is the level itself.
INSTANTIATE_TEST_SUITE_P(
    Wins, LevelDoneCase,
    ::testing::Values(
        WinCase{"LevelOne", {}, 1, 2, 2, 2, {2, 3, 4, 5}},
        WinCase{"ThreeBeforeOneAndTwo", {}, 3, 1, 4, 1, {1, 2, 4, 5}},
        WinCase{"ReplayWithFewerStars", {{2, 3}, {3, 1}}, 2, 1, 3, 3, {1, 4, 5, 6}},
        WinCase{"ReplayWithMoreStars", {{2, 1}}, 2, 3, 3, 3, {1, 3, 4, 5}},
        WinCase{"ThirtySevenSolvedOpensPastTheLast", LevelsInOrder(1, 36), 37, 1, 38, 1, {38, 39, 40, 41}},
        WinCase{"LastLevelReplaysItself", LevelsInOrder(1, 39), 40, 3, 40, 3, {41, 42, 43, 44}},
        WinCase{"BeyondTheLastLevel", LevelsInOrder(1, 40), 41, 1, 41, 1, {42, 43, 44, 45}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressTest, PackIsDoneWithAsManyLevelsSolvedAsItsLastLevel) {
  for (const auto& [level, stars] : LevelsInOrder(1, 39)) Win(level, stars);
  EXPECT_FALSE(pack().isPackDone());
  Win(40, 2);
  EXPECT_TRUE(pack().isPackDone());
  EXPECT_EQ(PlayerData::CompletedLevels(), 40);
  // 39 levels with one star each and the last with two, 41 in all.
  EXPECT_EQ(PlayerData::StarProgress(), 39 + 2);
}

TEST_F(ProgressTest, LevelDoneTurnsAStoredZeroPointerIntoLevelOne) {
  store().SetInt("curLocalLevel", 0);
  EXPECT_EQ(PlayerData::LevelDone(2), 2);
  EXPECT_EQ(store().GetInt("curLocalLevel"), 1);
  EXPECT_EQ(pack().GetLevelAccess(1), LevelAccessType::done);
}

struct BadPointerCase {
  int stored;
  int expectedNext;
};

class LevelDoneBadPointer : public ProgressTest, public ::testing::WithParamInterface<BadPointerCase> {};

// A stored pointer that names no level records nothing; the next button is
// sent to the nearest playable level.
TEST_P(LevelDoneBadPointer, IsLoggedAndRecordsNothing) {
  store().SetInt("curLocalLevel", GetParam().stored);
  bloom::LogCapture log;
  EXPECT_EQ(PlayerData::LevelDone(3), GetParam().expectedNext);
  EXPECT_EQ(log.Count(bloom::LogLevel::Warning, "LevelDone"), 1);
  EXPECT_EQ(PlayerData::CompletedLevels(), 0);
  // The levels open in a new pack, unchanged.
  EXPECT_EQ(OpenLevels(), (std::set<int>{1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Pointers, LevelDoneBadPointer,
                         ::testing::Values(BadPointerCase{257, 40}, BadPointerCase{-3, 1}));

struct NextCase {
  int stored;
  int expected;
};

class NextLevelCase : public ProgressTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevelCase, AdvancesButNeverBeyondTheRoom) {
  // Stops at the room of 256, not at the last playable level, so 40 still advances to 41. A
  // pointer already too high, such as 300, is pulled back to 256.
  store().SetInt("curLocalLevel", GetParam().stored);
  GameManager::NextLevel();
  EXPECT_EQ(store().GetInt("curLocalLevel"), GetParam().expected);
  EXPECT_EQ(pack().curLocalLevel.val(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pointers, NextLevelCase,
                         ::testing::Values(NextCase{1, 2}, NextCase{40, 41}, NextCase{255, 256},
                                           NextCase{256, 256}, NextCase{300, 256}));

TEST_F(ProgressTest, SetLevelTimeKeepsTheBestTime) {
  // The rows build on one another: 12.5 is taken because no time is stored yet, 14 is slower and
  // ignored, and 9 replaces 12.5.
  const std::vector<std::pair<float, float>> steps = {
      {12.5f, 12.5f}, {14.0f, 12.5f}, {9.0f, 9.0f}, {9.0f, 9.0f}};
  for (const auto& [offered, best] : steps) {
    pack().SetLevelTime(5, offered);
    EXPECT_EQ(pack().GetLevelTime(5), best) << offered;
    EXPECT_EQ(store().GetFloat("LevelTime4"), best) << offered;
  }
}

TEST_F(ProgressTest, AStoredTimeOfZeroIsNeverBeaten) {
  store().SetFloat("LevelTime0", 0.0f);
  // Zero counts as a real time, and 3 is not faster. Only -1 stands for no time.
  pack().SetLevelTime(1, 3.0f);
  EXPECT_EQ(pack().GetLevelTime(1), 0.0f);
}

TEST_F(ProgressTest, LevelNumbersOutsideThePackAreLoggedAndHarmless) {
  bloom::LogCapture log;
  EXPECT_EQ(pack().GetLevelAccess(0), LevelAccessType::close);
  EXPECT_EQ(pack().GetLevelStars(257), 0);
  EXPECT_EQ(pack().GetLevelTime(-1), -1);
  pack().SetLevelTime(300, 1.0f);
  // One warning for each of the four calls above.
  EXPECT_EQ(log.Count(bloom::LogLevel::Warning, "levels 1 to 256"), 4);
  EXPECT_FALSE(store().HasKey("LevelTime299"));
}

}  // namespace
}  // namespace game
