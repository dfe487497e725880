/*
 * Checks that a Log keeps its lines in memory and copies them to stderr or a file only once told
 * to. Most tests log a few lines and then query lines() or count(). The console tests capture
 * stderr around the calls, and the file tests read the output back while the Log is still alive.
 * Setting or changing an output affects only later lines, so the order of the set and log calls is
 * what those tests depend on.
 */
#include "platform/engine/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace ft {
namespace {

// Opens the file separately from the Log, so it sees only text already flushed. A file that cannot
// be opened gives an empty string rather than an error.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LogFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs at the same time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("fireteam_log_test_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown, and its process id can come round again, so
    // clear any leftovers first.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

TEST(Log, KeepsLinesInOrderWithTheirLevel) {
  Log log;
  log.info("Load LEvel Normal");
  log.error("missing spawn point");
  log.info("One More Killed");
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].level, Log::Level::Info);
  EXPECT_EQ(log.lines()[0].text, "Load LEvel Normal");
  EXPECT_EQ(log.lines()[1].level, Log::Level::Error);
  EXPECT_EQ(log.lines()[1].text, "missing spawn point");
  EXPECT_EQ(log.lines()[2].text, "One More Killed");
}

// A run keeps every line; growing the log must never move the lines already kept (a copy
// of the whole log would land in whichever frame crosses the next size).
TEST(Log, KeptLinesStayWhereTheyAreAsTheLogGrows) {
  Log log;
  log.info("first");
  const Log::Line* first = &log.lines().front();
  // Watches the characters as well as the Line, since a string can be given a new buffer while its
  // Line stays put.
  const char* firstText = first->text.data();
  for (int i = 0; i < 5000; ++i) log.info("line " + std::to_string(i));
  EXPECT_EQ(&log.lines().front(), first);
  EXPECT_EQ(log.lines().front().text.data(), firstText);
  EXPECT_EQ(log.lines().front().text, "first");
  ASSERT_EQ(log.lines().size(), 5001u);
  // "first" holds index 0, so "line i" sits at i + 1: 4320 is found at 4321, and the total is
  // 5001.
  EXPECT_EQ(log.lines()[4321].text, "line 4320");
}

TEST(Log, CountMatchesWholeLinesAtEitherLevel) {
  Log log;
  log.info("One More Killed");
  log.error("One More Killed");
  log.info("One More Killed!");
  log.info("one more killed");
  log.info("");
  // Only the first two lines match: the level is ignored, but the extra "!" and the lower case
  // each rule a line out.
  EXPECT_EQ(log.count("One More Killed"), 2u);
  EXPECT_EQ(log.count("One More"), 0u);
  // An empty query matches just the one empty line; a substring search would have matched all
  // five.
  EXPECT_EQ(log.count(""), 1u);
  EXPECT_EQ(log.count("never logged"), 0u);
}

TEST(Log, ClearForgetsKeptLines) {
  Log log;
  log.info("a");
  log.clear();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(log.count("a"), 0u);
  log.info("b");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "b");
}

TEST(Log, FormatCharactersAreTakenLiterally) {
  Log log;
  log.info("{} {0} %s");
  EXPECT_EQ(log.count("{} {0} %s"), 1u);
}

TEST(Log, ConsoleIsSilentUntilAsked) {
  Log log;
  // Each capture has to be ended by GetCapturedStderr before another starts, as gtest allows one
  // stderr capture at a time.
  testing::internal::CaptureStderr();
  log.info("quiet info");
  log.error("quiet error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  log.setConsole(true);
  testing::internal::CaptureStderr();
  log.info("loud info");
  log.error("loud error");
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("loud info"), std::string::npos) << shown;
  EXPECT_NE(shown.find("loud error"), std::string::npos) << shown;
  // A missing text would give npos, the largest value, and could pass this comparison; the two
  // checks above rule that out.
  EXPECT_LT(shown.find("loud info"), shown.find("loud error"));

  log.setConsole(false);
  testing::internal::CaptureStderr();
  log.info("quiet again");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Log, ConsoleOutputIsPerLog) {
  Log loud;
  Log quiet;
  // Never written to: it is here so that a console switch shared between logs would let the quiet
  // one's line through.
  loud.setConsole(true);
  testing::internal::CaptureStderr();
  quiet.info("from the quiet log");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LogFileTest, FileGetsLinesFromWhenItIsSet) {
  const auto path = dir_ / "run.log";
  {
    // The inner scope closes this stream, so the old text is on disk before setFile opens the same
    // path and has to discard it.
    std::ofstream old(path);
    old << "left from an earlier run\n";
  }
  Log log;
  log.info("before the file");
  log.setFile(path);
  log.info("first");
  log.error("second");
  // Every line is flushed at once: the file is complete while the log is still alive.
  const std::string text = readFile(path);
  EXPECT_EQ(text.find("before the file"), std::string::npos);
  EXPECT_EQ(text.find("left from an earlier run"), std::string::npos);
  const auto first = text.find("[info] first");
  const auto second = text.find("[error] second");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
  // Memory keeps all three lines, including the one logged before the file was set.
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(LogFileTest, SettingAnotherFileOrNoneMovesOutput) {
  const auto a = dir_ / "a.log";
  const auto b = dir_ / "b.log";
  Log log;
  log.setFile(a);
  log.info("to a");
  log.setFile(b);
  log.info("to b");
  // An empty path ends file output without naming a new file.
  log.setFile({});
  log.info("to neither");
  EXPECT_NE(readFile(a).find("to a"), std::string::npos);
  EXPECT_EQ(readFile(a).find("to b"), std::string::npos);
  EXPECT_NE(readFile(b).find("to b"), std::string::npos);
  EXPECT_EQ(readFile(b).find("to neither"), std::string::npos);
}

TEST_F(LogFileTest, UnopenableFileIsReportedByPathAndKeepsTheOldOne) {
  const auto good = dir_ / "good.log";
  // A regular file where a directory is needed can never be opened, whoever runs the test.
  const auto blocker = dir_ / "not_a_dir";
  { std::ofstream(blocker) << "x"; }
  const auto bad = blocker / "run.log";
  Log log;
  // A working file comes first, so that the failed call below has something to leave in place.
  log.setFile(good);
  try {
    log.setFile(bad);
    // FAIL records the failure and returns from the test, so a setFile that does not throw cannot
    // slip through to the checks below.
    FAIL() << "expected an error for " << bad;
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
  }
  // Would be missing from the good file if setFile had closed it before finding that the new path
  // cannot be opened.
  log.info("still to the good file");
  EXPECT_NE(readFile(good).find("still to the good file"), std::string::npos);
}

TEST(Log, MovedLogKeepsItsLines) {
  Log a;
  a.info("kept");
  Log b = std::move(a);
  EXPECT_EQ(b.count("kept"), 1u);
  // The new owner must also accept lines, not just hold the ones it took over.
  b.info("more");
  EXPECT_EQ(b.lines().size(), 2u);
}

}  // namespace
}  // namespace ft
