/*
 * Holds the device values the game reads and records what it asks of the system. Addresses and
 * shares are always added to their lists; the switches decide only whether they also go further,
 * to xdg-open or to stdout. Each opener started is a child process whose pid is kept until
 * endFrame() or the destructor finds it has exited. Memory size is measured once, at construction,
 * and can be overridden afterwards.
 */
#include "platform/engine/device/device_service.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/field_traits.h"

extern char** environ;

namespace ft {

namespace {
// Runs during static initialisation. The names must stay in the order of the enumerators.
const bool reachabilityNames = [] {
  registerEnum<NetworkReachability>({"NotReachable", "ViaCarrierData", "ViaLocalAreaNetwork"});
  return true;
}();

int clampToInt(long long mb) {
  if (mb <= 0) return 0;
  return mb > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                              : static_cast<int>(mb);
}
}  // namespace

// With 4194304 pages of 4096 bytes the result is 16384 MB. The product is taken in long long, and
// the file is read only when sysconf gives no usable answer.
int machineMemoryMB() {
  // The kernel's count of physical pages (what /proc/meminfo reports as MemTotal), from one
  // system call: reading /proc/meminfo costs tens of microseconds, and the first use of the
  // device service can fall inside a frame of play.
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0)
    return clampToInt(static_cast<long long>(pages) * pageSize / (1024 * 1024));
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemTotal:", 0) != 0) continue;
    // Skips the 9 characters of "MemTotal:"; the number after it is in kB, so 16384000 gives 16000
    // MB.
    std::istringstream fields(line.substr(9));
    long long kb = 0;
    if (fields >> kb && kb > 0) return clampToInt(kb / 1024);
    break;
  }
  return 0;
}

// The first character must be a letter, which rules out anything starting with a dash that
// xdg-open could take for an option. "market:x" passes; "market:" fails because nothing follows
// the colon, and "a/b:c" fails at the slash.
bool hasUrlScheme(std::string_view a) {
  if (a.empty() || !std::isalpha(static_cast<unsigned char>(a[0]))) return false;
  for (size_t i = 1; i < a.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(a[i]);
    if (c == ':') return i + 1 < a.size();
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

DeviceService::DeviceService(World& world)
    : WorldService(world), memorySizeMB_(machineMemoryMB()) {}

DeviceService::~DeviceService() { reapOpeners(); }

float DeviceService::skyFloat(std::string_view name) const {
  auto it = skyFloats_.find(name);
  return it == skyFloats_.end() ? 0.0f : it->second;
}

void DeviceService::setSkyFloat(std::string_view name, float value) {
  auto it = skyFloats_.find(name);
  if (it == skyFloats_.end())
    skyFloats_.emplace(std::string(name), value);
  else
    it->second = value;
}

// The address is recorded before any check, so openedURLs() also lists those that were not opened.
void DeviceService::openURL(std::string address) {
  openedURLs_.push_back(address);
  if (!systemOpener_) return;
  if (!hasUrlScheme(address)) {
    world().log().error("openURL: '" + address + "' is not an address with a scheme; not opened");
    return;
  }
  spawnOpener(address);
}

// The arguments go straight to the program without a shell, so special characters in the address
// have no effect. The local strings provide the writable buffers argv needs.
void DeviceService::spawnOpener(const std::string& address) {
  std::string program = "xdg-open";
  std::string arg = address;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself rather than setting errno.
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    world().log().error("openURL: xdg-open could not be started (error " + std::to_string(rc) +
                        ")");
    return;
  }
  ++spawned_;
  openerPids_.push_back(pid);
}

// Openers exit on their own once the browser has the address; collect those that did, so
// they do not linger as zombies. Never waits.
void DeviceService::reapOpeners() {
  std::erase_if(openerPids_, [](int pid) {
    int status = 0;
    // 0 means the child is still running, so its pid stays. A pid means it was collected, and -1
    // that there is nothing to wait for; both drop the entry.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

void DeviceService::share(std::string subject, std::string text) {
  if (printShares_) {
    std::fputs(("Share: " + subject + "\n" + text + "\n").c_str(), stdout);
    std::fflush(stdout);
  }
  shares_.push_back({std::move(subject), std::move(text)});
}

void DeviceService::endFrame() {
  if (!openerPids_.empty()) reapOpeners();
}

}  // namespace ft
