// Cost of the physics world at the size of a busy level: 60 soldiers with 10 kinematic hit
// boxes each, 200 static boxes and the ground. The game casts about one sensing ray per
// soldier and runs one physics step per frame; "RaysAndStep" is that frame's physics budget.
#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <random>
#include <vector>

#include "platform/engine/physics/physics_world.h"

namespace {

using ft::BodyDesc;
using ft::BodyId;
using ft::BodyKind;
using ft::PhysicsWorld;
using ft::ShapeKind;

constexpr int kSoldiers = 60;
constexpr int kStaticBoxes = 200;
constexpr int kHitBoxLayer = 8;
constexpr float kHalfSize = 50.0f;  // the level is 100 x 100 m

struct HitBox {
  BodyId id;
  glm::vec3 offset;  // from the soldier's feet
};

struct Soldier {
  glm::vec3 feet;
  std::vector<HitBox> boxes;
};

struct Level {
  PhysicsWorld world;
  std::vector<Soldier> soldiers;
  glm::vec3 player{0.0f, 1.6f, 0.0f};
};

BodyDesc part(ShapeKind kind, glm::vec3 size) {
  BodyDesc d;
  d.kind = BodyKind::Kinematic;
  d.layer = kHitBoxLayer;
  d.shape.kind = kind;
  d.shape.halfExtents = size;
  d.shape.radius = size.x;
  d.shape.height = size.y;
  return d;
}

// Head, chest, hips, two upper and lower arms, two upper legs, one pair of shins as one box.
std::vector<std::pair<BodyDesc, glm::vec3>> soldierParts() {
  const auto sphere = [](float r) { return part(ShapeKind::Sphere, {r, 0, 0}); };
  const auto capsule = [](float r, float h) { return part(ShapeKind::Capsule, {r, h, 0}); };
  const auto box = [](glm::vec3 half) { return part(ShapeKind::Box, half); };
  return {
      {sphere(0.12f), {0, 1.62f, 0}},
      {box({0.2f, 0.25f, 0.12f}), {0, 1.25f, 0}},
      {box({0.18f, 0.12f, 0.12f}), {0, 0.9f, 0}},
      {capsule(0.06f, 0.35f), {-0.28f, 1.3f, 0}},
      {capsule(0.06f, 0.35f), {0.28f, 1.3f, 0}},
      {capsule(0.05f, 0.3f), {-0.3f, 1.0f, 0.1f}},
      {capsule(0.05f, 0.3f), {0.3f, 1.0f, 0.1f}},
      {capsule(0.08f, 0.45f), {-0.1f, 0.6f, 0}},
      {capsule(0.08f, 0.45f), {0.1f, 0.6f, 0}},
      {box({0.18f, 0.2f, 0.08f}), {0, 0.2f, 0}},
  };
}

void buildLevel(Level& level) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> across(-kHalfSize + 2.0f, kHalfSize - 2.0f);
  std::uniform_real_distribution<float> size(0.3f, 2.0f);

  BodyDesc ground;
  ground.shape.halfExtents = {kHalfSize, 0.5f, kHalfSize};
  ground.position = {0.0f, -0.5f, 0.0f};
  level.world.add(ground);

  for (int i = 0; i < kStaticBoxes; ++i) {
    BodyDesc crate;
    crate.shape.halfExtents = {size(rng), size(rng), size(rng)};
    crate.position = {across(rng), crate.shape.halfExtents.y, across(rng)};
    crate.rotation = glm::angleAxis(size(rng), glm::vec3(0, 1, 0));
    level.world.add(crate);
  }

  const auto parts = soldierParts();
  for (int s = 0; s < kSoldiers; ++s) {
    Soldier soldier;
    soldier.feet = {across(rng), 0.0f, across(rng)};
    for (const auto& [desc, offset] : parts) {
      BodyDesc d = desc;
      d.position = soldier.feet + offset;
      d.user = static_cast<uint64_t>(s);
      soldier.boxes.push_back({level.world.add(d), offset});
    }
    level.soldiers.push_back(std::move(soldier));
  }
  level.world.step(PhysicsWorld::kFixedStep);
}

// Each soldier looks from its eyes (inside its own head box) at the player.
int castSensingRays(const Level& level) {
  int hits = 0;
  for (const Soldier& s : level.soldiers) {
    const glm::vec3 eyes = s.feet + glm::vec3(0.0f, 1.62f, 0.0f);
    const glm::vec3 toPlayer = level.player - eyes;
    const auto hit = level.world.raycast(eyes, toPlayer, glm::length(toPlayer) + 20.0f);
    hits += hit ? 1 : 0;
  }
  return hits;
}

// Soldiers run in circles of 3 m at 3 m/s, so every hit box changes pose every frame.
void animate(Level& level, int frame) {
  const float t = static_cast<float>(frame) * PhysicsWorld::kFixedStep;
  for (size_t s = 0; s < level.soldiers.size(); ++s) {
    Soldier& soldier = level.soldiers[s];
    const float phase = t + static_cast<float>(s);
    const glm::vec3 feet = soldier.feet + 3.0f * glm::vec3(std::cos(phase), 0.0f, std::sin(phase));
    const glm::quat facing = glm::angleAxis(phase, glm::vec3(0, 1, 0));
    for (const HitBox& box : soldier.boxes) {
      level.world.setPose(box.id, feet + facing * box.offset, facing);
    }
  }
}

void BM_PhysicsRaycast(benchmark::State& state) {
  Level level;
  buildLevel(level);
  size_t i = 0;
  for (auto _ : state) {
    const Soldier& s = level.soldiers[i++ % level.soldiers.size()];
    const glm::vec3 eyes = s.feet + glm::vec3(0.0f, 1.62f, 0.0f);
    benchmark::DoNotOptimize(level.world.raycast(eyes, level.player - eyes, 150.0f));
  }
}
BENCHMARK(BM_PhysicsRaycast);

// A grenade blast of 5 m at a soldier's feet.
void BM_PhysicsOverlapSphere(benchmark::State& state) {
  Level level;
  buildLevel(level);
  size_t i = 0;
  for (auto _ : state) {
    const Soldier& s = level.soldiers[i++ % level.soldiers.size()];
    benchmark::DoNotOptimize(level.world.overlapSphere(s.feet, 5.0f));
  }
}
BENCHMARK(BM_PhysicsOverlapSphere);

void BM_PhysicsStep(benchmark::State& state) {
  Level level;
  buildLevel(level);
  for (auto _ : state) {
    level.world.step(PhysicsWorld::kFixedStep);
    benchmark::DoNotOptimize(level.world.newContacts().data());
  }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_PhysicsRaysAndStep(benchmark::State& state) {
  Level level;
  buildLevel(level);
  for (auto _ : state) {
    benchmark::DoNotOptimize(castSensingRays(level));
    level.world.step(PhysicsWorld::kFixedStep);
  }
}
BENCHMARK(BM_PhysicsRaysAndStep)->Unit(benchmark::kMicrosecond);

// The same frame with all 600 hit boxes following their walking soldiers first.
void BM_PhysicsAnimatedFrame(benchmark::State& state) {
  Level level;
  buildLevel(level);
  int frame = 0;
  for (auto _ : state) {
    animate(level, ++frame);
    benchmark::DoNotOptimize(castSensingRays(level));
    level.world.step(PhysicsWorld::kFixedStep);
  }
}
BENCHMARK(BM_PhysicsAnimatedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
