/*
 * Gives the fuzz targets a per-process scratch directory, whole-file writes and muted output
 * streams. The directory is made on the first scratchDir call, and later calls return the same
 * path.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace ft::fuzz {

const std::filesystem::path& scratchDir() {
  static const std::filesystem::path dir = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "fireteam-fuzz-XXXXXX").string();
    // mkdtemp writes the generated name into the buffer it is given, so `pattern` holds the real
    // path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(scratchDir()); });
    return std::filesystem::path(pattern);
  }();
  return dir;
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void silenceStreams() {
  static std::ostringstream sink;
  // Static because the streams keep pointing at this buffer after the function returns.
  static struct Discard : std::streambuf {
    int overflow(int c) override { return c; }
  } discard;
  std::cout.rdbuf(&discard);
  std::cerr.rdbuf(&discard);
}

}  // namespace ft::fuzz
