// `fireteam play`: the bot plays levels headless from the splash on, through the hub, and
// reports each level as a line (or one JSON document), with a status line on a terminal.

#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/bot.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/game_setup.h"
#include "app/option_checks.h"
#include "app/store_guard.h"
#include "level/game_face.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/prefs/preferences.h"

namespace ft::app {

namespace face = game::face;

namespace {

// The values as typed on the command line. Map and level count from 1 here, while the plan and the
// level records count from 0, so playCommand converts them.
struct PlayOptions {
  std::string prefsPath;
  std::string game = "normal";  // normal | tdm
  int map = 1;                  // 1..3
  int level = 0;                // as shown, 1..25; 0: the highest unlocked
  std::string skill = "regular";
  int levels = 1;
  uint64_t seed = 0;
  double maxGameMinutes = 15;
  bool json = false;
  bool quiet = false;
  bool untilWon = false;
  bool showLog = false;
};

// Each pass of the play loop hands world.step this same span, so the step does not depend on how
// fast the machine runs.
constexpr float kDt = 1.0f / 60.0f;

const char* typeWord(int gameType) { return gameType == 1 ? "tdm" : "normal"; }
const char* typeTitle(int gameType) { return gameType == 1 ? "Team Death Match" : "Normal"; }

std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& i : items) s += (s.empty() ? "" : ", ") + i;
  return s;
}

// The fraction is cut off and a negative time shows as zero: 125.9 gives 2:05 and -3 gives 0:00.
std::string formatClock(float seconds) {
  const int s = std::max(0, static_cast<int>(seconds));
  return fmt::format("{}:{:02}", s / 60, s % 60);
}

// One finished level: the bot's own record plus what the play loop works out beside it, namely the
// attempt number, the real time taken and the levels that became unlocked.
struct Played {
  LevelRecord record;
  int attempt = 1;
  double wallTime = 0;
  std::vector<std::string> unlocked;
};

// Adds 1 to map and level, which the record counts from 0. The parts on guns bought and levels
// unlocked appear only when there are some.
std::string levelLine(const Played& p) {
  const LevelRecord& r = p.record;
  std::string line = fmt::format(
      "{}, map {}, level {} (try {}): {} ({}) in {:.1f} s; {} kills, {} head hits; reward {}; "
      "coins {}",
      typeTitle(r.gameType), r.map + 1, r.level + 1, p.attempt, face::resultWord(r.outcome),
      face::reasonWord(r.outcome), r.gameTime, r.kills, r.headHits, r.reward, r.coins);
  if (!r.bought.empty()) line += "; bought " + joined(r.bought);
  if (!p.unlocked.empty()) line += "; unlocked " + joined(p.unlocked);
  return line;
}

// ordered_json keeps the keys in the order written here, so the output has a fixed layout.
nlohmann::ordered_json levelJson(const Played& p, Skill skill, uint64_t seed) {
  const LevelRecord& r = p.record;
  // Game time is kept to the millisecond so that two runs of one seed print the same text.
  return {{"game_type", typeWord(r.gameType)},
          {"map", r.map + 1},
          {"level", r.level + 1},
          {"try", p.attempt},
          {"skill", skillName(skill)},
          {"seed", seed},
          {"result", face::resultWord(r.outcome)},
          {"reason", face::reasonWord(r.outcome)},
          {"game_time", std::round(r.gameTime * 1000.0) / 1000.0},
          {"wall_time", std::round(p.wallTime * 1000.0) / 1000.0},
          {"kills", r.kills},
          {"head_hits", r.headHits},
          {"reward", r.reward},
          {"bought", r.bought},
          {"unlocked", p.unlocked}};
}

// Opens the content and the store, then loops: the bot thinks, the world steps, and a finished
// level is collected. Most ways out of the loop break to the shared ending, which closes the store
// guard and prints the summary; a guard that has given up returns at once.
int playCommand(const CommonOptions& common, const PlayOptions& options) {
  const auto skill = parseSkill(options.skill);
  if (!skill)
    return report(kExitUsage, "play",
                  "--skill " + options.skill + " is not a skill (novice, regular, veteran)");
  // The numbers match typeWord and typeTitle: 1 is tdm, 0 is normal.
  const int gameType = options.game == "tdm" ? 1 : 0;
  Result<GameSetup> setup = openGame(common.contentDir, options.prefsPath, true);
  if (!setup) return report(kExitUsage, "play", setup.error());
  std::shared_ptr<const Content> content = std::move(setup->content);
  std::unique_ptr<Preferences> prefs = std::move(setup->prefs);
  const std::filesystem::path file = setup->prefsFile;
  const bool chatty = !options.json && !options.quiet;
  // The status line rewrites itself with a carriage return and an escape sequence, so it is kept
  // off when stdout is a pipe or a file.
  const bool statusLine = chatty && isatty(STDOUT_FILENO);
  if (chatty)
    std::cout << fmt::format("fireteam: the {} bot plays {}, map {}; preferences in {}\n",
                             skillName(*skill), typeTitle(gameType), options.map, file.string());

  // Rows that cannot be read are left in the file but read as missing, so a write by the game
  // replaces them: say so before playing rather than lose them silently.
  for (const std::string& problem : prefs->loadProblems()) {
    std::cerr << "fireteam: warning: " << problem
              << " (it reads as missing, and the game's next write of it replaces it)\n";
  }
  // The world takes over the preferences here, which leaves prefs null; from now on the store is
  // reached through world.prefs().
  World world(WorldOptions{content, std::move(prefs), options.seed});
  world.log().setConsole(options.showLog);
  for (const std::string& problem : world.prefs().loadProblems()) world.log().error(problem);
  StoreGuard store(world.prefs(), std::cerr);
  // Level 0, the default, leaves plan.level unset. A given level is converted to the count from 0,
  // so --level 5 becomes 4.
  PlayPlan plan{gameType, options.map - 1, std::nullopt};
  if (options.level > 0) plan.level = options.level - 1;
  Bot bot(world, *skill, options.seed, plan);
  world.loadScene(0);

  // In seconds of game time: the default of 15 minutes gives 900.
  const double levelLimit = options.maxGameMinutes * 60.0;
  std::vector<Played> played;
  // Keyed by game type, map and level, so replaying a level counts up while a new level starts
  // again at try 1.
  std::map<std::tuple<int, int, int>, int> tries;
  auto wallStart = std::chrono::steady_clock::now();
  // A negative levelStart means that no level is being timed. It is set on the first pass inside a
  // level and reset when that level's record is taken.
  double levelStart = -1, nextStatus = 0;
  bool won = false;
  int exitCode = 0;
  int64_t unlockedBefore = -1;
  for (;;) {
    // The failure is checked before the step, so a bot that cannot go on ends the run without
    // moving the world again. Breaking rather than returning still reports the levels already
    // played.
    bot.think();
    if (!bot.failure().empty()) {
      exitCode = report(kExitUsage, "play", bot.failure() + "; `fireteam prefs` shows the store");
      break;
    }
    world.step(kDt);
    // Returns directly, without the call to finish and without a summary.
    if (store.gaveUp()) return kExitUsage;
    // Taken once per level: the start in game time and real time, and the highest unlocked level,
    // so that the later differences cover this level alone.
    if (bot.inLevel() && levelStart < 0) {
      levelStart = world.time().time;
      wallStart = std::chrono::steady_clock::now();
      unlockedBefore = face::highestUnlocked(world.prefs(), gameType, options.map - 1);
    }
    LevelRecord record;
    if (bot.takeLevelRecord(record)) {
      Played p;
      p.record = record;
      // A missing entry starts at 0, so the first try gets the number 1.
      p.attempt = ++tries[{record.gameType, record.map, record.level}];
      p.wallTime =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
      const int64_t unlockedNow = face::highestUnlocked(world.prefs(), gameType, options.map - 1);
      // Lists the levels above the old highest one, shown from 1. If it went from 2 to 4, l runs
      // over 3 and 4 and prints "level 4" and "level 5". An old value of -1 is treated as 0, so
      // the first level is not listed as unlocked.
      for (int64_t l = std::max<int64_t>(unlockedBefore, 0) + 1; l <= unlockedNow; ++l)
        p.unlocked.push_back("level " + std::to_string(l + 1));
      // Wipes the status line so that the result takes its place.
      if (statusLine) std::cout << "\r\033[K";
      if (chatty) std::cout << levelLine(p) << "\n" << std::flush;
      // Stays true once a level has been won, whatever the later ones bring.
      won = won || record.outcome == face::Outcome::Won;
      played.push_back(std::move(p));
      levelStart = -1;
      if (static_cast<int>(played.size()) >= options.levels || (options.untilWon && won)) break;
      // Skips the rest of this pass, since the level it would time and limit is over.
      continue;
    }
    // The level just ended is the last: the bot closes it without starting another.
    if (bot.stats().levelsPlayed >= options.levels ||
        (options.untilWon && bot.stats().levelsWon > 0))
      bot.stopAfterLevel();
    if (bot.inLevel() && levelStart >= 0) {
      const double t = world.time().time;
      if (statusLine && t >= nextStatus) {
        // Redraws at most once per half second of game time, not of real time.
        nextStatus = t + 0.5;
        // Without a level view the old status stays on screen. Health is a fraction turned into a
        // percentage, and the 0.5 added before the cast rounds it: 0.456 shows as 46%.
        if (auto v = face::level(world))
          std::cout << fmt::format("\r\033[Kwave {}/{}, enemies left {}, time {}, health {}%",
                                   v->wave, v->waves, v->enemiesLeft, formatClock(v->timeLeft),
                                   static_cast<int>(v->health * 100.0f + 0.5f))
                    << std::flush;
      }
      // Giving up ends the whole run, not just this level. The level gets no entry in played, but
      // the ones before it are still reported.
      if (t - levelStart > levelLimit) {
        if (statusLine) std::cout << "\r\033[K";
        std::cerr << "fireteam play: gave up the level after " << options.maxGameMinutes
                  << " minutes of game time\n";
        exitCode = kExitFailed;
        break;
      }
    }
    // Stops a run that hangs before its first level. Once one level has been played, this check no
    // longer applies.
    if (!bot.inLevel() && world.time().unscaledTime > 600.0 && played.empty()) {
      std::cerr << "fireteam play: no level started within 600 s\n";
      exitCode = kExitFailed;
      break;
    }
  }
  // Must come before the summary: if the guard reports a problem here, the command ends without
  // printing one.
  if (store.finish()) return kExitUsage;
  const int64_t balance = face::coins(world.prefs());
  if (options.json) {
    // Written in one piece after the loop. With --json the opening line, level lines and status
    // line are off, so they do not mix with the document on stdout.
    nlohmann::ordered_json doc = {{"levels", nlohmann::ordered_json::array()},
                                  {"balance", balance}};
    for (const Played& p : played) doc["levels"].push_back(levelJson(p, *skill, options.seed));
    std::cout << doc.dump() << "\n";
  } else {
    const BotStats& st = bot.stats();
    std::cout << fmt::format(
        "played {} level(s), won {}; coins {}\n", played.size(),
        std::count_if(played.begin(), played.end(),
                      [](const Played& p) { return p.record.outcome == face::Outcome::Won; }),
        balance);
    // --quiet drops the bot's statistics but keeps the line above.
    if (!options.quiet)
      std::cout << fmt::format(
          "the bot took cover {} times, threw {} grenades, used {} medkits, went for {} "
          "pickups, reloaded {} times, changed guns {} times and bought {} guns\n",
          st.coverTaken, st.grenadesThrown, st.medkitsUsed, st.pickupsSought, st.reloads,
          st.gunSwitches, st.gunsBought);
  }
  // Changes only a clean exit into a failure; a code set inside the loop is kept.
  if (exitCode == 0 && options.untilWon && !won) exitCode = kExitFailed;
  return exitCode;
}

}  // namespace

// CLI11 writes into the fields of common and play while parsing, after this function has returned.
// The returned callback holds shared pointers to both, which keeps them alive until the command
// runs.
Subcommand addPlayCommand(CLI::App& cli, const CommonOptions& defaults) {
  auto common = std::make_shared<CommonOptions>(defaults);
  auto play = std::make_shared<PlayOptions>();
  auto* cmd = cli.add_subcommand(
      "play",
      "Play the game headless: the bot starts at the splash, chooses the game type, map and "
      "level in the hub, buys guns in the store between levels and fights through the levels. "
      "Exit 0 when it played its levels, 1 when --until-won was given and no level was won "
      "(or a level ran past --max-minutes), 2 on a usage error or a level the store has not "
      "unlocked");
  addContentOption(*cmd, common->contentDir);
  cmd->add_option("--prefs", play->prefsPath,
                  "Preferences store file (default: the user's data directory)");
  cmd->add_option("--game", play->game, "Game type: normal or tdm (Team Death Match)")
      ->check(CLI::IsMember({"normal", "tdm"}))
      ->capture_default_str();
  // The range keeps map - 1 within 0 to 2 in playCommand.
  cmd->add_option("--map", play->map, "Map 1..3")
      ->check(wholeNumberIn(1, 3))
      ->capture_default_str();
  // The range starts at 1, so the 0 that stands for the highest unlocked level can come only from
  // the default.
  cmd->add_option("--level", play->level,
                  "Level to start with, as shown (1..25; default: the highest unlocked)")
      ->check(wholeNumberIn(1, 25));
  cmd->add_option("--skill", play->skill, "The bot's skill: novice, regular or veteran")
      ->check(CLI::IsMember({"novice", "regular", "veteran"}))
      ->capture_default_str();
  cmd->add_option("--levels", play->levels, "Levels to play before stopping")
      ->check(wholeNumberIn(1, 100000))
      ->capture_default_str();
  cmd->add_option("--seed", play->seed, "Random seed")
      ->check(unsignedNumber())
      ->capture_default_str();
  // The lower bound of 0.01 minutes is 0.6 s of game time, or 36 steps of kDt.
  cmd->add_option("--max-minutes", play->maxGameMinutes,
                  "Give up a level after this much game time")
      ->check(realIn(0.01, 100000))
      ->capture_default_str();
  cmd->add_flag("--json", play->json, "Print one JSON document of the levels played");
  cmd->add_flag("--quiet", play->quiet, "Print only the summary line");
  cmd->add_flag("--until-won", play->untilWon,
                "Stop at the first level won; exit 1 when none is won within --levels");
  cmd->add_flag("--log", play->showLog, "Show the engine log on the console");
  return {cmd, [common, play] { return playCommand(*common, *play); }};
}

}  // namespace ft::app
