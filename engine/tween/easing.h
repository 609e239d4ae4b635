#pragma once
// Easing curves: the fraction of the way a tween has come, for the fraction
// of its time that has passed. Every curve maps 0 to 0 and 1 to 1; the Back
// curves overshoot on the way (InOutBack at both ends).

namespace bloom {

// Stored in content as the whole number of its position here.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
};

// The curve of tweens that name none: a quick start and a gentle stop.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1].
float EaseValue(Ease ease, float t);

}  // namespace bloom
