/*
 * Vets a font in stages, cheapest first: file type and size, a full read, then a trial atlas build
 * in a forked child. The child's exit status or fatal signal carries the verdict, which checkFont
 * turns into a message.
 */
#include "app/window/font_check.h"

#include <fcntl.h>
#include <imgui.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#ifndef FIRETEAM_FONT_FILE
#define FIRETEAM_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace ft::window {

const char* defaultFontFile() { return FIRETEAM_FONT_FILE; }

namespace {

constexpr auto kTrialTime = std::chrono::seconds(10);
constexpr int kRefused = 3;  // the child's status when the loader declined the font

// In the child: build an atlas as the window does (its size, its glyph ranges), say nothing.
[[noreturn]] void tryFont(std::vector<unsigned char>& data) {
  // Hides what a failed assertion would print. If /dev/null cannot be opened, the trial goes on
  // with stderr as it was.
  if (int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDERR_FILENO);
  ImFontAtlas atlas;
  ImFontConfig config;
  // The bytes belong to the vector; an owning atlas would free them itself.
  config.FontDataOwnedByAtlas = false;
  const bool ok = atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), 40.0f,
                                             &config) != nullptr &&
                  atlas.Build();
  // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
  // otherwise run or be flushed a second time.
  _exit(ok ? 0 : kRefused);
}

}  // namespace

Status checkFont(const std::string& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return fail(file + ": no such font file");
  const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
  if (ec || bytes == 0) return fail(file + ": the font file is empty or cannot be read");
  // The cap also keeps the cast of the data size to int in tryFont within range: at most
  // 67,108,864 bytes.
  if (bytes > kMaxFontFileBytes) {
    return fail(file + ": the font file is larger than " +
                std::to_string(kMaxFontFileBytes >> 20) + " MiB");
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> data{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return fail(file + ": the font file cannot be read");
  // Catches a file that grew or shrank after file_size was asked, so the size limit holds for the
  // bytes really loaded.
  if (data.size() != bytes) return fail(file + ": the font file changed while it was read");

  const pid_t child = fork();
  if (child < 0) return fail(file + ": cannot try the font (fork failed)");
  if (child == 0) tryFont(data);
  const auto deadline = std::chrono::steady_clock::now() + kTrialTime;
  int status = 0;
  pid_t done = 0;
  // With WNOHANG, waitpid gives 0 while the child runs, its pid once it has ended and -1 on an
  // error; only 0 keeps the loop going, until the deadline.
  while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (done == 0) {
    kill(child, SIGKILL);
    // Blocks only until the kill takes effect, and reaps the child so that no zombie stays behind.
    waitpid(child, &status, 0);
    return fail(file + ": not a usable TrueType font (loading it did not end within 10 s)");
  }
  if (done < 0) return fail(file + ": cannot try the font (waiting for the trial failed)");
  // Exit status 0 is the only success. A failed assertion ends in SIGABRT and is named below;
  // kRefused falls through to the plain message.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFSIGNALED(status)) {
    return fail(file + ": not a usable TrueType font (loading it was stopped: " +
                strsignal(WTERMSIG(status)) + ")");
  }
  return fail(file + ": not a usable TrueType font");
}

}  // namespace ft::window
