#pragma once
// The saved record of one level: its access state and best star count in
// memory, written through to the store (with a flush) on every change, and
// its best time, read from the store on demand.

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Stored as a 32-bit integer. A stored value outside these three is kept as
// it is and counts as neither open nor done.
enum class LevelAccessType : std::int32_t {
  close = 0,  // locked
  open = 1,   // playable, not yet solved
  done = 2,   // solved
};

class LevelData {
 public:
  // The level's stored number, which forms its keys: "LevelAccess" + number
  // and so on. Set by its pack.
  int number = 0;

  LevelAccessType access() const { return access_; }
  void setAccess(LevelAccessType a);
  int stars() const { return stars_; }
  void setStars(int s);
  // The stored best time in seconds, or -1 when none is stored. The key's
  // presence decides: a stored 0.0 is a time of 0.
  float time() const;
  void setTime(float t);

  // Reads access and stars from the store. The level with number 1 is opened
  // here if it is locked, before its pack applies its own opening rule.
  void Load();

 private:
  static constexpr std::string_view LevelAccessTag = "LevelAccess";
  static constexpr std::string_view LevelStarsTag = "LevelStars";
  static constexpr std::string_view LevelTimeTag = "LevelTime";

  std::string Key(std::string_view tag) const;

  LevelAccessType access_ = LevelAccessType::close;
  int stars_ = 0;
};

}  // namespace game
