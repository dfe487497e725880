/*
 * Opens the content and, on request, the preferences store, turning the faults of either into a
 * failed Result. Content comes first, so a fault there leaves the store unopened.
 */
#include "app/game_setup.h"

#include "platform/engine/content/content.h"
#include "platform/engine/prefs/preferences.h"

namespace ft::app {

Result<GameSetup> openGame(const std::string& contentDir, const std::string& prefsPath,
                           bool openStore) {
  GameSetup setup;
  setup.prefsFile =
      prefsPath.empty() ? Preferences::defaultPath() : std::filesystem::path(prefsPath);
  try {
    setup.content = Content::loadAndValidate(contentDir);
    if (openStore) setup.prefs = Preferences::open(setup.prefsFile);
  } catch (const ContentError& e) {
    return fail(e.what());
  } catch (const PreferencesError& e) {
    return fail(std::string(e.what()) + storeLeftAdvice(setup.prefsFile));
  }
  return setup;
}

std::string storeLeftAdvice(const std::filesystem::path& store) {
  std::error_code ec;
  // The error code keeps this from throwing: a path that cannot be examined counts as no regular
  // file and gets the short message.
  if (!std::filesystem::is_regular_file(store, ec)) return "\nIt was left as it is.";
  return "\nThe store was left as it is. `fireteam prefs --prefs " + store.string() +
         " set-aside` keeps it under a new name so that the next run starts fresh.";
}

}  // namespace ft::app
