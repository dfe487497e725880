#pragma once
// A level of map 1 held at N soldiers fighting the bot: the hardest level is started, the
// first wave walks into the arena, and more soldiers of the wave's kind are spawned at the
// level's spawn points until N enemies live. Soldiers and player are made immortal and the
// level's clock is set far ahead, so the count holds for as long as a benchmark runs.

#include <cstdint>
#include <memory>

namespace ft {
class World;
namespace app {
class Bot;
}
}  // namespace ft

namespace bench {

class LevelHarness {
 public:
  explicit LevelHarness(int soldiers, unsigned seed = 1);
  ~LevelHarness();
  // One frame of play: the bot decides, then the world steps 1/60 s.
  void frame();
  ft::World& world() { return *world_; }
  ft::app::Bot& bot() { return *bot_; }
  int livingEnemies() const;
  // Heap allocations made so far inside the world's frames and inside the bot's decisions.
  uint64_t gameAllocations() const { return gameAllocations_; }
  uint64_t botAllocations() const { return botAllocations_; }
  // Processor time of this thread so far inside the world's frames and the bot's decisions:
  // the game's cost without the bot, and without other processes' time slices.
  double gameSeconds() const { return gameSeconds_; }
  double botSeconds() const { return botSeconds_; }
  // Call stacks of the allocations inside the world's frames to stderr (see alloc_counter.h).
  void traceGameAllocations(bool on) { traceGame_ = on; }

 private:
  void topUp(int soldiers);
  std::unique_ptr<ft::World> world_;
  std::unique_ptr<ft::app::Bot> bot_;
  uint64_t gameAllocations_ = 0;
  uint64_t botAllocations_ = 0;
  double gameSeconds_ = 0;
  double botSeconds_ = 0;
  bool traceGame_ = false;
};

// Processor time of the calling thread, in seconds.
double threadSeconds();

}  // namespace bench
