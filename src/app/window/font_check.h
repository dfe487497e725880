#pragma once
// The window's font file (the system's, or one given on the command line), tried before the
// window uses it. Dear ImGui's font loader (stb_truetype underneath) asserts on data it does
// not take and reads a damaged font's tables without bounds, so the trial load runs in a child
// process: a font that stops it, by an assertion, a fault or taking too long, is refused with a
// message instead of taking the game down with it.

#include <cstdint>
#include <string>

#include "platform/engine/core/result.h"

namespace ft::window {

// Larger font files are refused unread (a font with every script is a few tens of MiB).
inline constexpr std::uintmax_t kMaxFontFileBytes = 64u << 20;

// The system font the window uses without --font (the build's FIRETEAM_FONT_FILE).
const char* defaultFontFile();

// Fails, naming the file and what is wrong, when it is missing, not a regular file, empty or
// too large, or when Dear ImGui cannot build its glyph atlas from it.
Status checkFont(const std::string& file);

}  // namespace ft::window
