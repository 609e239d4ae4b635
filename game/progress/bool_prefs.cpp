/*
 * Loads a stored switch once and writes each change through to the store.
 */
#include "game/progress/bool_prefs.h"

#include "engine/store/store.h"

namespace game {

// val_ is declared before tag_, so the store is read before tag is moved from.
BoolPrefs::BoolPrefs(std::string tag)
    : val_(bloom::Store::Current().GetInt(tag, 1) == 1), tag_(std::move(tag)) {}

void BoolPrefs::setVal(bool b) {
  val_ = b;
  bloom::Store::Current().SetInt(tag_, b ? 1 : 0);
}

}  // namespace game
