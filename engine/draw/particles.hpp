#pragma once
// Particles for a casual game: main settings, emission over time and in bursts, a circle or cone
// shape, linear shrink and fade over lifetime. Advanced in game time by advanceParticlesAndTrails.
// Each system draws its particles as one batch of quads, with its sprite or a soft dot.
#include <memory>
#include <vector>

#include "engine/draw/world_renderers.hpp"
#include "engine/platform/random.hpp"

namespace eng {

// A constant, or a value picked uniformly between two.
template <class T>
struct MinMax {
  T min{}, max{};
  MinMax() = default;
  MinMax(T v) : min(v), max(v) {}
  MinMax(T lo, T hi) : min(lo), max(hi) {}
  T pick(Rng& rng) const { return lerpUnclamped(min, max, rng.value()); }
};

struct Particle {
  Vec3 position;          // world or local, as the system simulates
  Vec3 velocity;          // units per second
  float rotation = 0;     // degrees, counter-clockwise
  float angularVelocity = 0;
  float remainingLifetime = 0;
  float startLifetime = 0;
  Color color = Color::white();
  float size = 1;         // units of the simulation space, before shrinking over lifetime
};

class ParticleSystem : public WorldRenderer {
 public:
  enum class SimulationSpace { Local, World };
  enum class Shape { Circle, Cone };
  struct Burst {
    float time = 0;
    int count = 0;
  };

  struct MainModule {
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;  // plays from the first step after being enabled
    MinMax<float> startLifetime{5};
    MinMax<float> startSpeed{5};
    MinMax<float> startSize{1};
    MinMax<float> startRotation{0};
    MinMax<float> angularVelocity{0};
    MinMax<Color> startColor{Color::white()};
    float gravityModifier = 0;  // times 9.81 units/s² downwards
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
  } main;

  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;   // per second
    std::vector<Burst> bursts;  // seconds into each cycle
  } emission;

  struct ShapeModule {
    bool enabled = true;
    Shape shape = Shape::Cone;  // cone: up the local y axis within angle; circle: outwards in x-y
    float angle = 25;           // degrees, the cone's half-angle
    float radius = 1;           // particles start within this distance of the origin
  } shape;

  bool shrinkOverLifetime = false;  // size falls linearly to zero
  bool fadeOverLifetime = false;    // alpha falls linearly to zero
  std::shared_ptr<Sprite> sprite;   // none: a soft round dot

  ParticleSystem();

  void play();
  // Stops emitting; live particles carry on unless clear.
  void stop(bool clear = false);
  void clear() { particles_.clear(); }
  // Emits n particles now, playing or not.
  void emit(int n);
  // True from play() until it has stopped emitting and its last particle died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& getParticles() const { return particles_; }
  // Replaces the live particles (as read by getParticles, then changed); those past
  // maxParticles are dropped.
  void setParticles(std::vector<Particle> particles);
  // Advances by dt game seconds: emission, motion, ageing.
  void simulate(float dt);
  void seed(uint32_t s) { rng_.seed(s); }

  void onEnable() override;
  void onDisable() override;
  void draw(DrawContext& ctx) override;

 private:
  void spawn();
  std::vector<Particle> particles_;
  // playOnAwake is honoured at the first step after enabling, once the creator set it.
  bool awakePending_ = false;
  Rng rng_;
  float time_ = 0;
  float emitDebt_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
};

}  // namespace eng
