// Hostile stored values: every key the game reads set to 0, -1, 2, the int32 minimum and
// maximum, and every float key to NaN and the infinities, in every pairing. The game must play
// its level from the splash to its end each time and exit with one of its own answers, never a
// signal or a sanitizer report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>

#include "platform/engine/prefs/preferences.h"

namespace ft {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HostileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fireteam-hostile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Exit status of `fireteam play` on `store` (128 + signal when killed); output in out_.
  int play(const fs::path& store) {
    const char* bin = std::getenv("FIRETEAM_BIN");
    EXPECT_NE(bin, nullptr);
    const std::string command = std::string(bin) + " play --quiet --levels 1 --max-minutes 3 " +
                                "--prefs " + store.string() + " >" + (dir_ / "out").string() +
                                " 2>&1";
    const int raw = std::system(command.c_str());
    out_ = readAll(dir_ / "out");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }

  fs::path dir_;
  std::string out_;
};

TEST_F(HostileStoreTest, EveryKeyAtEveryHostileValueStillPlaysALevel) {
  // The keys a played level leaves in the store, and those only read, by name.
  const fs::path fresh = dir_ / "fresh.db";
  ASSERT_EQ(play(fresh), 0) << out_;
  std::set<std::string> intKeys, floatKeys;
  for (const auto& e : Preferences::open(fresh)->entries())
    (e.type == PreferenceEntry::Type::Int ? intKeys : floatKeys).insert(e.key);
  for (const char* key : {"CurrentGame", "CurrentMap", "RestartLevel", "HighScore", "grenade_ammo",
                          "medkits", "AutoAim", "AutoAssist", "sound", "FirstTime", "CurrentCar",
                          "DailyReward.Day", "DailyReward.LastClaimDate"})
    intKeys.insert(key);
  for (const char* type : {"N", "T"}) {
    for (int map = 1; map <= 3; ++map) {
      intKeys.insert(std::string(type) + "CurrentLevelM" + std::to_string(map));
      intKeys.insert(std::string(type) + "LockLevelsM" + std::to_string(map));
    }
  }
  for (int i = 0; i < 16; ++i) intKeys.insert("UnlockR" + std::to_string(i));
  floatKeys.insert("Sensitivity");
  for (const std::string& key : floatKeys) intKeys.erase(key);

  constexpr float kInf = std::numeric_limits<float>::infinity();
  const int32_t ints[] = {0, -1, 2, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()};
  const float floats[] = {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf};
  int tried = 0;
  for (int32_t i : ints) {
    for (float f : floats) {
      SCOPED_TRACE(testing::Message() << "ints " << i << ", floats " << f);
      const fs::path store = dir_ / ("hostile-" + std::to_string(tried++) + ".db");
      {
        auto prefs = Preferences::open(store);
        for (const std::string& key : intKeys) prefs->setInt(key, i);
        for (const std::string& key : floatKeys) prefs->setFloat(key, f);
      }
      const int status = play(store);
      EXPECT_TRUE(status == 0 || status == 1) << "exit " << status << "\n" << out_;
      EXPECT_THAT(out_, ::testing::HasSubstr("played 1 level(s)"));
    }
  }
  EXPECT_EQ(tried, 15);
}

}  // namespace
}  // namespace ft
