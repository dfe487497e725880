#include "platform/engine/random/random.h"

#include <algorithm>

namespace ft {

Random::Random(uint64_t seed) : engine_(seed) {}

void Random::seed(uint64_t seed) { engine_.seed(seed); }

// Uniform in 0..span-1 by rejection: the lowest (2^64 mod span) raw values are thrown away, so
// what is left is a whole number of copies of 0..span-1 and no result is favoured.
uint64_t Random::below(uint64_t span) {
  const uint64_t threshold = (0 - span) % span;  // 2^64 mod span
  uint64_t x = engine_();
  while (x < threshold) x = engine_();
  return x % span;
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(below(span)));
}

float Random::range(float a, float b) {
  const float t = value();
  // Weighted form instead of a + (b - a) * t: exact at both ends and no overflow of b - a.
  const float r = (1.0f - t) * a + t * b;
  return std::clamp(r, std::min(a, b), std::max(a, b));
}

float Random::value() {
  // 24 bits fill a float mantissa; dividing by 2^24 - 1 makes 1 itself reachable.
  constexpr uint32_t kMax = (1u << 24) - 1;
  const auto bits = static_cast<uint32_t>(engine_() >> 40);
  return static_cast<float>(bits) / static_cast<float>(kMax);
}

}  // namespace ft
