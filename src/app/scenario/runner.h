#pragma once
// Runs one scenario file in a fresh world (its own empty preferences store, seed 0, real frame
// time 1/60 s, the simulated platform) and gives back what happened: passed, failed with one
// "path:line: ... (frame N, game time T s)" line per failure, or an error (the file could not
// be read or parsed, or is itself at fault while running: an integer overflow, say). The
// Batch runs many files and reports them; tests call runScript directly.

#include <cstdint>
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

// One line of a run's output: an engine log line or, with tracing on, a command as it ran.
// text carries its "[frame N, T s]" prefix.
struct OutputLine {
  bool isLog = true;
  std::string text;
};

struct FileResult {
  enum class Status { Passed, Failed, Error };

  std::string path;
  Status status = Status::Passed;
  bool passed = false;             // status == Passed
  bool unreadable = false;         // status == Error: nothing more of it ran
  int stoppedAtLine = 0;           // asked to stop (RunSettings::stop) in this line; 0: it ran on
  std::vector<std::string> lines;  // the failure or error lines, "path:line: ..."
  std::vector<OutputLine> output;  // log lines (always) and trace lines, in order
  int64_t frames = 0;              // frames run
  double gameTime = 0;             // game clock at the end
  double seconds = 0;              // wall-clock time of the run
};

struct RunSettings {
  bool trace = false;            // record each command as it runs
  std::ostream* live = nullptr;  // where output lines go as they come (trace and/or log)
  bool liveLog = false;          // log lines go to live too
  // Asked after every frame: true ends the run after that frame, where it is, with what it
  // found so far (the window closed, or its frames drawn). Empty: the run goes to its end.
  std::function<bool()> stop;
};

class Runner {
 public:
  explicit Runner(std::shared_ptr<const Content> content, RunSettings settings = {})
      : content_(std::move(content)), settings_(settings) {}
  FileResult runFile(const std::string& path) const;
  FileResult runScript(const Script& script) const;
  // The scene names a scenario may name: the content's build list.
  std::vector<std::string> sceneNames() const;
  // Shown every frame of each run's world at the frame's end (the window draws it); it must
  // only read the world.
  void setFrameObserver(std::function<void(World&)> observer) { observer_ = std::move(observer); }

 private:
  std::shared_ptr<const Content> content_;
  RunSettings settings_;
  std::function<void(World&)> observer_;
};

}  // namespace ft::scenario
