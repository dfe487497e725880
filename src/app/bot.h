#pragma once
// The bot that plays the game headless: from the splash it lets the hub start the highest
// unlocked level, then aims at the nearest enemy soldier and fires, heals with a medkit when
// low, and leaves each result screen through Next (won) or Restart (lost). It drives the
// game only through what a player can do: buttons, the look controller and the fire input.

#include <functional>
#include <string>

#include "platform/engine/core/handle.h"

namespace ft {
class World;
class Component;
}  // namespace ft

namespace ft::app {

struct BotReport {
  int levelsPlayed = 0;
  int levelsWon = 0;
  std::string lastResult;
};

class Bot {
 public:
  explicit Bot(World& world) : world_(world) {}
  // One frame's decisions, taken before the frame runs.
  void think();
  const BotReport& report() const { return report_; }
  bool inLevel() const { return inLevel_; }
  // The level in play has ended since the last call.
  bool takeLevelEnd(std::string& result);
  // Leaves the result screen: the next level after a win, the same again after a loss.
  void continueAfterResult(bool won);

 private:
  World& world_;
  BotReport report_;
  bool inLevel_ = false;
  bool playPressed_ = false;
  bool endSeen_ = false;
  bool pendingEnd_ = false;
  std::string pendingResult_;
  // The level manager of the level that ended; its scene may linger a frame after leaving.
  Handle<Component> endedLevel_;
};

}  // namespace ft::app
