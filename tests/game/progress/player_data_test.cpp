/*
 * Checks how saved progress is set up on first use, changed by wins and read back after a restart.
 * A test seeds raw keys before it touches PlayerData, because records and switches are loaded once
 * and a later store write to them goes unseen. Restart drops PlayerData but hands on the same
 * store, so what is read afterwards has come through the store. Levels count from 1 and store keys
 * from 0, so level 3 is kept under LevelAccess2 and LevelStars2.
 */
#include "game/progress/player_data.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "game/progress/game_manager.h"
#include "tests/game/progress/progress_fixture.h"

namespace game {
namespace {

using testing::ProgressTest;

class PlayerDataTest : public ProgressTest {
 protected:
  // Collects levels whose access is exactly open. A solved level is left out, so after a win on
  // level 1 the set is {2, 3, 4, 5}.
  static std::set<int> OpenLevels() {
    std::set<int> open;
    for (int s = 1; s <= PlayerData::maxCountLevels; ++s)
      if (pack().GetLevelAccess(s) == LevelAccessType::open) open.insert(s);
    return open;
  }
};

TEST_F(PlayerDataTest, FirstUseOnAFreshStore) {
  EXPECT_EQ(PlayerData::LastPlayedLevel(), 1);

  EXPECT_EQ(OpenLevels(), (std::set<int>{1, 2, 3, 4}));
  for (int n = 0; n < PlayerData::maxCountLevels; ++n) {
    SCOPED_TRACE(n);
    // The default -1 cannot pass for open, so this shows that the opening was written to the store
    // and not just held in memory.
    if (n < 4)
      EXPECT_EQ(store().GetInt(AccessKey(n), -1), 1);
    else
      EXPECT_EQ(pack().GetLevelAccess(n + 1), LevelAccessType::close);
    EXPECT_EQ(pack().GetLevelTime(n + 1), -1);
    EXPECT_EQ(pack().GetLevelStars(n + 1), 0);
  }
  EXPECT_EQ(pack().packsName, "Pack 1");
  EXPECT_EQ(pack().lastOpenedLevel.tag(), "lastOpenedLevelPack 1");
  EXPECT_EQ(pack().lastOpenedLevel.val(), 1);
  EXPECT_EQ(pack().curLocalLevel.val(), 1);
  EXPECT_EQ(pack().nextLevel, 0);
  EXPECT_TRUE(PlayerData::isMusik().val());
  EXPECT_TRUE(PlayerData::isSound().val());
  EXPECT_EQ(PlayerData::CompletedLevels(), 0);
  EXPECT_EQ(PlayerData::LevelsCount(), 40);
  EXPECT_EQ(PlayerData::StarProgress(), 0);
  EXPECT_EQ(GameManager::curLevelsPack(), &pack());
}

struct OpeningCase {
  const char* name;
  std::map<int, int> storedAccess;  // stored number -> access
  std::set<int> expectedOpen;       // short numbers
};

class FirstUseOpening : public PlayerDataTest, public ::testing::WithParamInterface<OpeningCase> {};

// The record with number 1 is opened by loading, before the pack tops up the
// open levels from the lowest locked one.
TEST_P(FirstUseOpening, OpensLevelTwoThenTheLowestLockedOnes) {
  for (const auto& [number, access] : GetParam().storedAccess) store().SetInt(AccessKey(number), access);
  EXPECT_EQ(OpenLevels(), GetParam().expectedOpen);
  // Topping up must not alter seeded records. The one exception is a stored 0 under number 1,
  // which loading turns into 1.
  for (const auto& [number, access] : GetParam().storedAccess)
    EXPECT_EQ(static_cast<int>(pack().GetLevelAccess(number + 1)), access == 0 && number == 1 ? 1 : access);
}

// In FourOpenFurtherOn loading opens level 2, which makes five open levels with 11 to 14, so
// nothing is topped up and level 1 stays locked. In LevelTwoLockedOthersDone loading opens level
// 2, then 4, 5 and 6 bring the count to four, since 1 and 3 are done.
INSTANTIATE_TEST_SUITE_P(
    Stores, FirstUseOpening,
    ::testing::Values(OpeningCase{"UnknownAccessOnLevelOne", {{0, 7}}, {2, 3, 4, 5}},
                      OpeningCase{
                          "FourOpenFurtherOn", {{10, 1}, {11, 1}, {12, 1}, {13, 1}}, {2, 11, 12, 13, 14}},
                      OpeningCase{"LevelTwoSolved", {{1, 2}}, {1, 3, 4, 5}},
                      OpeningCase{"LevelTwoLockedOthersDone", {{0, 2}, {1, 0}, {2, 2}}, {2, 4, 5, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerDataTest, SwitchesAreReadOnceAtFirstUse) {
  store().SetInt("isSound", 2);
  EXPECT_FALSE(PlayerData::isSound().val());
  EXPECT_TRUE(PlayerData::isMusik().val());
  // The switch has already been read as true, so this 0 goes unnoticed.
  store().SetInt("isMusik", 0);
  EXPECT_TRUE(PlayerData::isMusik().val());
  PlayerData::isSound().setVal(true);
  EXPECT_EQ(store().GetInt("isSound"), 1);
}

TEST_F(PlayerDataTest, ProgressSurvivesARestart) {
  Win(1, 2);
  PlayerData::isSound().setVal(false);
  Restart();
  EXPECT_EQ(pack().GetLevelAccess(1), LevelAccessType::done);
  EXPECT_EQ(pack().GetLevelStars(1), 2);
  EXPECT_EQ(OpenLevels(), (std::set<int>{2, 3, 4, 5}));
  EXPECT_EQ(PlayerData::LastPlayedLevel(), 1);
  EXPECT_FALSE(PlayerData::isSound().val());
}

// Deleting every key changes the store only: the stored pointer reads its
// start value at once, the records keep their progress until the next start,
// and a record written again is stored again.
TEST_F(PlayerDataTest, DeleteAllResetsTheStoredPointerButNotTheRecords) {
  Win(1, 3);
  Win(2, 1);
  // Moves the pointer off its start value 1, so that the fall back after the deletion can be seen.
  pack().lastOpenedLevel.setVal(3);
  ASSERT_EQ(PlayerData::LastPlayedLevel(), 3);

  store().DeleteAll();
  EXPECT_EQ(PlayerData::LastPlayedLevel(), 1);
  EXPECT_EQ(pack().GetLevelAccess(1), LevelAccessType::done);
  EXPECT_EQ(pack().GetLevelStars(1), 3);
  EXPECT_EQ(PlayerData::CompletedLevels(), 2);
  EXPECT_FALSE(store().HasKey(AccessKey(0)));

  // Level 3 is won after the deletion, so its record is in the store again at the restart. Level 1
  // has no key by then: it loads as locked with no stars and is opened afresh.
  Win(3, 2);
  EXPECT_EQ(store().GetInt(AccessKey(2)), 2);
  EXPECT_EQ(store().GetInt("LevelStars2"), 2);
  Restart();
  EXPECT_EQ(pack().GetLevelAccess(1), LevelAccessType::open);
  EXPECT_EQ(pack().GetLevelStars(1), 0);
  EXPECT_EQ(pack().GetLevelAccess(3), LevelAccessType::done);
  EXPECT_EQ(PlayerData::CompletedLevels(), 1);
}

TEST_F(PlayerDataTest, LevelDoneWithoutACurrentPackRecordsNothing) {
  GameManager::setCurLevelsPack(nullptr);
  // curLocalLevel is still 1, so level 1 is the record that would show a change if the missing
  // pack were ignored.
  EXPECT_EQ(PlayerData::LevelDone(3), 0);
  EXPECT_EQ(pack().GetLevelAccess(1), LevelAccessType::open);
  EXPECT_EQ(store().GetInt(AccessKey(0)), 1);
  EXPECT_FALSE(store().HasKey("LevelStars0"));
  EXPECT_EQ(pack().nextLevel, 0);
  EXPECT_EQ(PlayerData::CompletedLevels(), 0);
}

TEST_F(PlayerDataTest, StarsCountOnlyTheSolvedLevels) {
  store().SetInt(AccessKey(0), 2);
  store().SetInt("LevelStars0", 2);
  store().SetInt(AccessKey(4), 1);
  store().SetInt("LevelStars4", 3);
  // Number 6 has stars but no access, and number 4 is open but not solved. Adding up every stored
  // count would give 2 + 3 + 5 = 10; the solved level alone gives 2.
  store().SetInt("LevelStars6", 5);
  EXPECT_EQ(PlayerData::StarProgress(), 2);
  EXPECT_EQ(pack().StarsCount(), 2);
  EXPECT_EQ(pack().GetLevelStars(5), 3);
  EXPECT_EQ(PlayerData::CompletedLevels(), 1);
}

TEST_F(PlayerDataTest, OnPackSelectsAnExistingPackOnly) {
  GameManager::setCurLevelsPack(nullptr);
  GameManager::OnPack(0);
  EXPECT_EQ(GameManager::curLevelsPack(), &pack());

  // The capture has to exist before the call whose warning it counts.
  bloom::LogCapture log;
  GameManager::OnPack(1);
  EXPECT_EQ(GameManager::curLevelsPack(), &pack());
  EXPECT_EQ(log.Count(bloom::LogLevel::Warning, "no pack 1"), 1);
}

// The current pack is remembered by its place among the packs, so once the
// packs are made again it names the new one and a win lands in the store.
TEST_F(PlayerDataTest, TheCurrentPackFollowsPacksMadeAgain) {
  LevelsPackManager* before = GameManager::curLevelsPack();
  // The old pointer is compared here, before Restart, and not used again once the packs are made
  // anew.
  ASSERT_EQ(before, &pack());
  Restart();
  EXPECT_EQ(GameManager::curLevelsPack(), &pack());
  Win(3, 3);
  EXPECT_EQ(store().GetInt("LevelStars2"), 3);
}

}  // namespace
}  // namespace game
