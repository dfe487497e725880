#pragma once
// What a session of the game needs before its first frame, opened the same way for `play` and
// `window`: the validated content and the preferences store. A fault in either is an input
// error of the command, with the usual message; a damaged store is left exactly as it is.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/core/result.h"

namespace ft {
class Content;
class Preferences;
}  // namespace ft

namespace ft::app {

struct GameSetup {
  std::shared_ptr<const Content> content;
  std::unique_ptr<Preferences> prefs;  // null when the store was not asked for
  std::filesystem::path prefsFile;     // the store's path, asked for or not
};

// Loads and validates the content, then opens the store at prefsPath (the user's default store
// when empty) if openStore is set.
Result<GameSetup> openGame(const std::string& contentDir, const std::string& prefsPath,
                           bool openStore);

// Said after a store that could not be opened: it was left as it is, and for a store file,
// the command that keeps it under a new name. A folder, a device or a pipe given as the store
// is nothing to rename, so no such command is offered for it.
std::string storeLeftAdvice(const std::filesystem::path& store);

}  // namespace ft::app
