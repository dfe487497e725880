#pragma once
// Interim random generator (replaced by the full version).
#include <cstdint>
#include <random>
namespace ft {
class Random {
 public:
  explicit Random(uint64_t seed = 0) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  int range(int a, int b) { return b <= a ? a : a + static_cast<int>(gen_() % static_cast<uint64_t>(b - a)); }
  float value() { return static_cast<float>(gen_() >> 40) / static_cast<float>((1u << 24) - 1); }
  float range(float a, float b) { return a + (b - a) * value(); }

 private:
  std::mt19937_64 gen_;
};
}  // namespace ft
