// Sight rays out of a crowd. 200 soldiers' bodies (the game's soldier: a body capsule and a head
// sphere) face the player from their firing distance, packed in clusters as the level harness's
// immortal soldiers pack themselves (a muzzle inside about nine bodies' bounds), beside the same
// soldiers spread apart, in one run. Every soldier casts its sight ray from its muzzle to the
// player's capsule; pile_to_spread is what the pile-up adds to a ray, without the rest of a
// level's frame and its noise.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "platform/engine/physics/physics_world.h"

namespace {

using ft::BodyDesc;
using ft::PhysicsWorld;
using ft::ShapeKind;
using Clock = std::chrono::steady_clock;

constexpr int kSoldiers = 200;
constexpr int kClusters = 8;
constexpr float kFiringDistance = 15.0f;
constexpr float kClusterRadius = 0.7f;
const glm::vec3 kPlayerCentre{0.0f, 1.0f, 0.0f};
const glm::vec3 kMuzzle{0.2f, 1.5f, 0.5f};  // from the feet, facing +z

struct Crowd {
  PhysicsWorld world;
  std::vector<glm::vec3> muzzles;
};

BodyDesc shape(ShapeKind kind, float radius, float height, glm::vec3 at) {
  BodyDesc d;
  d.shape.kind = kind;
  d.shape.radius = radius;
  d.shape.height = height;
  d.position = at;
  return d;
}

// Soldiers at `feet`, each facing the player: body capsule, head sphere, muzzle.
void build(Crowd& crowd, const std::vector<glm::vec3>& feet) {
  BodyDesc ground;
  ground.shape.halfExtents = {60.0f, 0.5f, 60.0f};
  ground.position = {0.0f, -0.5f, 0.0f};
  crowd.world.add(ground);
  crowd.world.add(shape(ShapeKind::Capsule, 0.35f, 1.8f, kPlayerCentre));
  for (const glm::vec3& f : feet) {
    glm::vec3 toPlayer = -f;
    toPlayer.y = 0.0f;
    const glm::quat facing = glm::angleAxis(std::atan2(toPlayer.x, toPlayer.z), glm::vec3(0, 1, 0));
    BodyDesc body = shape(ShapeKind::Capsule, 0.35f, 1.4f, f + glm::vec3(0.0f, 0.9f, 0.0f));
    body.rotation = facing;
    crowd.world.add(body);
    crowd.world.add(shape(ShapeKind::Sphere, 0.15f, 0.0f, f + glm::vec3(0.0f, 1.75f, 0.0f)));
    crowd.muzzles.push_back(f + facing * kMuzzle);
  }
}

std::vector<glm::vec3> packed(std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<glm::vec3> feet;
  for (int i = 0; i < kSoldiers; ++i) {
    const float around = 6.2832f * static_cast<float>(i % kClusters) / kClusters;
    const glm::vec3 centre = kFiringDistance * glm::vec3(std::sin(around), 0.0f, std::cos(around));
    const float r = kClusterRadius * std::sqrt(unit(rng)), a = 6.2832f * unit(rng);
    feet.push_back(centre + glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a)));
  }
  return feet;
}

std::vector<glm::vec3> spread(std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<glm::vec3> feet;
  for (int i = 0; i < kSoldiers; ++i) {
    const float r = 10.0f + 30.0f * unit(rng), a = 6.2832f * unit(rng);
    feet.push_back(glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a)));
  }
  return feet;
}

// Seconds for every soldier's sight ray; `blocked` counts rays stopped before the player.
double castAll(const Crowd& crowd, int& blocked) {
  const auto t0 = Clock::now();
  for (const glm::vec3& m : crowd.muzzles) {
    const glm::vec3 to = kPlayerCentre - m;
    const float distance = glm::length(to);
    const auto hit = crowd.world.raycast(m, to, distance + 0.05f);
    if (hit && hit->distance < distance - 0.5f) ++blocked;
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_CrowdSightRays(benchmark::State& state) {
  std::mt19937 rng(42);
  Crowd pile, apart;
  build(pile, packed(rng));
  build(apart, spread(rng));
  double pileSeconds = 0.0, apartSeconds = 0.0;
  int pileBlocked = 0, apartBlocked = 0;
  for (auto _ : state) {
    pileSeconds += castAll(pile, pileBlocked);
    apartSeconds += castAll(apart, apartBlocked);
  }
  const double rays = static_cast<double>(state.iterations()) * kSoldiers;
  state.counters["pile_ns_per_ray"] = pileSeconds / rays * 1e9;
  state.counters["spread_ns_per_ray"] = apartSeconds / rays * 1e9;
  state.counters["pile_to_spread"] = apartSeconds > 0.0 ? pileSeconds / apartSeconds : 0.0;
  state.counters["pile_blocked_share"] = pileBlocked / rays;
  state.counters["spread_blocked_share"] = apartBlocked / rays;
}
BENCHMARK(BM_CrowdSightRays)->Unit(benchmark::kMicrosecond);

}  // namespace
