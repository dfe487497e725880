#pragma once
// The engine's one seedable random generator. Owned by the engine and handed to components
// that draw (spawn points, pickups, throw spins) during their steps; one seed gives one run.
// The draws map the raw 64-bit stream by fixed integer rules, so a seed gives the same
// numbers on every platform and standard library.

#include <cstdint>
#include <random>

namespace ft {

class Random {
 public:
  explicit Random(uint64_t seed = 0);

  // Restarts the sequence as a new generator with this seed would.
  void seed(uint64_t seed);

  // Uniform integer in a..b-1; a when b <= a.
  int range(int a, int b);
  // Uniform float between a and b, both ends included (either order).
  float range(float a, float b);
  // Uniform float in 0..1, both ends included.
  float value();

 private:
  uint64_t below(uint64_t span);

  std::mt19937_64 engine_;
};

}  // namespace ft
