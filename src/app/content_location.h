#pragma once
// Where the fireteam command finds its content when --content is not given: the directory in
// FIRETEAM_CONTENT, else a directory found relative to the executable itself, so that a build
// tree and an installed copy both work and nothing depends on where the sources were.

#include <filesystem>

namespace ft::app {

// FIRETEAM_CONTENT when set and not empty; else the first existing of
// <exe dir>/content (the build tree) and <exe dir>/../share/fireteam/content (installed);
// else "content" in the working directory (which then fails with a clear message).
std::filesystem::path defaultContentDir();

}  // namespace ft::app
