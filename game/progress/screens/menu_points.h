#pragma once
// The page dots of the level selection: one dot a sheet, the current
// sheet's dot in the active colour. A click on a dot glides to its sheet.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "game/play/singleton.h"

namespace game {

class MenuPoints : public Singleton<MenuPoints> {
 public:
  bloom::Color activeColor{1, 1, 1, 1};
  bloom::Color passiveColor{0.5f, 0.5f, 0.5f, 1};
  // Every image at and under the object, in hierarchy order.
  std::vector<bloom::Handle<bloom::Image>> points;

  // Colours the dots for sheet `step` (the last dot for a step past the end).
  void UpdateView(int step);

  void Awake() override;
  void Reflect(bloom::Reflector& r) override;
};

// One dot: the sheet it stands for.
class PointMenu : public bloom::Component {
 public:
  int number = 0;

  void OnClick();
  void Reflect(bloom::Reflector& r) override;
};

}  // namespace game
