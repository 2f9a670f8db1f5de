/*
 * Simulates and draws particles on the CPU. simulate() first ages and moves the live ones, then
 * walks the elapsed time to emit bursts and rate-based particles through emit() and spawn();
 * draw() turns the survivors into one mesh. emitting_ tells whether the cycle still spawns, while
 * playing_ also covers particles left over after it ends. Enabling only raises awakePending_,
 * which the next simulate() or an explicit play() or stop() settles.
 */
#include "engine/draw/particles.hpp"

namespace eng {

namespace {

uint32_t nextSeed() {
  static uint32_t counter = 0;
  // Multiplying by an odd constant modulo 2^32 maps different counts to different seeds, so
  // systems don't share a seed until the counter wraps.
  return 0x9E3779B9u * ++counter;
}

const std::shared_ptr<Sprite>& softDot() {
  static const std::shared_ptr<Sprite> dot = [] {
    constexpr int kSize = 32;
    Image img = Image::filled(kSize, kSize, {255, 255, 255, 0});
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        float d = std::hypot(x + 0.5f - kSize / 2.f, y + 0.5f - kSize / 2.f) / (kSize / 2.f);
        float a = clamp01(1 - d);
        // a runs from 1 at the centre to 0 at the rim; the cubic makes the fade flat at both ends,
        // and a = 0.5 gives 0.25 * 2 = 0.5.
        img.set(x, y, {255, 255, 255, toByte(a * a * (3 - 2 * a))});
      }
    return Sprite::fromImage("Default-Particle", std::move(img));
  }();
  return dot;
}

}  // namespace

ParticleSystem::ParticleSystem() : rng_(nextSeed()) {}

void ParticleSystem::onEnable() { awakePending_ = true; }

void ParticleSystem::onDisable() { stop(true); }

void ParticleSystem::play() {
  awakePending_ = false;
  // Calling play() during a cycle leaves its time alone; only a fresh start rewinds.
  if (!emitting_) {
    time_ = 0;
    emitDebt_ = 0;
  }
  playing_ = emitting_ = true;
}

void ParticleSystem::stop(bool clearParticles) {
  awakePending_ = false;
  emitting_ = false;
  if (clearParticles) particles_.clear();
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::emit(int n) {
  for (int i = 0; i < n && particleCount() < main.maxParticles; ++i) spawn();
  if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::setParticles(std::vector<Particle> particles) {
  if (static_cast<int>(particles.size()) > main.maxParticles) particles.resize(static_cast<size_t>(std::max(main.maxParticles, 0)));
  particles_ = std::move(particles);
}

void ParticleSystem::spawn() {
  Vec2 dir{0, 1}, offset{};
  if (shape.enabled) {
    if (shape.shape == Shape::Circle) {
      float a = rng_.value() * 2 * kPi;
      dir = {std::cos(a), std::sin(a)};
      offset = dir * (shape.radius * std::sqrt(rng_.value()));  // even over the disc's area
    } else {
      // Across the cone's base; particles further out lean further out.
      float u = rng_.range(-1.f, 1.f);
      offset = {u * shape.radius, 0};
      dir = rotateDeg({0, 1}, -u * shape.angle);
    }
  }
  Particle p;
  float speed = main.startSpeed.pick(rng_);
  if (main.simulationSpace == SimulationSpace::World) {
    const Transform& t = transform();
    p.position = t.transformPoint(offset);
    Vec3 d = t.localToWorld().vector(dir);
    // Dividing by the length keeps the speed in world units whatever the transform's scale; a
    // direction squashed to zero leaves the particle at rest.
    float len = d.length();
    p.velocity = len > 0 ? d * (speed / len) : Vec3{};
  } else {
    p.position = offset;
    p.velocity = Vec3(dir) * speed;
  }
  // The floor keeps draw() from dividing by zero.
  p.startLifetime = p.remainingLifetime = std::max(main.startLifetime.pick(rng_), 1e-4f);
  p.size = main.startSize.pick(rng_);
  p.rotation = main.startRotation.pick(rng_);
  p.angularVelocity = main.angularVelocity.pick(rng_);
  p.color = main.startColor.pick(rng_);
  particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
  if (awakePending_ && main.playOnAwake) play();
  awakePending_ = false;
  if (dt <= 0) return;
  Vec3 gravity{0, -9.81f * main.gravityModifier, 0};
  if (main.simulationSpace == SimulationSpace::Local) gravity = transform().worldToLocal().vector(gravity);
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

  if (emitting_ && main.duration > 0) {
    // A step may cross cycle ends: with duration 5, time_ 4.9 and dt 0.3 this covers 4.9 to 5,
    // then 0 to 0.2.
    float from = time_, to = time_ + dt;
    while (true) {
      float end = std::min(to, main.duration);
      if (emission.enabled) {
        // The half-open range fires a burst on a step boundary once; a burst at duration itself
        // never fires.
        for (const Burst& b : emission.bursts)
          if (b.time >= from && b.time < end) emit(b.count);
        // The fraction carries over: 10 per second at 0.016 s adds 0.16, so the first particle
        // comes on the seventh step.
        emitDebt_ += emission.rateOverTime * (end - from);
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        emit(n);
      }
      if (to < main.duration) {
        time_ = to;
        break;
      }
      if (!main.loop) {
        time_ = main.duration;
        emitting_ = false;
        break;
      }
      to -= main.duration;
      from = 0;
    }
  } else if (emitting_) {
    // Without a positive duration a looping cycle would never use up the step.
    emitting_ = false;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::draw(DrawContext& ctx) {
  if (particles_.empty()) return;
  const Sprite& look = sprite ? *sprite : *softDot();
  const Texture* tex = look.texture(ctx.renderer);
  if (!tex) return;
  Vec2 px = look.pixelSize();
  float aspect = px.y > 0 ? px.x / px.y : 1;
  RectF uv = look.uv();
  Map2 m = main.simulationSpace == SimulationSpace::World
               ? ctx.worldToPixels
               : ctx.worldToPixels * Map2::fromAffine(transform().localToWorld());
  Mesh& mesh = ctx.mesh;
  for (const Particle& p : particles_) {
    float left = clamp01(p.remainingLifetime / p.startLifetime);  // 1 at birth, 0 at death
    float size = shrinkOverLifetime ? p.size * left : p.size;
    Color c = p.color;
    if (fadeOverLifetime) c.a *= left;
    if (size <= 0 || c.a <= 0) continue;
    Vec2 hx = rotateDeg({size * aspect / 2, 0}, p.rotation), hy = rotateDeg({0, size / 2}, p.rotation);
    Vec2 at = p.position.xy();
    // The arguments are evaluated in unspecified order; each add() returns its own index, so the
    // corners stay correctly linked.
    mesh.quad(mesh.add(m(at - hx + hy), c, {uv.x, uv.y}), mesh.add(m(at + hx + hy), c, {uv.x + uv.w, uv.y}),
              mesh.add(m(at + hx - hy), c, {uv.x + uv.w, uv.y + uv.h}), mesh.add(m(at - hx - hy), c, {uv.x, uv.y + uv.h}));
  }
  ctx.draw(tex);
}

}  // namespace eng
