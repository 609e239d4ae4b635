/*
 * Tests the small value types that sit between the progress code and the store. An integer is read
 * from the store at each call, whereas a switch keeps its first reading, so tests seed a switch's
 * key before they make it. A level record builds its keys from its number, which must therefore be
 * set before Load or any getter or setter. The last test uses a store on disk to tell written
 * values from flushed ones.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/store/store.h"
#include "game/progress/bool_prefs.h"
#include "game/progress/int_prefs.h"
#include "game/progress/level_data.h"
#include "tests/engine/store/temp_folder.h"
#include "tests/game/progress/progress_fixture.h"

namespace game {
namespace {

using testing::ProgressTest;

class PrefsTest : public ProgressTest {};

TEST_F(PrefsTest, IntPrefsReadsTheStoreOnEveryRead) {
  IntPrefs level("curLocalLevel", 1);
  // Making the object writes nothing; the start value 1 is what val() gives while the key is
  // absent.
  EXPECT_FALSE(store().HasKey("curLocalLevel"));
  EXPECT_EQ(level.val(), 1);
  store().SetInt("curLocalLevel", 7);
  EXPECT_EQ(level.val(), 7);
  level.setVal(9);
  EXPECT_EQ(store().GetInt("curLocalLevel"), 9);
}

struct SwitchCase {
  const char* name;
  // An empty optional leaves the key out, which is a different case from storing 0.
  std::optional<int> stored;
  bool expected;
};

class SwitchRead : public PrefsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchRead, IsTrueOnlyForAbsentOrOne) {
  if (GetParam().stored) store().SetInt("isSound", *GetParam().stored);
  BoolPrefs isSound("isSound");
  EXPECT_EQ(isSound.val(), GetParam().expected);
  // Read once: later changes in the store are not seen.
  store().SetInt("isSound", GetParam().expected ? 0 : 1);
  // The store now holds the opposite value. In case Two the 2 read as false and a 1 has replaced
  // it, so a second read of the store would give true and fail here.
  EXPECT_EQ(isSound.val(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, SwitchRead,
                         ::testing::Values(SwitchCase{"Absent", std::nullopt, true},
                                           SwitchCase{"One", 1, true}, SwitchCase{"Zero", 0, false},
                                           SwitchCase{"Two", 2, false}, SwitchCase{"MinusOne", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimeCase {
  const char* name;
  std::optional<float> stored;
  float expected;
};

class LevelTimeRead : public PrefsTest, public ::testing::WithParamInterface<TimeCase> {};

// The key's presence decides whether there is a time, not its value.
TEST_P(LevelTimeRead, IsTheStoredFloatOrMinusOne) {
  if (GetParam().stored) store().SetFloat("LevelTime12", *GetParam().stored);
  LevelData level;
  level.number = 12;
  // No Load is needed for the time. A stored 0 is a real time and comes back as 0, while -1 is
  // kept for a missing key.
  EXPECT_EQ(level.time(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, LevelTimeRead,
                         ::testing::Values(TimeCase{"Absent", std::nullopt, -1}, TimeCase{"Zero", 0.0f, 0.0f},
                                           TimeCase{"Some", 7.25f, 7.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LoadCase {
  const char* name;
  int number;
  std::optional<int> storedAccess;
  int expectedAccess;
};

class LevelLoad : public PrefsTest, public ::testing::WithParamInterface<LoadCase> {};

// Load opens a locked record with number 1 (and stores that); every other
// stored access, known or not, is kept as it is.
TEST_P(LevelLoad, ReadsAccessAndOpensLockedNumberOne) {
  const LoadCase& c = GetParam();
  const std::string key = "LevelAccess" + std::to_string(c.number);
  if (c.storedAccess) store().SetInt(key, *c.storedAccess);
  store().SetInt("LevelStars" + std::to_string(c.number), 3);
  LevelData level;
  level.number = c.number;
  level.Load();
  // Compared as numbers, so that a stored value such as 7 can be checked without a named access
  // type for it.
  EXPECT_EQ(static_cast<int>(level.access()), c.expectedAccess);
  EXPECT_EQ(level.stars(), 3);
  // The optional is tested for presence, not for its value, so a stored 0 counts. With nothing
  // stored, number 1 gains a key because Load opens it, while numbers 0 and 2 stay without one.
  EXPECT_EQ(store().HasKey(key), c.storedAccess || c.expectedAccess != 0);
  EXPECT_EQ(store().GetInt(key, 0), c.expectedAccess);
}

INSTANTIATE_TEST_SUITE_P(
    Values, LevelLoad,
    ::testing::Values(LoadCase{"FirstAbsent", 0, std::nullopt, 0},
                      LoadCase{"NumberOneAbsent", 1, std::nullopt, 1}, LoadCase{"NumberOneLocked", 1, 0, 1},
                      LoadCase{"NumberOneDone", 1, 2, 2}, LoadCase{"NumberTwoAbsent", 2, std::nullopt, 0},
                      LoadCase{"UnknownKept", 5, 7, 7}, LoadCase{"NumberOneUnknown", 1, 7, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Integers and floats are flushed as they are written; a switch waits for
// the next flush. A second connection shows what is durable.
TEST_F(PrefsTest, IntegersAndRecordsFlushAtOnceSwitchesDoNot) {
  bloom::testing::TempFolder folder;
  // Replaces the in-memory store from the fixture, which has no file that a second connection
  // could open.
  Fresh(bloom::Store::OpenInDataFolder(folder.path()));
  // Opens a new connection at each call, so it has to be called after the write it is meant to
  // check.
  auto durable = [&] { return bloom::Store::OpenInDataFolder(folder.path()); };

  BoolPrefs isSound("isSound");
  isSound.setVal(false);
  // The default 1 would read as true, so the 0 must come from the written switch.
  EXPECT_EQ(store().GetInt("isSound", 1), 0);
  EXPECT_FALSE(durable()->HasKey("isSound"));

  IntPrefs("AnaliticsID", 0).setVal(315532800);
  EXPECT_EQ(durable()->GetInt("AnaliticsID"), 315532800);

  LevelData level;
  level.number = 3;
  level.setAccess(LevelAccessType::done);
  level.setStars(2);
  level.setTime(31.5f);
  auto after = durable();
  EXPECT_EQ(after->GetInt("LevelAccess3"), 2);
  EXPECT_EQ(after->GetInt("LevelStars3"), 2);
  EXPECT_EQ(after->GetFloat("LevelTime3"), 31.5f);
  // The later flushes carried the waiting switch to disk along with the integers.
  EXPECT_EQ(after->GetInt("isSound", 1), 0);
}

}  // namespace
}  // namespace game
