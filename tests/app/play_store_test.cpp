// `fireteam play` on a store that is busy, damaged or not a store at all: the command says
// so naming the file, and never loses or overwrites what the store holds without saying it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/engine/prefs/preferences.h"

namespace ft {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Outcome {
  // No process exits with a negative status, so an outcome that was never filled in cannot pass
  // for a real one.
  int status = -1;
  std::string out, err;
};

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that could not be opened reads as an empty string, because the iterator over its stream
  // equals the end iterator from the start.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlayStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable string, and dir_
    // may be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "fireteam-play-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    store_ = dir_ / "prefs.db";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the command through the shell and waits for it to end. The arguments are pasted in
  // unquoted, so the shell splits them: "--levels 1" arrives as two. Each run overwrites the out
  // and err files of the one before.
  Outcome play(const std::string& args) const {
    const char* bin = std::getenv("FIRETEAM_BIN");
    EXPECT_NE(bin, nullptr) << "FIRETEAM_BIN names the fireteam command";
    const std::string command = std::string(bin) + " play --prefs " + store_.string() + " " + args +
                                " >" + (dir_ / "out").string() + " 2>" + (dir_ / "err").string();
    Outcome o;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. An exit with 2 is unpacked to 2; an end
    // by signal 9 becomes 137, above the small codes the tests expect.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    o.out = readAll(dir_ / "out");
    o.err = readAll(dir_ / "err");
    return o;
  }

  fs::path dir_;
  fs::path store_;
};

TEST_F(PlayStoreTest, ALockHeldThroughoutEndsWithExitTwoAndEveryUnsavedWriteNamed) {
  Preferences::open(store_)->setInt("HighScore", 7);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store_.c_str(), &other), SQLITE_OK);
  // EXCLUSIVE takes the write lock at BEGIN instead of at the first write, and SQLite holds it
  // until the transaction ends. As play() blocks, the command meets the lock for its whole life.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const Outcome o = play("--levels 1");
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_THAT(o.err, HasSubstr("cannot save preferences to '" + store_.string() + "'"));
  EXPECT_THAT(o.err, HasSubstr("locked"));
  EXPECT_THAT(o.err, HasSubstr("these writes were not saved:\n"));
  // The line breaks on both sides pin the whole line, so a value such as 10 would not match.
  EXPECT_THAT(o.err, HasSubstr("\n  FirstTime int 1\n"));
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // Nothing of the run reached the file, and nothing was half written.
  auto prefs = Preferences::open(store_);
  EXPECT_EQ(prefs->getInt("HighScore"), 7);
  // The one entry is the HighScore written above; FirstTime, which the run tried to add, must not
  // be there.
  EXPECT_EQ(prefs->entries().size(), 1u);
}

TEST_F(PlayStoreTest, ALockReleasedInTimeLosesNothing) {
  Preferences::open(store_)->setInt("HighScore", 7);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // play() blocks this thread, so the lock has to be released from another one, 1.5 seconds after
  // the holder starts.
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  });
  const Outcome o = play("--levels 1");
  // The holder still uses the connection until it ends, so the join must come before the close.
  holder.join();
  sqlite3_close(other);
  EXPECT_EQ(o.status, 0) << o.err;
  const auto at = o.out.rfind("coins ");
  ASSERT_NE(at, std::string::npos) << o.out;
  // The last "coins " in the output counts, and 6 is the length of that word with its space. stoi
  // stops at the first character after the digits.
  const int coins = std::stoi(o.out.substr(at + 6));
  // The store began at 7, so a larger total that is also found in the file shows that the run's
  // own writes arrived after the wait.
  EXPECT_GT(coins, 7);
  EXPECT_EQ(Preferences::open(store_)->getInt("HighScore"), coins);
}

TEST_F(PlayStoreTest, PrefsSetOnALockedStoreSaysSoOnceAndChangesNothing) {
  Preferences::open(store_)->setInt("HighScore", 7);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const char* bin = std::getenv("FIRETEAM_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string err = (dir_ / "err").string();
  const int raw = std::system(
      (std::string(bin) + " prefs --prefs " + store_.string() + " set-int HighScore 9 2>" + err)
          .c_str());
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  // Comparing the whole text, not a part of it, is what proves that the message is printed only
  // once.
  EXPECT_EQ(readAll(err), "fireteam prefs: cannot save preferences to '" + store_.string() +
                              "': database is locked (another program holds its write lock); "
                              "HighScore was not changed\n");
  EXPECT_EQ(Preferences::open(store_)->getInt("HighScore"), 7);
}

TEST_F(PlayStoreTest, UnreadableRowsAreReportedBeforePlaying) {
  Preferences::open(store_)->setInt("HighScore", 7);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store_.c_str(), &db), SQLITE_OK);
  // SQLite keeps text that does not convert to a number as text, even in a column meant for
  // numbers, so this row ends up with a type that does not fit its key.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE preferences SET value = 'lots' WHERE key = 'HighScore'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const Outcome o = play("--levels 1");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_THAT(o.err, HasSubstr("warning: preferences store '" + store_.string() +
                               "': key 'HighScore' is ignored: an int holds text"));
}

TEST_F(PlayStoreTest, AFileThatIsNotAStoreIsRefusedAndLeftAsItWas) {
  // Both contents are shorter than the 100-byte header that starts a SQLite database.
  for (const char* bytes : {"x", "coins=100\n"}) {
    SCOPED_TRACE(bytes);
    std::ofstream(store_, std::ios::binary) << bytes;
    const Outcome o = play("--levels 1");
    EXPECT_EQ(o.status, 2);
    EXPECT_THAT(o.err, HasSubstr(store_.string()));
    EXPECT_THAT(o.err, HasSubstr("not a preferences store"));
    EXPECT_EQ(readAll(store_), bytes);
    // += joins the suffix to the file name, where /= would look inside a directory. A file of that
    // name would mean that SQLite had started a write-ahead log beside the refused file.
    EXPECT_FALSE(fs::exists(fs::path(store_) += "-wal"));
  }
}

}  // namespace
}  // namespace ft
