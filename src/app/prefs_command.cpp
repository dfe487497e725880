/*
 * Lists, reads and writes saved preferences, and can set a whole store aside. prefsCommand first
 * settles what can be refused without opening the store: the action's name, the argument count,
 * whether the file exists and whether the user may reach it. Only then does it set the store aside
 * or open it, and a write is committed before success is returned. PreferencesError is caught
 * inside and becomes a report with an exit code.
 */
#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "app/commands.h"
#include "app/exit_status.h"
#include "app/game_setup.h"
#include "app/number_text.h"
#include "platform/engine/prefs/preferences.h"

namespace ft::app {

namespace {

namespace fs = std::filesystem;

// With no action given, list runs. args holds the words after the action, and how many are right
// depends on that action.
struct PrefsOptions {
  std::string prefsPath;
  std::string action = "list";
  std::vector<std::string> args;
  bool force = false;
};

constexpr const char* kCommand = "prefs";

// A permission fault is named as one: the store is fine, the user cannot reach it. Checked
// before opening, because SQLite only says "unable to open database file". Root passes
// every check, as it passes the kernel's.
std::optional<std::string> permissionProblem(const fs::path& file, bool writing) {
  std::error_code error;
  auto denied = [](const fs::path& p, const char* what) {
    return fmt::format("permission denied: cannot {} '{}' ({})", what, p.string(),
                       std::strerror(EACCES));
  };
  if (fs::exists(file, error)) {
    // Only EACCES counts as a permission fault. A failure for another reason, such as a read-only
    // file system, is left for the open to report.
    if (::access(file.c_str(), R_OK) != 0 && errno == EACCES) return denied(file, "read");
    // Write access is asked for even when the action only reads.
    if (::access(file.c_str(), W_OK) != 0 && errno == EACCES) return denied(file, "write");
  }
  if (!writing) return std::nullopt;
  // The store keeps a log beside itself, and a new store needs its folders made.
  fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // Climbs to the nearest folder that exists, since that is where the missing ones would be made.
  // For /a/b/c/store with only /a present, it ends at /a. At the root a path is its own parent,
  // which the last condition uses to stop.
  while (!dir.empty() && !fs::exists(dir, error) && dir.has_parent_path() &&
         dir != dir.parent_path())
    dir = dir.parent_path();
  // Making a file in a folder takes both write and search permission on it.
  if (fs::exists(dir, error) && ::access(dir.c_str(), W_OK | X_OK) != 0 && errno == EACCES)
    return denied(dir, "write in");
  return std::nullopt;
}

// The line is key, type, value. prefsCommand relies on the key and one space coming first when it
// cuts them off for a message.
std::string showEntry(const PreferenceEntry& e) {
  if (e.type == PreferenceEntry::Type::Int) return fmt::format("{} int {}", e.key, e.intValue);
  return fmt::format("{} float {:g}", e.key, e.floatValue);
}

int wrongCount(const PrefsOptions& o, size_t n) {
  return report(kExitUsage, kCommand,
                fmt::format("{}: expected {} argument{}, got {}", o.action, n, n == 1 ? "" : "s",
                            o.args.size()));
}

// The pointer leads into the given vector, so it is valid only while that vector lives unchanged;
// null means the key is absent.
const PreferenceEntry* findEntry(const std::vector<PreferenceEntry>& entries,
                                 const std::string& key) {
  for (auto& e : entries)
    if (e.key == key) return &e;
  return nullptr;
}

int prefsCommand(const PrefsOptions& o) {
  fs::path file;
  // Finding the default path can throw too, and this happens before the main try block, so it has
  // a handler of its own.
  try {
    file = o.prefsPath.empty() ? Preferences::defaultPath() : fs::path(o.prefsPath);
  } catch (const PreferencesError& e) {
    return report(kExitUsage, kCommand, e.what());
  }
  static const std::vector<std::string> kActions = {"list", "get", "set-int", "set-float",
                                                    "set-aside"};
  if (std::find(kActions.begin(), kActions.end(), o.action) == kActions.end()) {
    return report(kExitUsage, kCommand,
                  fmt::format("unknown action '{}'{} (list, get, set-int, set-float, set-aside)",
                              o.action, didYouMean(o.action, kActions)));
  }
  const bool reading = o.action == "list" || o.action == "get";
  // get takes a key, the two setters a key and a value, list nothing. "set-aside" also starts with
  // "set-" and gets 2 here, so the check below treats it apart and wants 0.
  const size_t wanted = o.action == "get" ? 1 : o.action.starts_with("set-") ? 2 : 0;
  if (o.action == "set-aside" ? !o.args.empty() : o.args.size() != wanted)
    return wrongCount(o, o.action == "set-aside" ? 0 : wanted);

  std::error_code error;
  const bool exists = fs::exists(file, error);
  if (o.action == "set-aside") {
    if (!exists) return report(kExitUsage, kCommand, file.string() + ": no such store");
    // Asked before anything is moved, so a store in use stays where it is.
    if (Preferences::inUse(file)) {
      return report(kExitUsage, kCommand,
                    file.string() +
                        " is open in a running game; stop it first, then set the "
                        "store aside");
    }
  }
  // A read-only action never creates the store, nor its folders.
  if (reading && !exists) {
    // For list a missing store is just an empty result and exits with success; for get the key
    // asked for is absent, which is a failure.
    if (o.action == "list") {
      std::cerr << "fireteam prefs: no store at " << file.string() << " yet (nothing saved)\n";
      return kExitOk;
    }
    return report(kExitFailed, kCommand,
                  fmt::format("get: '{}' is not set (no store at {})", o.args[0], file.string()));
  }
  // Reading an existing store checks its folder as well, not just the file.
  if (auto problem = permissionProblem(file, !reading || exists))
    return report(kExitUsage, kCommand, *problem);

  try {
    // Handled before Preferences::open is called, so a store that fails to open does not block
    // this action.
    if (o.action == "set-aside") {
      const fs::path kept = Preferences::setAside(file);
      std::cout << "kept the old store as " << kept.string() << "\n";
      return kExitOk;
    }
    auto prefs = Preferences::open(file);
    // A running game holds the write lock only while it commits a frame.
    prefs->setBusyTimeout(std::chrono::seconds(5));
    // Read once, after the timeout is set; both the listing and the key lookup use this copy.
    const std::vector<PreferenceEntry> entries = prefs->entries();
    for (auto& p : prefs->loadProblems()) std::cerr << "warning: " << p << "\n";
    if (o.action == "list") {
      for (auto& e : entries) std::cout << showEntry(e) << "\n";
      return kExitOk;
    }
    const std::string& key = o.args[0];
    const PreferenceEntry* entry = findEntry(entries, key);
    if (o.action == "get") {
      if (!entry)
        return report(kExitFailed, kCommand,
                      fmt::format("get: no key '{}' in {}", key, file.string()));
      std::cout << showEntry(*entry) << "\n";
      return kExitOk;
    }
    const bool toInt = o.action == "set-int";
    const auto wantType = toInt ? PreferenceEntry::Type::Int : PreferenceEntry::Type::Float;
    // A key that does not exist yet has no type to protect, so it passes without --force.
    if (entry && entry->type != wantType && !o.force) {
      // With key "coins" holding 5, showEntry gives "coins int 5" and the cut leaves "int 5".
      return report(kExitUsage, kCommand,
                    fmt::format("{}: '{}' holds {}; {} would change its type (--force to do so)",
                                o.action, key, showEntry(*entry).substr(key.size() + 1), o.action));
    }
    const std::string& text = o.args[1];
    if (toInt) {
      // The bounds passed here make the later cast to int32_t lossless.
      auto v = parseWhole(text, INT32_MIN, INT32_MAX);
      if (!v)
        return report(kExitUsage, kCommand,
                      fmt::format("set-int: '{}' is not a 32-bit whole number", text));
      prefs->setInt(key, static_cast<int32_t>(*v));
    } else {
      auto v = parseFloat32(text);
      if (!v)
        return report(kExitUsage, kCommand,
                      fmt::format("set-float: '{}' is not a number a float can hold", text));
      prefs->setFloat(key, *v);
    }
    if (!prefs->tryCommit()) {
      // Most often another program kept the write lock past the 5 s wait: the file is sound.
      const std::string failure = prefs->commitFailure()->message;
      // The cause is recognised by the wording of the message; the hint about another program is
      // added only when it contains "locked".
      const bool locked = failure.find("locked") != std::string::npos;
      // The message was copied into failure beforehand, so it does not depend on what this call
      // clears.
      prefs->discardPending();
      return report(kExitUsage, kCommand,
                    failure + (locked ? " (another program holds its write lock)" : "") + "; " +
                        key + " was not changed");
    }
    return kExitOk;
  } catch (const PreferencesError& e) {
    // A store that cannot be set aside is not told to be set aside.
    return report(kExitUsage, kCommand,
                  std::string(e.what()) + (o.action == "set-aside" ? "" : storeLeftAdvice(file)));
  }
}

}  // namespace

// The common options go unused, as this command loads no game content. The callback shares
// ownership of the options, which CLI11 fills in after this function returns.
Subcommand addPrefsCommand(CLI::App& cli, const CommonOptions&) {
  auto options = std::make_shared<PrefsOptions>();
  auto* cmd = cli.add_subcommand(
      "prefs",
      "Show or change the saved preferences. list: every key; get KEY: one key (exit 1 when "
      "absent); set-int KEY V / set-float KEY V: write one; set-aside: keep a damaged store "
      "under a new name. list and get never create a store.");
  cmd->add_option("--prefs", options->prefsPath,
                  "Preferences store file (default: the user's data directory)");
  cmd->add_flag("--force", options->force, "Let set-int / set-float change the type of a key");
  cmd->add_option("action", options->action, "list | get | set-int | set-float | set-aside")
      ->capture_default_str();
  // Any number of words is taken here; prefsCommand checks the count against the action.
  cmd->add_option("args", options->args, "Arguments of the action");
  return {cmd, [options] { return prefsCommand(*options); }};
}

}  // namespace ft::app
