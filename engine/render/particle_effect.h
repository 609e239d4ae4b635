#pragma once
// A small sprite particle effect: a burst of particles (and, optionally, a
// stream for `duration` seconds) flying out from the object within a spread
// of directions, pulled by gravity, growing and fading over their lifetime.
// It plays when its object is activated and can deactivate its object when
// its last particle has died (one-shot puffs that a pool takes back).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace bloom {

class ParticleEffect : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;  // none: plain coloured squares
  int burst = 12;                  // particles made when the effect plays
  float rate = 0;                  // further particles a second, while `duration` lasts
  float duration = 0;              // seconds of the stream
  float lifetime = 1;              // seconds a particle lives
  float speed = 1;                 // world units a second at birth
  float speedVariation = 0.3f;     // fraction of speed, drawn per particle
  float direction = 90;            // degrees; 90 = up
  float spread = 360;              // degrees of the cone around `direction`
  float gravity = 0;               // world units a second squared, downwards (negative rises)
  float startSize = 0.3f;          // world units
  float endSize = 0.3f;
  Color color = Color::White();
  bool fade = true;  // alpha goes to 0 over a particle's life
  bool playOnEnable = true;
  bool deactivateOnEnd = false;  // the object goes inactive when the last particle dies
  int maxParticles = 200;        // living at once; no more are made (at most kMaxParticles)
  static constexpr int kMaxParticles = 10000;

  void Play();
  bool playing() const { return playing_; }
  int aliveCount() const { return static_cast<int>(particles_.size()); }

  void OnEnable() override;
  void Update() override;
  bool GetWorldBounds(Bounds& out) const override;
  void Draw(RenderContext& context) override;
  void Reflect(Reflector& r) override;

 private:
  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
  };
  void Emit();
  int Room() const;
  float Random01();

  std::vector<Particle> particles_;
  bool playing_ = false;
  float streamTime_ = 0;
  float streamOwed_ = 0;
  std::uint32_t randomState_ = 0x2545F491u;
};

void RegisterParticleEffect();

}  // namespace bloom
