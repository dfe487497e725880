#pragma once
// The bot that plays the game headless as a person would: it chooses levels and buys guns
// through the hub's buttons, sees only what the view camera shows (raycast line of sight, the
// HUD), and fights through the kit's input flags and the HUD's buttons. `fireteam play` calls
// think() before every frame; its decisions depend only on the world and its own seed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot_skill.h"
#include "level/game_face.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/random/random.h"

namespace ft {
class World;
class GameObject;
}  // namespace ft

namespace ft::app {

// What to play: a game type and map, and the level index to start with (the highest
// unlocked when unset).
struct PlayPlan {
  int gameType = 0;
  int map = 0;
  std::optional<int> level;
};

// One level as played, closed once the bot has finished with its result screen and the
// store that follows it.
struct LevelRecord {
  int gameType = 0;
  int map = 0;
  int level = 0;  // index; shown as level + 1
  game::face::Outcome outcome = game::face::Outcome::Playing;
  double gameTime = 0;
  int kills = 0;
  int headHits = 0;
  int reward = 0;
  int64_t coins = 0;                // the balance after the level and the purchases after it
  std::vector<std::string> bought;  // store entries bought after the level
};

struct BotStats {
  int levelsPlayed = 0;
  int levelsWon = 0;
  // What it did, for the summary and the bot's documentation.
  int coverTaken = 0;
  int grenadesThrown = 0;
  int medkitsUsed = 0;
  int pickupsSought = 0;
  int reloads = 0;
  int gunSwitches = 0;
  int gunsBought = 0;
};

class Bot {
 public:
  explicit Bot(World& world, Skill skill = Skill::Regular, uint64_t seed = 0, PlayPlan plan = {});
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // One frame's decisions, taken before the frame runs.
  void think();
  // A level closed since the last call.
  bool takeLevelRecord(LevelRecord& out);
  // Set when the plan cannot be carried out through the hub (a locked level).
  const std::string& failure() const { return failure_; }
  bool inLevel() const;
  const BotStats& stats() const { return stats_; }
  // Stop after the current level: no more levels are started.
  void stopAfterLevel() { stopping_ = true; }
  // Frames in which the bot cast rays for perception (for the cost measurement).
  int64_t perceptionTicks() const;

 private:
  struct Combat;
  enum class Phase { Hub, Loading, Playing, Result };

  void thinkHub();
  void thinkResult();
  void beginLevel(const game::face::LevelView& view);
  void closeRecord();
  bool tap(std::string_view path);
  bool visible(std::string_view path) const;
  bool hubReadyForTap();

  // The store: browse every entry once, then buy the dearest affordable one not owned.
  bool shop();

  World& world_;
  SkillProfile skill_;
  PlayPlan plan_;
  Random rng_;
  Phase phase_ = Phase::Hub;
  BotStats stats_;
  std::string failure_;
  bool stopping_ = false;

  // Hub progress.
  int hubStep_ = 0;
  double nextTapAt_ = 0;
  int wantLevel_ = -1;  // the level index to choose next; -1: the highest unlocked
  bool shopDone_ = false;
  int storeSeen_ = 0;
  int storeBest_ = -1;
  std::vector<int> storePrices_;  // -1: owned
  std::vector<std::string> storeNames_;
  int dearestOwned_ = 0;                    // the price of the dearest gun bought so far
  std::vector<std::string> pendingBought_;  // bought before the first level

  // The level in play and its record.
  double levelStart_ = 0;
  double resultSince_ = 0;
  bool recordOpen_ = false;
  LevelRecord record_;
  std::vector<LevelRecord> closed_;
  Combat* combat_ = nullptr;
};

}  // namespace ft::app
