// Analytics events in memory and as JSON lines in a file.
#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/core/world.h"

namespace {

namespace fs = std::filesystem;

// Events are sent to the analytics service and then read back from its memory and from the file it
// writes. This helper parses the file line by line: a line that isn't complete JSON throws and
// fails the test, and a file that can't be opened gives an empty list. The file tests work in a
// temporary directory that the fixture removes before and after.
std::vector<nlohmann::json> readLines(const fs::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

class AnalyticsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests running side by side don't share a directory.
    dir = fs::temp_directory_path() /
          ("fireteam-analytics-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Files are appended to, so leftovers of an aborted run would add lines to the count.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST(Analytics, KeepsEveryEventInOrderAndCountsByName) {
  ft::World world;
  auto& analytics = world.service<ft::Analytics>();
  analytics.customEvent("M1E1L1P");
  analytics.customEvent("M1E1L1C");
  analytics.customEvent("M1E1L1P");
  EXPECT_EQ(analytics.events(), (std::vector<std::string>{"M1E1L1P", "M1E1L1C", "M1E1L1P"}));
  EXPECT_EQ(analytics.count("M1E1L1P"), 2u);
  EXPECT_EQ(analytics.count("M2E1L1P"), 0u);
  analytics.clear();
  EXPECT_TRUE(analytics.events().empty());
}

TEST_F(AnalyticsFile, WritesOneJsonLinePerEventAndAppendsToEarlierRuns) {
  // Neither directory exists yet; the service has to create both.
  const fs::path file = dir / "sub" / "events.jsonl";
  {
    ft::World world;
    world.createScene("GamePlay");
    // Three steps before the first event give it frame 3 and time 0.05, values that can't be
    // mistaken for defaults.
    world.stepFrames(3, 1.0f / 60.0f);
    auto& analytics = world.service<ft::Analytics>();
    analytics.setFile(file);
    analytics.customEvent("M2E3L4FH");
    // The quotes must be escaped in the file, or the line would not parse back to the same name.
    analytics.customEvent("with \"quotes\"");
  }
  {
    ft::World world;
    // A new world opens the same file; three lines at the end show that it kept the two already
    // there.
    world.service<ft::Analytics>().setFile(file);
    world.service<ft::Analytics>().customEvent("second run");
  }
  auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "M2E3L4FH");
  EXPECT_EQ(lines[0]["frame"], 3);
  EXPECT_NEAR(lines[0]["time"].get<double>(), 3.0 / 60.0, 1e-6);
  EXPECT_EQ(lines[0]["scene"], "GamePlay");
  EXPECT_EQ(lines[1]["event"], "with \"quotes\"");
  EXPECT_EQ(lines[2]["event"], "second run");
}

TEST_F(AnalyticsFile, StopsWritingWhenTheFileIsCleared) {
  const fs::path file = dir / "events.jsonl";
  ft::World world;
  auto& analytics = world.service<ft::Analytics>();
  analytics.setFile(file);
  analytics.customEvent("kept");
  // An empty path ends the writing to the file, while events are still kept in memory: one line
  // there, two events here.
  analytics.setFile({});
  analytics.customEvent("memory only");
  EXPECT_EQ(readLines(file).size(), 1u);
  EXPECT_EQ(analytics.events().size(), 2u);
}

TEST_F(AnalyticsFile, AFileThatCannotBeOpenedIsReportedAndEventsStayInMemory) {
  fs::create_directories(dir);
  ft::World world;
  auto& analytics = world.service<ft::Analytics>();
  // The directory was created above, so opening this path for writing must fail.
  analytics.setFile(dir);  // a directory, not a file
  analytics.customEvent("M1E1L1P");
  EXPECT_EQ(analytics.count("M1E1L1P"), 1u);
  ASSERT_FALSE(world.log().lines().empty());
  const auto& line = world.log().lines().back();
  EXPECT_EQ(line.level, ft::Log::Level::Error);
  // The message has to name the path, so that the log tells which file was refused.
  EXPECT_NE(line.text.find(dir.string()), std::string::npos) << line.text;
}

}  // namespace
