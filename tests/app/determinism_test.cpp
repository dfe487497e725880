// A seeded level played by the bot twice gives the same state, frame for frame.
#include <gtest/gtest.h>

#include <cstring>

#include "app/bot.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"

namespace {

// Folds `v` into the running hash. The result depends on order, so the same values met in a
// different sequence give a different hash.
uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

// Copies the exact bit pattern, so the smallest drift in a position shows; converting to an
// integer would drop the fraction.
uint64_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// std::hash is only sure to repeat within one run of the program, so compare these hashes
// in-process and don't store them.
uint64_t stateHash(ft::World& w) {
  uint64_t h = 0;
  for (ft::GameObject* o : w.allObjects()) {
    h = mix(h, std::hash<std::string>{}(o->name()));
    h = mix(h, o->activeInHierarchy());
    glm::vec3 p = o->transform().position();
    for (int i = 0; i < 3; ++i) h = mix(h, bits(p[i]));
  }
  for (auto& e : w.prefs().entries())
    h = mix(mix(h, std::hash<std::string>{}(e.key)), static_cast<uint64_t>(e.intValue));
  h = mix(h, w.log().lines().size());
  return h;
}

std::vector<uint64_t> playSeeded(const std::shared_ptr<const ft::Content>& content, uint64_t seed) {
  ft::World world(ft::WorldOptions{content, nullptr, seed});
  ft::app::Bot bot(world);
  world.loadScene("Map1");
  std::vector<uint64_t> hashes;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    bot.think();
    world.step(1.0f / 60.0f);
    // 2400 frames sampled at 0, 60, 120 and so on give 40 hashes, so an index is also the second
    // of play.
    if (frame % 60 == 0) hashes.push_back(stateHash(world));
  }
  return hashes;
}

TEST(Determinism, ASeededLevelPlaysTheSameTwice) {
  auto content = ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
  auto first = playSeeded(content, 7);
  auto second = playSeeded(content, 7);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i)
    ASSERT_EQ(first[i], second[i]) << "diverged at second " << i;
}

}  // namespace
