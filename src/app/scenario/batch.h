#pragma once
// Runs many scenario files for `fireteam run`: folders are searched for *.scn (recursively,
// in name order), -k keeps the files whose path contains a pattern, -j runs files in parallel
// child processes (each file in a world of its own, as the game's class-wide instances are
// one per process). Prints each file's report in the order given, then the summary, and
// writes the JUnit and JSON reports. Exit status: 2 if any error, else 1 if any failed, else 0.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/scenario/runner.h"

namespace ft::scenario {

struct BatchOptions {
  std::vector<std::string> paths;  // files and folders
  std::string pattern;             // -k: keep paths containing it; empty keeps all
  int jobs = 1;
  bool trace = false;
  bool log = false;
  std::string junitFile;  // empty: none
  std::string jsonFile;   // empty: none; "-": stdout (the text report then goes to stderr)
};

// The scenario files that paths name, folders expanded; a path that is neither a file nor a
// folder is kept, so that running it reports it as an error.
std::vector<std::string> scenarioFiles(const std::vector<std::string>& paths,
                                       const std::string& pattern);

class Batch {
 public:
  Batch(std::shared_ptr<const Content> content, BatchOptions options);
  // Runs every file; out takes the text report. Returns the exit status.
  int run(std::ostream& out, std::ostream& err);
  const std::vector<FileResult>& results() const { return results_; }

 private:
  FileResult runInProcess(const std::string& file, std::ostream& out) const;
  void runInChildren(const std::vector<std::string>& files, std::ostream& out);
  void print(const FileResult& r, std::ostream& out) const;

  std::shared_ptr<const Content> content_;
  BatchOptions options_;
  std::vector<FileResult> results_;
};

}  // namespace ft::scenario
