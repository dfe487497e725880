/*
 * Measures a level's memory by forking, executing this program again as a probe and reading the
 * peak from the usage wait4 returns for that child. setProgramPath has to come first; the child's
 * main then passes the soldier count to runProbe.
 */
#include "peak_memory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "level_harness.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"

namespace bench {

namespace {
std::string programPath;
}

void setProgramPath(const char* path) { programPath = path; }

long peakResidentKiB(int soldiers) {
  if (programPath.empty()) return -1;
  const std::string count = std::to_string(soldiers);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    execl(programPath.c_str(), programPath.c_str(), kProbeFlag, count.c_str(),
          static_cast<char*>(nullptr));
    // Reached only if execl failed. _exit skips the exit handlers and buffered output copied from
    // the parent, and the nonzero code becomes -1 there.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;  // KiB on Linux
}

int runProbe(int soldiers) {
  try {
    if (soldiers <= 0) {
      ft::World world(
          ft::WorldOptions{ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR), nullptr, 1});
      world.step(1.0f / 60.0f);
      return 0;
    }
    LevelHarness level(soldiers);
    for (int i = 0; i < 600; ++i) level.frame();
    return 0;
  } catch (const std::exception&) {
    return 1;
  }
}

}  // namespace bench
