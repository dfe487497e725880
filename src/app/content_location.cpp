/*
 * Picks the content directory from the environment, the running binary's location or a fixed
 * relative name, in that order.
 */
#include "app/content_location.h"

#include <cstdlib>
#include <system_error>

namespace ft::app {

namespace fs = std::filesystem;

fs::path defaultContentDir() {
  // Taken as it stands: build.json is looked for only in the candidates below.
  if (const char* env = std::getenv("FIRETEAM_CONTENT"); env && *env) return env;
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path dir = exe.parent_path();
    for (const fs::path& candidate :
         {dir / "content", dir.parent_path() / "share" / "fireteam" / "content"}) {
      if (fs::is_regular_file(candidate / "build.json", error)) return candidate;
    }
  }
  return "content";
}

}  // namespace ft::app
