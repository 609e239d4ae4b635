/*
 * Simulates and draws a burst and an optional timed stream of particles. Play clears the old
 * particles and emits the burst; Update then adds the stream's share, moves and ages the
 * particles, and ends the effect when none live and the stream is over. Particles are kept in
 * world x/y, so moving the object leaves living ones where they are, while their z follows it.
 */
#include "engine/render/particle_effect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/render/render_context.h"

namespace bloom {

void ParticleEffect::Reflect(Reflector& r) {
  r("sprite", sprite);
  r("burst", burst);
  r("rate", rate);
  r("duration", duration);
  r("lifetime", lifetime);
  r("speed", speed);
  r("speedVariation", speedVariation);
  r("direction", direction);
  r("spread", spread);
  r("gravity", gravity);
  r("startSize", startSize);
  r("endSize", endSize);
  r("color", color);
  r("fade", fade);
  r("playOnEnable", playOnEnable);
  r("deactivateOnEnd", deactivateOnEnd);
  r("maxParticles", maxParticles);
  Renderer::Reflect(r);
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEffect::Play() {
  if (maxParticles > kMaxParticles) {
    log::Warning("ParticleEffect on '" + gameObject().path() + "': maxParticles " +
                 std::to_string(maxParticles) + " is above the limit of " + std::to_string(kMaxParticles) +
                 "; using " + std::to_string(kMaxParticles));
    // Written back to the field, because Room() reads maxParticles for the burst and the stream
    // alike.
    maxParticles = kMaxParticles;
  }
  particles_.clear();
  playing_ = true;
  streamTime_ = 0;
  streamOwed_ = 0;
  for (int i = std::min(burst, Room()); i > 0; --i) Emit();
}

int ParticleEffect::Room() const { return std::max(0, maxParticles - aliveCount()); }

// xorshift32: cheap, and the same sequence on every machine.
float ParticleEffect::Random01() {
  // These steps never turn a non-zero state into zero; a zero state would stay zero for good.
  randomState_ ^= randomState_ << 13;
  randomState_ ^= randomState_ >> 17;
  randomState_ ^= randomState_ << 5;
  // The upper 24 bits fit a float exactly, so the result can be 0 but stays below 1.
  return static_cast<float>(randomState_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::Emit() {
  // Half the spread goes to either side: direction 90 with spread 60 gives 60 to 120 degrees.
  const float angle = (direction + (Random01() - 0.5f) * spread) * kDegToRad;
  // Speed 1 with variation 0.3 gives 0.7 to 1.3.
  const float s = speed * (1.0f + (Random01() * 2.0f - 1.0f) * speedVariation);
  particles_.push_back({transform().position().xy(), {std::cos(angle) * s, std::sin(angle) * s}, 0});
}

void ParticleEffect::Update() {
  if (!playing_) return;
  const float dt = Time::deltaTime();
  if (streamTime_ < duration && rate > 0) {
    // The last step is cut to the time left, so a long frame does not stretch the stream.
    const float step = std::min(dt, duration - streamTime_);
    streamTime_ += step;
    // Fractions carry over between frames: at rate 20 and steps of 0.02 s, 0.4 is owed per frame,
    // and the third frame reaches 1.2, emits one and keeps 0.2.
    streamOwed_ += step * rate;
    const float due = std::floor(streamOwed_);
    streamOwed_ -= due;
    // Particles that find no room are dropped, not owed later. Taking the minimum before the cast
    // keeps a huge count within int.
    for (int i = static_cast<int>(std::min(due, static_cast<float>(Room()))); i > 0; --i) Emit();
  }
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
  // With no particle alive the effect still plays on while the stream has time left.
  if (!particles_.empty() || (streamTime_ < duration && rate > 0)) return;
  playing_ = false;
  if (deactivateOnEnd) gameObject().SetActive(false);
}

bool ParticleEffect::GetWorldBounds(Bounds& out) const {
  if (particles_.empty()) return false;
  // Size runs linearly from start to end, so the larger of the two covers every age.
  const float half = std::max(startSize, endSize) * 0.5f;
  const float z = transform().position().z;
  out = {{1e30f, 1e30f, z}, {-1e30f, -1e30f, z}};
  for (const Particle& p : particles_) {
    out.min.x = std::min(out.min.x, p.position.x - half);
    out.min.y = std::min(out.min.y, p.position.y - half);
    out.max.x = std::max(out.max.x, p.position.x + half);
    out.max.y = std::max(out.max.y, p.position.y + half);
  }
  return true;
}

void ParticleEffect::Draw(RenderContext& context) {
  if (particles_.empty()) return;
  context.SetPass(RasterOp::AlphaBlend, sprite ? sprite->texture() : nullptr);
  std::array<Vec2, 4> uv{Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}};
  // Corners go lower left, upper left, upper right, lower right, matching the quad below; a sprite
  // without exactly four coordinates shows the whole texture.
  if (sprite && sprite->mesh().uv.size() == 4) std::copy_n(sprite->mesh().uv.begin(), 4, uv.begin());
  const float z = transform().position().z;
  for (const Particle& p : particles_) {
    // The test avoids dividing by a zero lifetime.
    const float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
    const float half = (startSize + (endSize - startSize) * t) * 0.5f;
    Color c = color;
    if (fade) c.a *= 1.0f - t;
    const Vec2& q = p.position;
    context.DrawQuad({DrawVertex{{q.x - half, q.y - half, z}, uv[0], c},
                      DrawVertex{{q.x - half, q.y + half, z}, uv[1], c},
                      DrawVertex{{q.x + half, q.y + half, z}, uv[2], c},
                      DrawVertex{{q.x + half, q.y - half, z}, uv[3], c}});
  }
}

void RegisterParticleEffect() { ComponentRegistry::Get().Register<ParticleEffect>("ParticleEffect"); }

}  // namespace bloom
