#pragma once
// One stored integer. It keeps no copy: every read asks the store, every
// write goes to the store and flushes it.

#include <string>

namespace game {

class IntPrefs {
 public:
  // Touches nothing in the store.
  IntPrefs(std::string tag, int startValue);

  // The stored integer, or startValue while the key is absent.
  int val() const;
  // Stores v under tag and flushes.
  void setVal(int v);

  int startValue() const { return startValue_; }
  const std::string& tag() const { return tag_; }

 private:
  int startValue_;
  std::string tag_;
};

}  // namespace game
