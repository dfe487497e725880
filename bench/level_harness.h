#pragma once
// A level of map 1 held at N soldiers fighting the bot: the hardest level is started, the
// first wave walks into the arena, and more soldiers of the wave's kind are spawned at the
// level's spawn points until N enemies live. Soldiers and player are made immortal and the
// level's clock is set far ahead, so the count holds for as long as a benchmark runs.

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

 private:
  void topUp(int soldiers);
  std::unique_ptr<ft::World> world_;
  std::unique_ptr<ft::app::Bot> bot_;
};

}  // namespace bench
