/*
 * Provides the plain value types that positions, rotations, transforms and screen areas are
 * expressed in. Products of quaternions and of matrices apply the right operand first. Mat4::TRS
 * joins a position, a Quat and a scale into one matrix, which MultiplyPoint and MultiplyVector
 * apply and InverseAffine undoes. Nothing here normalises a quaternion, so rotating code relies on
 * being given unit ones.
 */
#pragma once
// Small value types of the engine: 2D/3D float vectors, rotation quaternions,
// 4x4 matrices (column-major, column vectors), colours and rectangles.

#include <cmath>

namespace bloom {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Exact comparison of each component; NearlyEqual is the one with a tolerance.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root, which is enough for comparing distances.
  constexpr float LengthSquared() const { return x * x + y * y; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed where a Vec3 is expected and lands at z 0.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
};

// Engine-style vector equality: squared distance below 1e-10.
inline bool NearlyEqual(Vec2 a, Vec2 b) { return (a - b).LengthSquared() < 9.99999944e-11f; }

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat Identity() { return {}; }
  // Stores the half angle because rotating applies the quaternion twice: a 90 degree turn has z
  // and w both about 0.7071.
  static Quat FromAngleZ(float radians) { return {0, 0, std::sin(radians * 0.5f), std::cos(radians * 0.5f)}; }
  static Quat FromEulerZDegrees(float degrees) { return FromAngleZ(degrees * kDegToRad); }
  // Angle about z in radians, in (-pi, pi]; exact for pure z rotations.
  float AngleZ() const { return std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z)); }
  // Angle about z in degrees in [0, 360), as editors show it.
  float EulerZDegrees() const {
    // atan2 gives negative angles for clockwise turns, so -90 is shown as 270.
    float d = AngleZ() * kRadToDeg;
    return d < 0 ? d + 360.0f : d;
  }
  // a * b turns by b first, then by a; the order matters unless both share an axis.
  Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Dividing by the squared length makes this a true inverse for non-unit quaternions too; a zero
  // quaternion has none.
  Quat Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    return {-x / n, -y / n, -z / n, w / n};
  }
  // Needs a unit quaternion. For a quarter turn about z and v = (1, 0, 0), only ty is non-zero, 2
  // * 0.7071 = 1.4142; x becomes 1 - 0.7071 * 1.4142 = 0 and y becomes 1.
  Vec3 Rotate(Vec3 v) const {
    // v' = q v q*, expanded.
    float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
            v.z + w * tz + (x * ty - y * tx)};
  }
  constexpr bool operator==(const Quat&) const = default;
};

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
  static Mat4 Identity() { return {}; }
  // Scales first, then rotates, then translates. The first three columns are the rotated axes,
  // each times its scale; the fourth is the position.
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s) {
    Mat4 out;
    Vec3 cx = r.Rotate({1, 0, 0}) * s.x, cy = r.Rotate({0, 1, 0}) * s.y, cz = r.Rotate({0, 0, 1}) * s.z;
    out.m[0] = cx.x;
    out.m[1] = cx.y;
    out.m[2] = cx.z;
    out.m[3] = 0;
    out.m[4] = cy.x;
    out.m[5] = cy.y;
    out.m[6] = cy.z;
    out.m[7] = 0;
    out.m[8] = cz.x;
    out.m[9] = cz.y;
    out.m[10] = cz.z;
    out.m[11] = 0;
    out.m[12] = t.x;
    out.m[13] = t.y;
    out.m[14] = t.z;
    out.m[15] = 1;
    return out;
  }
  // Columns lie one after another, so at(0, 3), the x translation, is m[12].
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  // Builds into a separate matrix, so a = a * b reads intact operands.
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
  // Treats p as having w = 1, so the translation counts; the bottom row is taken to be 0 0 0 1 and
  // is not read.
  Vec3 MultiplyPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // For directions and offsets: rotation and scale apply, the translation does not.
  Vec3 MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }
  // General inverse of an affine matrix (last row 0 0 0 1).
  Mat4 InverseAffine() const;
};

struct Color {
  // Opaque white by default, so multiplying by an unset colour changes nothing.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
};

// Pixel columns [x, x + width) of rows [y, y + height), row 0 at the bottom.
struct PixelRect {
  // A zero width or height covers no pixels.
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const PixelRect&) const = default;
};

}  // namespace bloom
