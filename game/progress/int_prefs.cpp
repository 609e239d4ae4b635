/*
 * Passes each read and write of one integer straight to the current store, so objects sharing a
 * tag see each other's writes.
 */
#include "game/progress/int_prefs.h"

#include "engine/store/store.h"

namespace game {

IntPrefs::IntPrefs(std::string tag, int startValue) : startValue_(startValue), tag_(std::move(tag)) {}

int IntPrefs::val() const { return bloom::Store::Current().GetInt(tag_, startValue_); }

void IntPrefs::setVal(int v) {
  bloom::Store& store = bloom::Store::Current();
  store.SetInt(tag_, v);
  store.Flush();
}

}  // namespace game
