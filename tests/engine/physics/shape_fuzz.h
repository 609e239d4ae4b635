#pragma once
// Random cases for the road from a picture to physics shapes: a random picture
// of ground with random cuts through it is traced, cut into convex pieces and
// handed to the physics world on a static object and on a dynamic body, at a
// random scale, rotation and position. Shared by the fuzz test (a few seconds)
// and the long fuzz run in the benchmarks.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/internal/convex_decomposition.h"
#include "engine/physics/outline_tracer.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace bloom::fuzz {

// One random picture: solid blobs, then capsule-shaped cuts at any angle, and
// now and then a sprinkle of single pixels.
struct FuzzPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

inline FuzzPicture RandomPicture(std::mt19937& random) {
  // Mostly small pictures; now and then one as large as a level's ground,
  // whose long, nearly straight outlines make the thinnest pieces.
  const bool large = random() % 6 == 0;
  std::uniform_int_distribution<int> side(4, large ? 1100 : 160);
  FuzzPicture pic;
  pic.width = side(random);
  pic.height = large ? side(random) / 2 + 2 : side(random);
  pic.rgba.assign(static_cast<std::size_t>(pic.width) * pic.height * 4, 0);
  auto unit = [&] { return std::uniform_real_distribution<float>(0, 1)(random); };
  auto set = [&](int x, int y, bool solid) {
    pic.rgba[(static_cast<std::size_t>(y) * pic.width + x) * 4 + 3] = solid ? 255 : 0;
  };
  const float w = static_cast<float>(pic.width), h = static_cast<float>(pic.height);

  struct Blob {
    bool box;
    float cx, cy, rx, ry, angle;
  };
  std::vector<Blob> blobs(1 + random() % 4);
  for (Blob& b : blobs)
    b = {unit() < 0.5f,         unit() * w,      unit() * h, 1 + unit() * w * 0.6f,
         1 + unit() * h * 0.6f, unit() * 6.2832f};
  struct Cut {
    float ax, ay, bx, by, r;
  };
  std::vector<Cut> cuts(random() % 5);
  for (Cut& c : cuts)
    c = {unit() * w, unit() * h, unit() * w, unit() * h, 0.5f + unit() * 0.25f * std::max(w, h)};
  // Speckles on a large picture make tens of thousands of outlines: slow and
  // no different from speckles on a small one.
  const float speckle = !large && unit() < 0.2f ? unit() * 0.3f : 0;

  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      bool solid = false;
      for (const Blob& b : blobs) {
        const float c = std::cos(b.angle), s = std::sin(b.angle);
        const float u = (c * (px - b.cx) + s * (py - b.cy)) / b.rx,
                    v = (-s * (px - b.cx) + c * (py - b.cy)) / b.ry;
        solid = solid || (b.box ? std::abs(u) <= 1 && std::abs(v) <= 1 : u * u + v * v <= 1);
      }
      for (const Cut& c : cuts) {
        const float dx = c.bx - c.ax, dy = c.by - c.ay, len2 = dx * dx + dy * dy;
        const float t = len2 > 0 ? std::clamp(((px - c.ax) * dx + (py - c.ay) * dy) / len2, 0.0f, 1.0f) : 0;
        const float ex = px - c.ax - t * dx, ey = py - c.ay - t * dy;
        if (ex * ex + ey * ey <= c.r * c.r) solid = false;
      }
      if (speckle > 0 && unit() < speckle) solid = !solid;
      set(x, y, solid);
    }
  return pic;
}

struct FuzzCase {
  FuzzPicture picture;
  OutlineTraceSettings trace;
  Vec2 position{}, scale{1, 1};
  float angleDegrees = 0;
  bool dynamic = false;
};

inline FuzzCase RandomCase(std::uint32_t seed) {
  std::mt19937 random(seed);
  auto unit = [&] { return std::uniform_real_distribution<float>(0, 1)(random); };
  FuzzCase c;
  c.picture = RandomPicture(random);
  constexpr float kPixelsPerUnit[] = {32, 50, 64, 100, 128, 7, 300};
  c.trace.pixelsPerUnit = kPixelsPerUnit[random() % 7];
  c.trace.pivot = {c.picture.width * unit(), c.picture.height * unit()};
  c.trace.tolerancePixels = unit() < 0.7f ? 1 : 0.25f + unit() * 3;
  c.position = {(unit() - 0.5f) * 100, (unit() - 0.5f) * 100};
  if (unit() < 0.4f) c.scale = {0.05f + unit() * 4, 0.05f + unit() * 4};
  if (unit() < 0.1f) c.scale.x = -c.scale.x;
  c.angleDegrees = unit() < 0.5f ? 0 : unit() * 360;
  c.dynamic = unit() < 0.5f;
  return c;
}

// The seed of the case being run, told by the abort handler: a failed Box2D
// assertion ends the process and this is all that is left to reproduce it.
inline volatile std::uint32_t currentSeed = 0;

inline void TellSeedOnAbort(int) {
  char line[96];
  const int n = std::snprintf(line, sizeof line, "\nshape fuzz: aborted in the case of seed %u\n",
                              static_cast<unsigned>(currentSeed));
  if (n > 0) (void)!write(2, line, static_cast<std::size_t>(n));
  std::signal(SIGABRT, SIG_DFL);
  std::raise(SIGABRT);
}

// Runs cases in one physics world; each case's collider is built and the
// world stepped once, then the object goes.
class ShapeFuzzer {
 public:
  ShapeFuzzer() {
    RegisterPhysicsComponents();
    engine_.AddModule<PhysicsModule>();
    std::signal(SIGABRT, TellSeedOnAbort);
  }
  ~ShapeFuzzer() { std::signal(SIGABRT, SIG_DFL); }

  struct Outcome {
    OutlinePaths paths;
    std::vector<std::vector<Vec2>> pieces;
  };

  Outcome Run(std::uint32_t seed) {
    currentSeed = seed;
    const FuzzCase c = RandomCase(seed);
    Outcome out;
    const RgbaView view{c.picture.rgba.data(), c.picture.width, c.picture.height, c.picture.width * 4};
    out.paths = TraceOutlines(view, c.trace);
    out.pieces = DecomposeConvex(out.paths);

    Scene& scene = engine_.activeScene();
    GameObject* o = scene.CreateObject("Fuzz");
    o->transform().SetPosition({c.position.x, c.position.y, 0});
    o->transform().SetLocalScale({c.scale.x, c.scale.y, 1});
    o->transform().SetRotation(Quat::FromEulerZDegrees(c.angleDegrees));
    if (c.dynamic) o->AddComponent<Rigidbody2D>();
    auto* collider = o->AddComponent<PolygonCollider2D>();
    collider->SetPathCount(static_cast<int>(out.paths.size()));
    for (std::size_t i = 0; i < out.paths.size(); ++i) collider->SetPath(static_cast<int>(i), out.paths[i]);
    scene.FindService<PhysicsWorld>()->Step(Engine::kFixedStep);
    engine_.DestroyImmediate(o);
    engine_.Frame(0);
    return out;
  }

 private:
  Engine engine_;
};

}  // namespace bloom::fuzz
