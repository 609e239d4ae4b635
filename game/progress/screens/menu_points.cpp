/*
 * Collects the images of its hierarchy once, then recolours them each time the scroll menu shows
 * another sheet. A click runs the other way: the dot hands its number to the live ScrollMenu,
 * whose glide comes back to UpdateView through UpdateButtons.
 */
#include "game/progress/screens/menu_points.h"

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "game/progress/screens/hierarchy.h"
#include "game/progress/screens/scroll_menu.h"
#include "game/ui/sound_manager.h"

namespace game {

void MenuPoints::Awake() {
  std::vector<bloom::Image*> images;
  CollectInHierarchy(gameObject(), images, false);
  points.clear();
  for (bloom::Image* image : images) {
    // The number is the image's index in points, taken before the append, so an image without a
    // PointMenu still uses up a position.
    if (auto* point = image->gameObject().GetComponent<PointMenu>())
      point->number = static_cast<int>(points.size());
    points.emplace_back(image);
  }
}

void MenuPoints::UpdateView(int step) {
  const int count = static_cast<int>(points.size());
  // With 3 dots, step 5 becomes 2; with none it becomes -1 and the loop does not run.
  if (step >= count) step = count - 1;
  for (int i = 0; i < count; ++i)
    if (bloom::Image* point = points[static_cast<size_t>(i)].get())
      point->color = i == step ? activeColor : passiveColor;
}

void MenuPoints::Reflect(bloom::Reflector& r) {
  r("activeColor", activeColor);
  r("passiveColor", passiveColor);
}

void PointMenu::OnClick() {
  SoundManager::Button();
  if (ScrollMenu* menu = ScrollMenu::instance()) menu->SetPosition(number);
}

void PointMenu::Reflect(bloom::Reflector& r) { r("number", number); }

}  // namespace game
