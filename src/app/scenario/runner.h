#pragma once
// Runs scenario files: each in a fresh world (its own empty preferences store, seed 0, real
// frame time 1/60 s, the simulated platform), printing `PASS path` or `FAIL path` with one
// `path:line: ...` line per failure, then `N passed, M failed`. Exit status 0 when all
// passed, 1 when some failed, 2 when a file could not be read or parsed.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/scenario/script.h"

namespace ft {
class Content;
class World;
}  // namespace ft

namespace ft::scenario {

struct FileResult {
  bool passed = false;
  bool unreadable = false;         // could not be read or parsed: nothing of it ran
  std::vector<std::string> lines;  // the failure lines, "path:line: ..."
};

class Runner {
 public:
  explicit Runner(std::shared_ptr<const Content> content) : content_(std::move(content)) {}
  FileResult runFile(const std::string& path) const;
  FileResult runScript(const Script& script) const;
  int runAll(const std::vector<std::string>& files, std::ostream& out) const;
  void setEcho(std::ostream* echo) { echo_ = echo; }  // engine log lines as they come
  // Shown every frame of every run's world, at the end of the frame (the window draws it).
  void setFrameObserver(std::function<void(World&)> observer) { observer_ = std::move(observer); }

 private:
  std::shared_ptr<const Content> content_;
  std::ostream* echo_ = nullptr;
  std::function<void(World&)> observer_;
};

}  // namespace ft::scenario
