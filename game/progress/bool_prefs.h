#pragma once
// One stored switch, read once when made (true while the key is absent) and
// stored as 1 or 0. Writes are not flushed: a switch becomes durable with the
// next flush of anything else or when the store closes.

#include <string>

namespace game {

class BoolPrefs {
 public:
  // Reads the switch: true exactly when the stored integer (default 1) is 1.
  explicit BoolPrefs(std::string tag);

  // The switch as read or last set; the store is not read again.
  bool val() const { return val_; }
  void setVal(bool b);

  const std::string& tag() const { return tag_; }

 private:
  bool val_;
  std::string tag_;
};

}  // namespace game
