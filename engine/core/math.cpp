/*
 * Inverts an affine matrix in two steps: the 3x3 part, then the translation, which needs the
 * finished 3x3 inverse.
 */
#include "engine/core/math.h"

namespace bloom {

Mat4 Mat4::InverseAffine() const {
  // Invert the 3x3 linear part by cofactors, then the translation.
  float a = at(0, 0), b = at(0, 1), c = at(0, 2);
  float d = at(1, 0), e = at(1, 1), f = at(1, 2);
  float g = at(2, 0), h = at(2, 1), i = at(2, 2);
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  Mat4 r;
  // An axis scaled to 0 gives an all-zero matrix, bottom right included, instead of a division by
  // zero.
  if (det == 0) {
    for (float& v : r.m) v = 0;
    return r;
  }
  float inv = 1.0f / det;
  r.at(0, 0) = A * inv;
  r.at(0, 1) = -(b * i - c * h) * inv;
  r.at(0, 2) = (b * f - c * e) * inv;
  r.at(1, 0) = B * inv;
  r.at(1, 1) = (a * i - c * g) * inv;
  r.at(1, 2) = -(a * f - c * d) * inv;
  r.at(2, 0) = C * inv;
  r.at(2, 1) = -(a * h - b * g) * inv;
  r.at(2, 2) = (a * e - b * d) * inv;
  Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
  // With scale 2 and x translation 6, r(0,0) is 0.5 and r(0,3) becomes -3.
  for (int row = 0; row < 3; ++row)
    r.at(row, 3) = -(r.at(row, 0) * t.x + r.at(row, 1) * t.y + r.at(row, 2) * t.z);
  r.at(3, 0) = r.at(3, 1) = r.at(3, 2) = 0;
  r.at(3, 3) = 1;
  return r;
}

}  // namespace bloom
