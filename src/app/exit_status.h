#pragma once
// The one exit-code rule of every fireteam subcommand, and the helpers that print an error
// and give its code. 0: done, all checks held; 1: the thing checked failed (a scenario, a
// content check, a missing key); 2: usage or input error (bad flag or value, unreadable file).

#include <string>
#include <string_view>
#include <vector>

namespace ft::app {

enum ExitStatus : int {
  kExitOk = 0,
  kExitFailed = 1,
  kExitUsage = 2,
};

// Prints "fireteam COMMAND: message" (or "fireteam: message" for an empty command) on
// stderr and returns status, so that a subcommand can `return report(...)`.
int report(ExitStatus status, std::string_view command, std::string_view message);

// The candidate closest to name by edit distance, when close enough to be a likely typo;
// empty otherwise. Used for "did you mean" hints.
std::string closestName(std::string_view name, const std::vector<std::string>& candidates);

// " (did you mean \"X\"?)" when a candidate is close, else "".
std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace ft::app
