/*
 * Registers the run subcommand and, when it is chosen, loads the content and hands it with the
 * parsed options to a scenario batch. The batch's return value becomes the exit code, while
 * content that fails to load ends the command before any batch is made.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "app/commands.h"
#include "app/exit_status.h"
#include "app/option_checks.h"
#include "app/scenario/batch.h"
#include "platform/engine/content/content.h"

namespace ft::app {

namespace {

// CLI11 writes straight into both parts, so the batch options reach scenario::Batch without being
// copied field by field.
struct RunOptions {
  CommonOptions common;
  scenario::BatchOptions batch;
};

// Content is loaded once, before the batch is built, so a bad content folder gives one usage
// error.
int runCommand(const RunOptions& options) {
  std::shared_ptr<const Content> content;
  try {
    content = Content::loadAndValidate(options.common.contentDir);
  } catch (const ContentError& e) {
    return report(kExitUsage, "run", e.what());
  }
  scenario::Batch batch(content, options.batch);
  // With the JSON report on stdout, the text report moves to stderr.
  std::ostream& out = options.batch.jsonFile == "-" ? std::cerr : std::cout;
  // Errors go to stderr in either case, so stdout keeps to a single report.
  return batch.run(out, std::cerr);
}

}  // namespace

Subcommand addRunCommand(CLI::App& cli, const CommonOptions& defaults) {
  auto options = std::make_shared<RunOptions>();
  // The defaults must be copied in before addContentOption binds to the contentDir field.
  options->common = defaults;
  scenario::BatchOptions& b = options->batch;
  auto* cmd = cli.add_subcommand(
      "run",
      "Run scenario files (scripted playtests); a folder runs its *.scn files, recursively. "
      "Exit 0 all passed, 1 some failed, 2 an error (a file could not be read or parsed, or a "
      "usage error)");
  addContentOption(*cmd, options->common.contentDir);
  cmd->add_option("paths", b.paths, "Scenario files (.scn) and folders")->required();
  cmd->add_option("-j,--jobs", b.jobs, "Files to run at once, each in a process of its own")
      ->check(wholeNumberIn(1, 256))
      ->option_text("N")
      ->capture_default_str();
  cmd->add_option("-k,--filter", b.pattern, "Run only the files whose path contains PATTERN")
      ->option_text("PATTERN");
  cmd->add_flag("--log", b.log,
                "Show the engine log of each run, each line with its frame and game time");
  cmd->add_flag("--trace", b.trace, "Show each command as it runs, with its frame and game time");
  cmd->add_option("--junit", b.junitFile, "Write a JUnit XML report to FILE")->option_text("FILE");
  cmd->add_option("--json", b.jsonFile, "Write a JSON report to FILE (- for stdout)")
      ->option_text("FILE");
  // The callback's shared pointer keeps the fields bound above alive until parsing and the run are
  // done.
  return {cmd, [options] { return runCommand(*options); }};
}

}  // namespace ft::app
