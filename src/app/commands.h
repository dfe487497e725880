#pragma once
// The subcommands of the fireteam command line.

#include <cstdint>
#include <string>
#include <vector>

namespace ft::app {

struct CommonOptions {
  std::string contentDir;
};

struct PlayOptions {
  std::string prefsPath;
  std::string game = "normal";  // normal | tdm
  int map = 1;                  // 1..3
  int level = 0;                // as shown, 1..25; 0: the highest unlocked
  std::string skill = "regular";
  int levels = 1;
  uint64_t seed = 0;
  double maxGameMinutes = 15;
  bool json = false;
  bool quiet = false;
  bool untilWon = false;
  bool showLog = false;
};

struct RunOptions {
  std::vector<std::string> files;
  bool showLog = false;
};

struct PrefsOptions {
  std::string prefsPath;
  std::string action = "list";
  std::vector<std::string> args;
};

struct InspectOptions {
  std::string className;
};

int playCommand(const CommonOptions& common, const PlayOptions& options);
int runCommand(const CommonOptions& common, const RunOptions& options);
int prefsCommand(const PrefsOptions& options);
int inspectCommand(const InspectOptions& options);
int validateCommand(const CommonOptions& common);

}  // namespace ft::app
