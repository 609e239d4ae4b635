/*
 * Start launches an endless routine that moves, scales and fades the hand, and subscribes to the
 * touch signal that deactivates the object. Tweens run on their own; the routine keeps in step by
 * waiting for the same durations.
 */
#include "game/ui/help_animation.h"

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/play/signals.h"

namespace game {
namespace {
constexpr float kAppearSeconds = 0.3f;
constexpr float kPressedScale = 0.85f;
constexpr float kRestSeconds = 0.5f;
}  // namespace

void HelpAnimation::Start() {
  if (signalBus) signalBus->Subscribe<SignalTouch>(*this, [this] { gameObject().SetActive(false); });
  StartRoutine(coShowDrag());
}

bloom::Routine HelpAnimation::coShowDrag() {
  auto* rt = gameObject().GetComponent<bloom::RectTransform>();
  auto* hand = gameObject().GetComponent<bloom::Image>();
  // Both components are needed; without either one the routine ends before its first tween.
  if (!rt || !hand) co_return;
  while (true) {
    // Appear at the start, press, drag, lift and fade.
    rt->SetAnchoredPosition(dragFrom);
    // Each round resets position, scale and opacity, since the last one ended at dragTo with the
    // hand faded out.
    transform().SetLocalScale({1, 1, 1});
    hand->SetOpacity(0);
    bloom::tween::Opacity(*hand, 1, kAppearSeconds);
    co_await bloom::WaitSeconds(kAppearSeconds);
    bloom::tween::UniformScale(gameObject(), kPressedScale, kAppearSeconds / 2);
    co_await bloom::WaitSeconds(kAppearSeconds / 2);
    bloom::tween::AnchoredPosition(*rt, dragTo, dragSeconds).SetEase(bloom::Ease::InOutSine);
    co_await bloom::WaitSeconds(dragSeconds);
    bloom::tween::UniformScale(gameObject(), 1, kAppearSeconds / 2);
    bloom::tween::Opacity(*hand, 0, kAppearSeconds);
    // Covers the 0.3 s fade and a 0.5 s rest. With the default drag a round takes 0.3 + 0.15 + 1.2
    // + 0.8 = 2.45 s.
    co_await bloom::WaitSeconds(kAppearSeconds + kRestSeconds);
  }
}

void HelpAnimation::Reflect(bloom::Reflector& r) {
  r("dragFrom", dragFrom);
  r("dragTo", dragTo);
  r("dragSeconds", dragSeconds);
}

}  // namespace game
