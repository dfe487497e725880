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
  int levels = 1;
  uint64_t seed = 0;
  double maxGameMinutes = 10;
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
