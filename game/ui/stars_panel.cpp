/*
 * Plays the star award: Show takes the star count from the game controller and hands it to a
 * routine, which for each star plays a sound, starts its tweens and waits briefly before the next.
 */
#include "game/ui/stars_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/play/game_controller.h"
#include "game/ui/sound_manager.h"

namespace game {
namespace {
constexpr float kFlySeconds = 0.5f;
constexpr float kFadeSeconds = 1;
constexpr float kBetweenStars = 0.3f;
}  // namespace

void StarsPanel::Show() {
  const GameController* controller = GameController::instance();
  StartRoutine(coStars(controller ? controller->stars : 0));
}

bloom::Routine StarsPanel::coStars(int count) {
  // The smaller number wins: 5 stars with 3 images animate 3.
  for (int i = 0; i < count && i < static_cast<int>(goldStars.size()); ++i) {
    SoundManager::GetStar();
    if (bloom::Image* star = goldStars[static_cast<size_t>(i)].get()) {
      if (auto* rt = star->gameObject().GetComponent<bloom::RectTransform>())
        bloom::tween::AnchoredPosition(*rt, {0, 0}, kFlySeconds);
      bloom::tween::LocalScale(star->gameObject(), {1, 1, 1}, kFlySeconds);
      bloom::tween::Opacity(*star, 1, kFadeSeconds);
    }
    // Shorter than a flight, so stars overlap: the second sets off at 0.3 s, the first lands at
    // 0.5 s.
    co_await bloom::WaitSeconds(kBetweenStars);
  }
}

void StarsPanel::Reflect(bloom::Reflector& r) { r("goldStars", goldStars); }

}  // namespace game
