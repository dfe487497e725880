#pragma once
// The subcommands of the fireteam command line. Each adds itself to the command line with its
// options and returns the action that runs it when chosen; runCli lists them in one table.

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace ft::app {

struct CommonOptions {
  std::string contentDir;
};

struct Subcommand {
  CLI::App* app = nullptr;
  std::function<int()> run;  // returns the exit status
};

using AddSubcommand = Subcommand (*)(CLI::App& cli, const CommonOptions& defaults);

Subcommand addPlayCommand(CLI::App& cli, const CommonOptions& defaults);
Subcommand addRunCommand(CLI::App& cli, const CommonOptions& defaults);
Subcommand addPrefsCommand(CLI::App& cli, const CommonOptions& defaults);
Subcommand addInspectCommand(CLI::App& cli, const CommonOptions& defaults);
Subcommand addValidateCommand(CLI::App& cli, const CommonOptions& defaults);
Subcommand addNavmeshCommand(CLI::App& cli, const CommonOptions& defaults);

// The --content option every subcommand that reads content offers.
void addContentOption(CLI::App& sub, std::string& contentDir);

}  // namespace ft::app
