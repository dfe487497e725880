#pragma once
// Subcommands that optional parts of the program add to the fireteam command line (the
// window registers `window` this way when it is built in). Registered at start-up from the
// part's own object file; the command line attaches them after its own subcommands.

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace ft::app {

struct CommonOptions;

// Adds the subcommand to `cli` and returns what runs it (its exit status); the options it
// parses into live in the returned function.
using AttachSubcommand =
    std::function<std::pair<CLI::App*, std::function<int()>>(CLI::App& cli, CommonOptions& common)>;

bool registerSubcommand(AttachSubcommand attach);
const std::vector<AttachSubcommand>& extraSubcommands();

}  // namespace ft::app
