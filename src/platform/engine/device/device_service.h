#pragma once
// What the game asks of the device: network reachability, memory size, the screen sleep
// timeout, the sky material's float properties, opening an address in the browser or store,
// and the share sheet. Game code calls it in any phase; tests and the scenario runner set
// and read every value. Nothing reaches the system unless explicitly switched on.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/world_service.h"

namespace ft {

enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

class DeviceService : public WorldService {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSleepSetting = -2;

  struct Share {
    std::string subject;
    std::string text;
  };

  explicit DeviceService(World& world);
  ~DeviceService() override;

  NetworkReachability reachability() const { return reachability_; }
  void setReachability(NetworkReachability r) { reachability_ = r; }

  // Defaults to this machine's physical memory.
  int memorySizeMB() const { return memorySizeMB_; }
  void setMemorySizeMB(int mb) { memorySizeMB_ = mb; }

  // Seconds, or kNeverSleep / kSystemSleepSetting.
  int screenSleepTimeout() const { return sleepTimeout_; }
  void setScreenSleepTimeout(int t) { sleepTimeout_ = t; }

  // 0 for a property never set.
  float skyFloat(std::string_view name) const;
  void setSkyFloat(std::string_view name, float value);
  const std::map<std::string, float, std::less<>>& skyFloats() const { return skyFloats_; }

  // Recorded; handed to the system opener only when that is switched on and the address has
  // a scheme ("https:", "market:", ...).
  void openURL(std::string address);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  // A desktop build may switch this on to pass addresses to xdg-open (never through a shell).
  // Off by default, and in tests.
  void setSystemOpener(bool on) { systemOpener_ = on; }
  bool systemOpener() const { return systemOpener_; }
  // How many addresses went to the system opener.
  int spawnedOpeners() const { return spawned_; }

  // Recorded; written to stdout only while printing is on (off by default).
  void share(std::string subject, std::string text);
  const std::vector<Share>& shares() const { return shares_; }
  void setPrintShares(bool on) { printShares_ = on; }

  void endFrame() override;

 private:
  void spawnOpener(const std::string& address);
  void reapOpeners();

  NetworkReachability reachability_ = NetworkReachability::ViaLocalAreaNetwork;
  int memorySizeMB_ = 0;
  int sleepTimeout_ = kSystemSleepSetting;
  std::map<std::string, float, std::less<>> skyFloats_;
  std::vector<std::string> openedURLs_;
  std::vector<Share> shares_;
  bool systemOpener_ = false;
  bool printShares_ = false;
  int spawned_ = 0;
  std::vector<int> openerPids_;  // children not yet reaped
};

// This machine's physical memory in MB, from sysconf, else /proc/meminfo; 0 when unknown.
int machineMemoryMB();
// Whether `address` starts with a URL scheme and cannot be read as an option.
bool hasUrlScheme(std::string_view address);

}  // namespace ft
