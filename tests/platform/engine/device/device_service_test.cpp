/*
 * Checks the service through which a world reports and overrides facts about the device, and
 * through which it hands addresses and shared text to the outside. Each test gets the service from
 * a fresh World, so settings and records start at their defaults. Outgoing requests are recorded
 * first and act on the system only after a switch is turned on, which lets the tests inspect them
 * without starting a program. Memory size and address schemes are also checked through free
 * functions that need no world.
 */
#include "platform/engine/device/device_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/core/world.h"

namespace ft {
namespace {

TEST(DeviceService, DefaultsAndSettings) {
  World w;
  auto& device = w.service<DeviceService>();
  EXPECT_EQ(device.reachability(), NetworkReachability::ViaLocalAreaNetwork);
  EXPECT_GT(device.memorySizeMB(), 0);
  // Until setMemorySizeMB overrides it, the size is that of the real machine, so the test compares
  // with the function and not with a fixed number.
  EXPECT_EQ(device.memorySizeMB(), machineMemoryMB());
  EXPECT_EQ(device.screenSleepTimeout(), DeviceService::kSystemSleepSetting);

  device.setReachability(NetworkReachability::NotReachable);
  device.setMemorySizeMB(4096);
  device.setScreenSleepTimeout(DeviceService::kNeverSleep);
  EXPECT_EQ(device.reachability(), NetworkReachability::NotReachable);
  EXPECT_EQ(device.memorySizeMB(), 4096);
  EXPECT_EQ(device.screenSleepTimeout(), -1);
}

TEST(DeviceService, MachineMemoryIsWhatTheKernelReportsAsMemTotal) {
  std::ifstream in("/proc/meminfo");
  std::string line;
  long long kb = 0;
  // rfind with position 0 tests only for a prefix. substr(9) skips the nine characters of
  // "MemTotal:", and the extraction passes over the spaces and stops before the unit.
  while (std::getline(in, line))
    if (line.rfind("MemTotal:", 0) == 0) std::istringstream(line.substr(9)) >> kb;
  if (kb <= 0) GTEST_SKIP() << "no /proc/meminfo here";
  // Whole division rounds down: 16384000 kB gives 16000 MB.
  EXPECT_EQ(machineMemoryMB(), static_cast<int>(kb / 1024));
}

TEST(DeviceService, SkyFloats) {
  World w;
  auto& device = w.service<DeviceService>();
  // A name that was never set reads as zero. Setting it again replaces the value, hence two
  // entries after three calls.
  EXPECT_EQ(device.skyFloat("_Rotation"), 0.0f);
  device.setSkyFloat("_Rotation", 12.5f);
  device.setSkyFloat("_Rotation", 13.0f);
  device.setSkyFloat("_Exposure", 1.2f);
  EXPECT_EQ(device.skyFloat("_Rotation"), 13.0f);
  EXPECT_EQ(device.skyFloats().size(), 2u);
}

TEST(DeviceService, OpenURLIsRecordedAndNeverSpawnsUnlessSwitchedOn) {
  World w;
  auto& device = w.service<DeviceService>();
  EXPECT_FALSE(device.systemOpener());
  device.openURL("market://details?id=com.example.game");
  device.openURL("--help");
  w.step(1 / 60.f);
  EXPECT_EQ(device.openedURLs(),
            (std::vector<std::string>{"market://details?id=com.example.game", "--help"}));
  EXPECT_EQ(device.spawnedOpeners(), 0);
  EXPECT_TRUE(w.log().lines().empty());
}

TEST(DeviceService, AddressesWithoutASchemeNeverReachTheOpener) {
  World w;
  auto& device = w.service<DeviceService>();
  device.setSystemOpener(true);
  // Only refusals here: each is recorded and logged, nothing is started.
  for (const char* bad :
       {"", "--help", "-x https://a", "/etc/passwd", "ftp", "1http://a", "http:", "a b:c"})
    device.openURL(bad);
  // The refused forms include an empty text, a leading dash or digit, a scheme with nothing after
  // the colon and a space before the colon. A refusal still adds to openedURLs and logs one line,
  // so both counts are 8.
  EXPECT_EQ(device.spawnedOpeners(), 0);
  EXPECT_EQ(device.openedURLs().size(), 8u);
  EXPECT_EQ(w.log().lines().size(), 8u);
}

TEST(DeviceService, UrlSchemes) {
  EXPECT_TRUE(hasUrlScheme("https://example.com"));
  EXPECT_TRUE(hasUrlScheme("market://details?id=x"));
  EXPECT_TRUE(hasUrlScheme("itms-apps://x"));
  // A scheme does not need two slashes; a colon with something after it is enough here.
  EXPECT_TRUE(hasUrlScheme("mailto:a@b.c"));
  EXPECT_FALSE(hasUrlScheme("-https://x"));
  EXPECT_FALSE(hasUrlScheme("example.com/path"));
}

TEST(DeviceService, SharesAreRecorded) {
  World w;
  auto& device = w.service<DeviceService>();
  testing::internal::CaptureStdout();
  device.share("Fireteam", "Play with me: https://example.com");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(device.shares().size(), 1u);
  EXPECT_EQ(device.shares()[0].subject, "Fireteam");
  EXPECT_EQ(device.shares()[0].text, "Play with me: https://example.com");

  device.setPrintShares(true);
  testing::internal::CaptureStdout();
  device.share("S", "T; $(rm -rf /)");
  // With printing on, the text comes out exactly as given; shell characters in it are not
  // expanded.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Share: S\nT; $(rm -rf /)\n");
}

}  // namespace
}  // namespace ft
