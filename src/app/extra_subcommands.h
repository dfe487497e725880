#pragma once
// Subcommands of optional parts of the program, which the command line adds after its own
// table: the window registers `window` this way from its own object file when it is built
// in, so that a headless build neither knows nor needs it.

#include <vector>

#include "app/commands.h"

namespace ft::app {

// Registers at start-up (from a namespace-scope initialiser); returns true.
bool registerSubcommand(AddSubcommand add);
const std::vector<AddSubcommand>& extraSubcommands();

}  // namespace ft::app
