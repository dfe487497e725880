#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "app/commands.h"
#include "app/extra_subcommands.h"

namespace ft::app {

namespace {

std::string defaultContentDir() {
  if (const char* env = std::getenv("FIRETEAM_CONTENT"); env && *env) return env;
#ifdef FIRETEAM_CONTENT_DIR
  return FIRETEAM_CONTENT_DIR;
#else
  return "content";
#endif
}

}  // namespace

int runCli(int argc, char** argv) {
  CLI::App cli{
      "fireteam: a single-player first-person shooter, headless.\n"
      "Play it with the bot, run scripted playtests, look at saved preferences, list the\n"
      "reflected components, or check the content files."};
  cli.require_subcommand(1);
  CommonOptions common;
  common.contentDir = defaultContentDir();

  auto addContent = [&](CLI::App* sub) {
    sub->add_option("--content", common.contentDir, "Content directory (scenes, templates, assets)")
        ->capture_default_str();
  };

  PlayOptions play;
  auto* playCmd =
      cli.add_subcommand("play",
                         "Play the game headless: the bot starts at the splash, picks the "
                         "highest unlocked level and fights through it");
  addContent(playCmd);
  playCmd->add_option("--prefs", play.prefsPath,
                      "Preferences store file (default: the user's data directory)");
  playCmd->add_option("--levels", play.levels, "Levels to play before stopping")
      ->capture_default_str();
  playCmd->add_option("--seed", play.seed, "Random seed")->capture_default_str();
  playCmd
      ->add_option("--max-minutes", play.maxGameMinutes,
                   "Give up a level after this much game time")
      ->capture_default_str();
  playCmd->add_flag("--log", play.showLog, "Show the engine log on the console");

  RunOptions run;
  auto* runCmd =
      cli.add_subcommand("run",
                         "Run scenario files (scripted playtests); exit 0 all passed, 1 some "
                         "failed, 2 a file could not be read or parsed");
  addContent(runCmd);
  runCmd->add_option("files", run.files, "Scenario files (.scn)")->required();
  runCmd->add_flag("--log", run.showLog, "Show the engine log of each run on the console");

  PrefsOptions prefs;
  auto* prefsCmd = cli.add_subcommand("prefs", "Show or change the saved preferences");
  prefsCmd->add_option("--prefs", prefs.prefsPath,
                       "Preferences store file (default: the user's data directory)");
  prefsCmd
      ->add_option("action", prefs.action,
                   "list | get KEY | set-int KEY VALUE | set-float KEY VALUE | set-aside")
      ->capture_default_str();
  prefsCmd->add_option("args", prefs.args, "Arguments of the action");

  InspectOptions inspect;
  auto* inspectCmd =
      cli.add_subcommand("inspect", "List the component classes with their fields and operations");
  inspectCmd->add_option("class", inspect.className, "Only this class");

  auto* validateCmd = cli.add_subcommand(
      "validate", "Load and check every content file; exit 1 on the first fault");
  addContent(validateCmd);

  std::vector<std::pair<CLI::App*, std::function<int()>>> extras;
  for (const auto& attach : extraSubcommands()) extras.push_back(attach(cli, common));

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (*playCmd) return playCommand(common, play);
  if (*runCmd) return runCommand(common, run);
  if (*prefsCmd) return prefsCommand(prefs);
  if (*inspectCmd) return inspectCommand(inspect);
  if (*validateCmd) return validateCommand(common);
  for (auto& [sub, run] : extras)
    if (*sub) return run();
  return 0;
}

}  // namespace ft::app
