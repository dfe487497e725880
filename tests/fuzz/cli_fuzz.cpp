// Fuzz target: the fireteam command line. The input is the arguments, one per line; the
// preferences store and the content are the process's own (XDG_DATA_HOME points into a scratch
// directory, which is also the working directory, so relative store paths land there).
// Commands that play the game (play, window) or run scenario files and folders (run: a fuzzed
// "/" would walk the disk) are left out; the scenario target covers those files. Every exit code is
// an answer; a crash, a sanitizer report or a hang is a finding.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ft::fuzz::silenceStreams();
  setenv("XDG_DATA_HOME", ft::fuzz::scratchDir().c_str(), 1);
  if (chdir(ft::fuzz::scratchDir().c_str()) != 0) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"fireteam"};
  std::string current;
  for (size_t i = 0; i < size && args.size() < 16; ++i) {
    if (data[i] == '\n') {
      args.push_back(current);
      current.clear();
    } else if (data[i] != '\0') {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty()) args.push_back(current);
  for (const std::string& a : args)
    if (a == "play" || a == "window" || a == "run") return 0;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  (void)ft::app::runCli(static_cast<int>(args.size()), argv.data());
  return 0;
}
