#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "app/bot.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/option_checks.h"
#include "app/store_guard.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/prefs/preferences.h"

namespace ft::app {

namespace {

struct PlayOptions {
  std::string prefsPath;
  int levels = 1;
  uint64_t seed = 0;
  double maxGameMinutes = 10;
  bool showLog = false;
};

int playCommand(const CommonOptions& common, const PlayOptions& options) {
  std::shared_ptr<const Content> content;
  std::unique_ptr<Preferences> prefs;
  std::filesystem::path file = options.prefsPath.empty() ? Preferences::defaultPath()
                                                         : std::filesystem::path(options.prefsPath);
  try {
    content = Content::loadAndValidate(common.contentDir);
    prefs = Preferences::open(file);
  } catch (const ContentError& e) {
    return report(kExitUsage, "play", e.what());
  } catch (const PreferencesError& e) {
    return report(kExitUsage, "play",
                  std::string(e.what()) +
                      "\nThe store was left as it is. `fireteam prefs --prefs " + file.string() +
                      " set-aside` keeps it under a new name so that the next run starts fresh.");
  }
  // Rows that cannot be read are left in the file but read as missing, so a write by the game
  // replaces them: say so before playing rather than lose them silently.
  for (const std::string& problem : prefs->loadProblems()) {
    std::cerr << "fireteam: warning: " << problem
              << " (it reads as missing, and the game's next write of it replaces it)\n";
  }
  std::cout << "fireteam: playing headless with the bot; preferences in " << file.string() << "\n";
  constexpr float kDt = 1.0f / 60.0f;
  World world(WorldOptions{content, std::move(prefs), options.seed});
  world.log().setConsole(options.showLog);
  for (const std::string& problem : world.prefs().loadProblems()) world.log().error(problem);
  StoreGuard store(world.prefs(), std::cerr);
  Bot bot(world);
  world.loadScene(0);
  const double levelLimit = options.maxGameMinutes * 60.0;
  double levelStart = 0, lastReport = 0;
  bool wasInLevel = false;
  int exitCode = 0;
  for (;;) {
    bot.think();
    world.step(kDt);
    if (store.gaveUp()) return kExitUsage;
    if (bot.inLevel() && !wasInLevel) {
      levelStart = lastReport = world.time().time;
      std::cout << fmt::format("level {} started ({})\n", bot.report().levelsPlayed + 1,
                               world.activeScene() ? world.activeScene()->name() : "?");
    }
    wasInLevel = bot.inLevel();
    std::string result;
    if (bot.takeLevelEnd(result)) {
      std::cout << fmt::format("level {}: {} after {:.0f} s of game time; coins now {}\n",
                               bot.report().levelsPlayed, result, world.time().time - levelStart,
                               world.prefs().getInt("HighScore"));
      if (bot.report().levelsPlayed >= options.levels) break;
      // Let the result screen count up before leaving it.
      for (int i = 0; i < 240; ++i) {
        world.step(kDt);
        if (store.gaveUp()) return kExitUsage;
      }
      bot.continueAfterResult(result == "completed");
      continue;
    }
    if (bot.inLevel() && world.time().time - lastReport >= 15.0) {
      lastReport = world.time().time;
      std::cout << fmt::format("  {:.0f} s in the level\n", world.time().time - levelStart);
    }
    if (bot.inLevel() && world.time().time - levelStart > levelLimit) {
      std::cout << "fireteam: gave up the level after " << options.maxGameMinutes
                << " minutes of game time\n";
      exitCode = 1;
      break;
    }
    if (!bot.inLevel() && world.time().unscaledTime > 120.0 && bot.report().levelsPlayed == 0) {
      std::cout << "fireteam: no level started within 120 s\n";
      exitCode = 1;
      break;
    }
  }
  if (store.finish()) return kExitUsage;
  std::cout << fmt::format("played {} level(s), won {}; coins {}\n", bot.report().levelsPlayed,
                           bot.report().levelsWon, world.prefs().getInt("HighScore"));
  return exitCode;
}

}  // namespace

Subcommand addPlayCommand(CLI::App& cli, const CommonOptions& defaults) {
  auto common = std::make_shared<CommonOptions>(defaults);
  auto play = std::make_shared<PlayOptions>();
  auto* cmd = cli.add_subcommand("play",
                                 "Play the game headless: the bot starts at the splash, picks the "
                                 "highest unlocked level and fights through it");
  addContentOption(*cmd, common->contentDir);
  cmd->add_option("--prefs", play->prefsPath,
                  "Preferences store file (default: the user's data directory)");
  cmd->add_option("--levels", play->levels, "Levels to play before stopping")
      ->check(wholeNumberIn(1, 100000))
      ->capture_default_str();
  cmd->add_option("--seed", play->seed, "Random seed")
      ->check(unsignedNumber())
      ->capture_default_str();
  cmd->add_option("--max-minutes", play->maxGameMinutes,
                  "Give up a level after this much game time")
      ->check(realIn(0.01, 100000))
      ->capture_default_str();
  cmd->add_flag("--log", play->showLog, "Show the engine log on the console");
  return {cmd, [common, play] { return playCommand(*common, *play); }};
}

}  // namespace ft::app
