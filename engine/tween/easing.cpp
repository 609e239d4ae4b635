/*
 * Turns the elapsed fraction of a tween into its eased fraction. EaseValue clamps the time and
 * picks a curve; each shape held in a lambda is written once in its accelerating form, and Out and
 * InOut derive the other forms from it. A change to one lambda therefore alters every curve built
 * on it. No state is kept between calls.
 */
#include "engine/tween/easing.h"

#include <algorithm>
#include <cmath>

namespace bloom {
namespace {

constexpr float kPi = 3.14159265358979f;
// The usual overshoot of the Back curves (about 10 %), and its in-out form.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas that meet at height 1. Since n is d squared, the first gives 7.5625 * (1 /
// 2.75)^2 = 1 at t = 1 / d, and the second dips to 0.75 at 1.5 / d; changing one constant alone
// breaks the joins.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// An "in" curve turned into its "out" and "in-out" forms.
template <class In>
float Out(In in, float t) {
  return 1 - in(1 - t);
}
template <class In>
float InOut(In in, float t) {
  // Both branches come to 0.5 at the middle, provided in(1) is 1.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float Power(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto quad = [](float x) { return Power(x, 2); };
  auto cubic = [](float x) { return Power(x, 3); };
  auto quart = [](float x) { return Power(x, 4); };
  auto sine = [](float x) { return 1 - std::cos(x * kPi / 2); };
  // The power alone would give about 0.001 at 0, so the start is pinned to 0.
  auto expo = [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); };
  auto back = [](float x) { return (kBack + 1) * x * x * x - kBack * x * x; };
  // InOut halves the dip, so the larger constant doubles it first: about 0.2 below 0 becomes 0.1.
  auto backInOut = [](float x) { return (kBackInOut + 1) * x * x * x - kBackInOut * x * x; };
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return quad(t);
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return InOut(quad, t);
    case Ease::InCubic:
      return cubic(t);
    case Ease::OutCubic:
      return Out(cubic, t);
    case Ease::InOutCubic:
      return InOut(cubic, t);
    case Ease::InQuart:
      return quart(t);
    case Ease::OutQuart:
      return Out(quart, t);
    case Ease::InOutQuart:
      return InOut(quart, t);
    case Ease::InSine:
      return sine(t);
    case Ease::OutSine:
      return Out(sine, t);
    case Ease::InOutSine:
      return InOut(sine, t);
    case Ease::InExpo:
      return t >= 1 ? 1.0f : expo(t);
    case Ease::OutExpo:
      return t >= 1 ? 1.0f : Out(expo, t);
    case Ease::InOutExpo:
      return t <= 0 || t >= 1 ? t : InOut(expo, t);
    case Ease::InBack:
      return back(t);
    case Ease::OutBack:
      return Out(back, t);
    case Ease::InOutBack:
      return InOut(backInOut, t);
    case Ease::OutBounce:
      return OutBounce(t);
  }
  return t;  // a value outside the enumeration (bad content): straight line
}

}  // namespace bloom
