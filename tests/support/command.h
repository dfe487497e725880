#pragma once
// Runs the fireteam command (FIRETEAM_BIN, set by ctest) in a child process for tests of the
// command line: its exit status and what it printed on stdout and stderr.

#include <string>

namespace ft::test {

struct CommandResult {
  int status = -1;  // exit status; 128 + N when ended by signal N
  std::string out;
  std::string err;
};

// args is appended to the binary as written (shell words); env is prefixed ("A=1 B=2").
CommandResult runFireteam(const std::string& args, const std::string& env = "");
// A fresh, empty directory for one test, removed by the caller.
std::string freshDirectory(const std::string& name);
std::string readFile(const std::string& path);

}  // namespace ft::test
