#pragma once
// Small tweens for the play scene, as routines: a value moves from where it is
// to a target over seconds of game time. Start one on the component that owns
// the animation: owner.StartRoutine(TweenLocalScale(leaf, {1, 1, 1}, 0.5f)).

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/render/sprite_renderer.h"

namespace game {

// The default easing of the game's tweens: fast start, gentle stop.
float EaseOutQuad(float t);

// Scales the object's local scale to `to`; an empty handle ends the tween.
bloom::Routine TweenLocalScale(bloom::Handle<bloom::GameObject> target, bloom::Vec3 to, float seconds);

// Fades the renderer's alpha to `to`, then calls onComplete (also when the
// renderer is gone by then: the waiting still takes its time).
bloom::Routine TweenAlpha(bloom::Handle<bloom::SpriteRenderer> target, float to, float seconds,
                          std::function<void()> onComplete);

}  // namespace game
