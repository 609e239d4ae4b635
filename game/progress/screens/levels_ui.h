#pragma once
// The level selection's buttons. LevelsScreens numbers the buttons under it
// 1, 2, 3, ... in hierarchy order; each LevelsUI shows its level's state as
// the screen opens (solved: done mark and stars; open: the number; locked:
// the lock, not pressable) and starts its level when pressed. A level whose
// description is not in the content yet shows and acts as locked.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace game {

// The row of stars on a level button.
class StarsLevel : public bloom::Component {
 public:
  std::vector<bloom::Handle<bloom::GameObject>> yellowStars;

  // Shows the first `count` stars and hides the rest.
  void SetStars(int count);
  void Reflect(bloom::Reflector& r) override;
};

class LevelsUI : public bloom::Component {
 public:
  bloom::Handle<bloom::GameObject> doneIco;
  bloom::Handle<StarsLevel> stars;
  bloom::Handle<bloom::GameObject> levelText;
  // Shown on locked levels only (optional).
  bloom::Handle<bloom::GameObject> lockIco;

  int levelNumber() const { return _levelNumber; }
  // Stores the number and shows it on the first text label at or under the button.
  void setLevelNumber(int number);

  // Shows the level's state as stored now.
  void UpdateView();
  // Plays the level: both level pointers name it, then the play scene loads.
  void OnLevel();

  void Start() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  int _levelNumber = 0;
};

// Numbers the active level buttons at and under its object, from 1.
class LevelsScreens : public bloom::Component {
 public:
  void Awake() override;
};

}  // namespace game
