#pragma once
// The fireteam command line: the subcommands, their dispatch and the one exit-code rule
// (see exit_status.h). main() calls runCli and returns what it returns.

namespace ft::app {

int runCli(int argc, char** argv);

}  // namespace ft::app
