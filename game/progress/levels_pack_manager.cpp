/*
 * Maintains a row of level records and the rules for moving through it: a win marks a level done,
 * keeps its best stars and opens a locked level to refill the open ones. The constructor loads the
 * records before it counts how many are open. Callers use 1-based short numbers, which Record
 * checks and maps to the vector.
 */
#include "game/progress/levels_pack_manager.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/log.h"
#include "engine/store/store.h"

namespace game {

// The key of lastOpenedLevel is built from this->packsName because the parameter of that name has
// already been moved from. The member is declared first, so it is ready by then.
LevelsPackManager::LevelsPackManager(std::string packsName, int maxCountLevels, int countOpenedLevels,
                                     int levelNumberShift, int lastLevel)
    : packsName(std::move(packsName)),
      lastOpenedLevel("lastOpenedLevel" + this->packsName, 1),
      levelNumberShift(levelNumberShift),
      lastLevel(levelNumberShift + lastLevel),
      maxCountLevels_(maxCountLevels),
      countOpenedLevels_(countOpenedLevels) {
  assert(maxCountLevels >= 0 && "a pack cannot hold a negative number of levels");
  levels_.resize(static_cast<std::size_t>(maxCountLevels));
  for (int i = 0; i < maxCountLevels; ++i) {
    LevelData& record = levels_[static_cast<std::size_t>(i)];
    record.number = levelNumberShift + i;
    record.Load();
  }
  // On an empty store with shift 0 and a count of 4, the record numbered 1 has opened itself in
  // Load, so this opens numbers 0, 2 and 3.
  UpdateOpenedLevels();
}

const LevelData* LevelsPackManager::Record(int s, const char* operation) const {
  if (s >= 1 && s <= maxCountLevels_) return &levels_[static_cast<std::size_t>(s - 1)];
  bloom::log::Warning(std::string("LevelsPackManager: ") + operation + " of level " + std::to_string(s) +
                      " in \"" + packsName + "\", which has levels 1 to " + std::to_string(maxCountLevels_));
  return nullptr;
}

LevelData* LevelsPackManager::Record(int s, const char* operation) {
  return const_cast<LevelData*>(std::as_const(*this).Record(s, operation));
}

int LevelsPackManager::GetLevelStars(int s) const {
  const LevelData* record = Record(s, "GetLevelStars");
  return record ? record->stars() : 0;
}

float LevelsPackManager::GetLevelTime(int s) const {
  const LevelData* record = Record(s, "GetLevelTime");
  return record ? record->time() : -1;
}

LevelAccessType LevelsPackManager::GetLevelAccess(int s) const {
  const LevelData* record = Record(s, "GetLevelAccess");
  return record ? record->access() : LevelAccessType::close;
}

void LevelsPackManager::SetLevelTime(int s, float value) {
  LevelData* record = Record(s, "SetLevelTime");
  if (!record) return;
  const float t = record->time();
  // The -1 for no stored time needs its own test, because a real time such as 30 is not less than
  // -1.
  if (value < t || t == -1) record->setTime(value);
}

int LevelsPackManager::LevelDone(int stars) {
  // One win is one transaction: a process killed while recording it leaves
  // the old progress or the new, never a solved level without its stars or
  // the next level still locked.
  bloom::Store::WriteGroup win(bloom::Store::Current());
  int cur = curLocalLevel.val();
  if (cur == 0) {
    curLocalLevel.setVal(1);
    cur = 1;
  }
  LevelData* record = Record(cur, "LevelDone");
  if (!record) {
    // A stored pointer outside the pack names no level: record nothing and
    // send the next button to the nearest playable level.
    nextLevel = std::clamp(cur, 1, std::max(1, GetLastLevel()));
    return nextLevel;
  }
  record->setAccess(LevelAccessType::done);
  if (record->stars() < stars) record->setStars(stars);
  // With last level 40, a win in level 39 gives 40, and a win in level 40 gives 40 again.
  nextLevel = cur + 1 > GetLastLevel() ? cur : cur + 1;
  // Has to follow the setAccess above: when an open level becomes done, only 3 of 4 remain open
  // and the lowest locked one takes its place. Winning a done level again leaves the open count as
  // it was.
  UpdateOpenedLevels();
  return nextLevel;
}

void LevelsPackManager::NextLevel() {
  const int cur = curLocalLevel.val();
  // A stored value already above the limit is pulled back to it: with 256 records, 300 becomes
  // 256.
  curLocalLevel.setVal(cur >= maxCountLevels_ ? maxCountLevels_ : cur + 1);
}

int LevelsPackManager::CompletedLevels() const {
  return static_cast<int>(std::count_if(levels_.begin(), levels_.end(), [](const LevelData& l) {
    return l.access() == LevelAccessType::done;
  }));
}

int LevelsPackManager::StarsCount() const {
  int sum = 0;
  for (const LevelData& l : levels_)
    if (l.access() == LevelAccessType::done) sum += l.stars();
  return sum;
}

void LevelsPackManager::UpdateOpenedLevels() {
  const auto open = std::count_if(levels_.begin(), levels_.end(),
                                  [](const LevelData& l) { return l.access() == LevelAccessType::open; });
  // Done levels do not count as open. If more levels are open than wanted, need is negative and
  // the loop does not run, so no level is locked again.
  int need = countOpenedLevels_ - static_cast<int>(open);
  for (auto it = levels_.begin(); need > 0 && it != levels_.end(); ++it) {
    if (it->access() != LevelAccessType::close) continue;
    it->setAccess(LevelAccessType::open);
    --need;
  }
}

}  // namespace game
