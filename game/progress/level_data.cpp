/*
 * Keeps one level's access and stars in memory and writes each change to the store under a tag
 * plus the level's number. The number has to be set before Load or a setter runs, because it is
 * part of every key.
 */
#include "game/progress/level_data.h"

#include "engine/store/store.h"

namespace game {
namespace {

constexpr float kNoTime = -1;

// Writes one value of the record and makes it durable at once.
void StoreAndFlush(const std::string& key, int value) {
  bloom::Store& store = bloom::Store::Current();
  store.SetInt(key, value);
  store.Flush();
}

}  // namespace

std::string LevelData::Key(std::string_view tag) const { return std::string(tag) + std::to_string(number); }

void LevelData::setAccess(LevelAccessType a) {
  access_ = a;
  StoreAndFlush(Key(LevelAccessTag), static_cast<int>(a));
}

void LevelData::setStars(int s) {
  stars_ = s;
  StoreAndFlush(Key(LevelStarsTag), s);
}

float LevelData::time() const {
  const std::string key = Key(LevelTimeTag);
  const bloom::Store& store = bloom::Store::Current();
  return store.HasKey(key) ? store.GetFloat(key, kNoTime) : kNoTime;
}

void LevelData::setTime(float t) {
  bloom::Store& store = bloom::Store::Current();
  store.SetFloat(Key(LevelTimeTag), t);
  store.Flush();
}

void LevelData::Load() {
  const bloom::Store& store = bloom::Store::Current();
  access_ = static_cast<LevelAccessType>(
      store.GetInt(Key(LevelAccessTag), static_cast<int>(LevelAccessType::close)));
  // Goes through setAccess, so the opening is also stored and flushed; a level already done is not
  // set back.
  if (access_ == LevelAccessType::close && number == 1) setAccess(LevelAccessType::open);
  // A level without a stored star count starts at 0.
  stars_ = store.GetInt(Key(LevelStarsTag), 0);
}

}  // namespace game
