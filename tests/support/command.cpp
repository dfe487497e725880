/*
 * Runs the binary through the shell with its output redirected to files in a temporary directory,
 * then reads them back and deletes the directory. Input comes from /dev/null, so a command that
 * reads stdin gets end of file instead of waiting.
 */
#include "support/command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ft::test {

std::string readFile(const std::string& path) {
  // A file that can't be opened gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string freshDirectory(const std::string& name) {
  // The process id keeps test programs running in parallel apart; within one process, reusing a
  // name wipes the earlier directory.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("fireteam-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

CommandResult runFireteam(const std::string& args, const std::string& env) {
  const char* bin = std::getenv("FIRETEAM_BIN");
  CommandResult r;
  if (!bin) {
    // ADD_FAILURE doesn't leave the function, hence the return, with status still -1.
    ADD_FAILURE() << "FIRETEAM_BIN is not set (run the tests through ctest)";
    return r;
  }
  const std::string dir = freshDirectory("command");
  const std::string out = dir + "/out", err = dir + "/err";
  const std::string line = env + " " + bin + " " + args + " >" + out + " 2>" + err + " </dev/null";
  const int raw = std::system(line.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.out = readFile(out);
  r.err = readFile(err);
  std::filesystem::remove_all(dir);
  return r;
}

}  // namespace ft::test
