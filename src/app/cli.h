#pragma once
// The fireteam command line: play, run, prefs, inspect, validate.

namespace ft::app {

int runCli(int argc, char** argv);

}  // namespace ft::app
