#include "app/cli.h"

#include <CLI/CLI.hpp>

namespace ft::app {

int runCli(int argc, char** argv) {
  CLI::App cli{"fireteam: the game, headless"};
  cli.require_subcommand(1);
  auto* play = cli.add_subcommand("play", "Play the game headless with the bot");
  play->callback([] {});
  CLI11_PARSE(cli, argc, argv);
  return 0;
}

}  // namespace ft::app
