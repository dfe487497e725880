#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <array>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/content_location.h"
#include "app/exit_status.h"
#include "app/extra_subcommands.h"
#include "app/number_text.h"

#ifndef FIRETEAM_VERSION
#define FIRETEAM_VERSION "unknown"
#endif

namespace ft::app {

namespace {

// A new subcommand is one more entry here and one add function beside its implementation.
constexpr std::array<AddSubcommand, 6> kSubcommands = {
    addPlayCommand,    addRunCommand,      addPrefsCommand,
    addInspectCommand, addValidateCommand, addNavmeshCommand,
};

// CLI11 reads "-inf" as the short option -i with "nf" after it. A negative number that
// starts with a letter is handed on with a leading blank, which the number readers skip.
std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::string& a : args) {
    if (a.size() > 1 && a[0] == '-' && std::isalpha(static_cast<unsigned char>(a[1])) &&
        parseReal(a)) {
      a.insert(a.begin(), ' ');
    }
  }
  return args;
}

}  // namespace

void addContentOption(CLI::App& sub, std::string& contentDir) {
  sub.add_option("--content", contentDir,
                 "Content directory (scenes, templates, assets); default: $FIRETEAM_CONTENT, "
                 "else found beside the executable")
      ->capture_default_str();
}

int runCli(int argc, char** argv) {
  CLI::App cli{
      "fireteam: a single-player first-person shooter, headless.\n"
      "Play it with the bot, run scripted playtests, look at saved preferences, list the\n"
      "reflected components, check the content files, or bake their navigation meshes.\n"
      "Exit status: 0 success, 1 the thing checked failed, 2 usage or input error.",
      "fireteam"};
  cli.require_subcommand(1);
  cli.set_version_flag("--version", std::string("fireteam ") + FIRETEAM_VERSION);

  CommonOptions defaults;
  defaults.contentDir = defaultContentDir().string();
  std::vector<Subcommand> subcommands;
  std::vector<std::string> names;
  for (AddSubcommand add : kSubcommands) {
    subcommands.push_back(add(cli, defaults));
    names.push_back(subcommands.back().app->get_name());
  }
  // Optional parts built in (the window) add theirs after the table's.
  for (AddSubcommand add : extraSubcommands()) {
    subcommands.push_back(add(cli, defaults));
    names.push_back(subcommands.back().app->get_name());
  }

  std::vector<std::string> args = arguments(argc, argv);
  if (!args.empty() && !args.front().empty() && args.front()[0] != '-' &&
      std::find(names.begin(), names.end(), args.front()) == names.end()) {
    std::string list;
    for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
    return report(kExitUsage, "",
                  "unknown subcommand '" + args.front() + "'" + didYouMean(args.front(), names) +
                      "; the subcommands are " + list + " (fireteam --help)");
  }
  if (!args.empty() && args.front().starts_with("-") && args.front() != "-h" &&
      args.front() != "--help" && args.front() != "--version") {
    return report(kExitUsage, "",
                  "unknown option '" + args.front() +
                      "' (options follow a subcommand; fireteam "
                      "--help)");
  }
  // CLI11 takes the arguments last first.
  std::reverse(args.begin(), args.end());
  try {
    cli.parse(args);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here with 0; every parse fault is a usage error.
    return cli.exit(e) == 0 ? kExitOk : kExitUsage;
  }
  for (Subcommand& s : subcommands) {
    if (s.app->parsed()) return s.run();
  }
  return kExitUsage;
}

}  // namespace ft::app
