#pragma once
// What the fuzz targets share: a scratch directory of their own for the process, and silenced
// standard streams, so that a target's normal error output does not drown libFuzzer's.

#include <filesystem>
#include <string_view>

namespace ft::fuzz {

// A directory made once per process under the temp directory, removed at exit.
const std::filesystem::path& scratchDir();

// Replaces the file's content with `bytes`.
void writeFile(const std::filesystem::path& file, std::string_view bytes);

// Points std::cout and std::cerr at a sink for the life of the process.
void silenceStreams();

}  // namespace ft::fuzz
