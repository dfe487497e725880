/*
 * Tests the preference store through its public calls, partly in memory and partly against real
 * SQLite files in a temporary directory made afresh for the fixture's tests. A typical file test
 * opens a store, sets values, commits or lets the object go, then opens the same path again to see
 * what reached the disk. Failures are produced for real: a second SQLite connection holds the
 * write lock, a forked child dies by SIGKILL, or raw bytes and SQL alter the file between two
 * opens. Destroying a store also saves what is pending, so the scopes and reset() calls around
 * stores are part of what is tested.
 */
#include "platform/engine/prefs/preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/prefs/preference_database.h"

namespace ft {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Type = PreferenceEntry::Type;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string rather than as an error.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any existing content. The temporary stream closes at the end of the statement, so the
// bytes are written out before the caller goes on.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Runs SQL on a store behind the back of Preferences, as a hand edit or another program would.
// With keepLog the connection closes without checkpointing, leaving its -wal file in place.
void runSql(const fs::path& file, const char* sql, bool keepLog = false) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // EXPECT rather than ASSERT, so that a failing statement still reaches the close below and
  // leaves no connection holding a lock. The message is streamed only on failure, when SQLite has
  // set it.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
}

// Returns the text of the PreferencesError that the action throws. If nothing is thrown the test
// is marked failed and the empty result also fails the callers' substring checks. Exceptions of
// other types pass through to the test framework.
std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const PreferencesError& error) {
    return error.what();
  }
  ADD_FAILURE() << "expected a PreferencesError";
  return {};
}

// Runs `body` in a child process, which exits 0 when body returns and 3 when it throws.
pid_t forkChild(const std::function<void()>& body) {
  // SQLite connections must not be carried across a fork, so the callers open the store inside the
  // child and open their own only after the child is dead. A failed fork returns -1, which callers
  // check for.
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      body();
    } catch (...) {
      // _exit skips exit handlers and the flushing of inherited stdio buffers, so the child
      // neither prints the parent's output twice nor runs on into the remaining tests.
      _exit(3);
    }
    _exit(0);
  }
  return pid;
}

// Reaps the child and demands that the signal ended it. A child that exited by itself fails here
// with its code, 3 for an exception in the body, which tells a broken setup apart from a real
// kill.
void expectKilled(pid_t pid) {
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

// Gives each test a private directory and a store path inside it. SetUp does not create the file,
// so the first open starts from nothing; the helpers compare the directory before and after a call
// that must not touch it.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fireteam-prefs-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the string
    // holds the real name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "prefs.db";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Every file of the directory but the -shm index, which SQLite may rebuild on any read.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (!name.ends_with("-shm")) files[name] = readBytes(entry.path());
    }
    return files;
  }

  // Names the files that differ from `before`, with the first offset that differs.
  std::string changedFiles(const std::map<std::string, std::string>& before) const {
    // An empty result means that nothing changed, which is what the tests compare with; otherwise
    // the text itself explains the failure.
    std::string changes;
    const auto after = snapshot();
    for (const auto& [name, bytes] : before) {
      const auto now = after.find(name);
      if (now == after.end()) {
        changes += name + " removed; ";
      } else if (now->second != bytes) {
        // Both ranges are bounded, so files of different length are handled: \"abc\" against
        // \"abd\" gives offset 2, and a file cut from 10 bytes to 4 with the same start gives
        // offset 4.
        const auto at =
            std::mismatch(bytes.begin(), bytes.end(), now->second.begin(), now->second.end());
        changes += name + " changed at byte " + std::to_string(at.first - bytes.begin()) + "; ";
      }
    }
    for (const auto& [name, bytes] : after) {
      if (!before.contains(name)) changes += name + " added; ";
    }
    return changes;
  }

  fs::path dir_;
  fs::path file_;
};

TEST(Preferences, WritesAreVisibleAtOnceAndMissingKeysReadZero) {
  auto prefs = Preferences::inMemory();
  EXPECT_EQ(prefs->getInt("HighScore"), 0);
  EXPECT_EQ(prefs->getFloat("Sensitivity"), 0.0f);
  EXPECT_FALSE(prefs->hasKey("HighScore"));
  // Reading a missing key must not create it, so the two reads above leave the store empty.
  EXPECT_TRUE(prefs->entries().empty());

  prefs->setInt("HighScore", 1500);
  prefs->setFloat("Sensitivity", 1.5f);
  EXPECT_EQ(prefs->getInt("HighScore"), 1500);
  EXPECT_EQ(prefs->getFloat("Sensitivity"), 1.5f);
  prefs->setInt("HighScore", prefs->getInt("HighScore") - 500);
  EXPECT_EQ(prefs->getInt("HighScore"), 1000);
  EXPECT_TRUE(prefs->hasKey("HighScore"));
  // Keys are case sensitive.
  EXPECT_FALSE(prefs->hasKey("highscore"));
  EXPECT_EQ(prefs->getInt("medkits"), 0);
}

TEST(Preferences, AKeyHoldsOneTypeAndTheLastWriteWins) {
  auto prefs = Preferences::inMemory();
  prefs->setInt("k", 7);
  // A read with the wrong type gives zero, just as a missing key does; the stored int is neither
  // converted nor disturbed.
  EXPECT_EQ(prefs->getFloat("k"), 0.0f);
  prefs->setFloat("k", 2.5f);
  EXPECT_EQ(prefs->getInt("k"), 0);
  EXPECT_EQ(prefs->getFloat("k"), 2.5f);
  prefs->setInt("k", 7);  // same int as before the float: must still replace the float
  EXPECT_EQ(prefs->getInt("k"), 7);
  EXPECT_EQ(prefs->getFloat("k"), 0.0f);

  prefs->setFloat("f", 3.0f);
  const auto entries = prefs->entries();
  ASSERT_EQ(entries.size(), 2u);
  // Entries come sorted by key and not by time of writing: \"f\" was set last but is listed first.
  EXPECT_EQ(entries[0].key, "f");
  EXPECT_EQ(entries[0].type, Type::Float);
  EXPECT_EQ(entries[1].key, "k");
  EXPECT_EQ(entries[1].type, Type::Int);
  EXPECT_EQ(entries[1].intValue, 7);
}

TEST_F(PreferencesTest, ValuesAndTypesSurviveReopen) {
  // The explicit length keeps the zero byte and what follows it. Without it the key would end at
  // \"a\", and a store that cut keys at a zero byte would go unnoticed.
  const std::string nulKey("a\0b", 3);
  // Would end the string literal and drop the table if keys were pasted into SQL text instead of
  // being bound or escaped.
  const std::string injection = "x'); DROP TABLE preferences; --";
  const std::string longKey(2000, 'L');
  const std::map<std::string, int32_t> ints = {{"HighScore", std::numeric_limits<int32_t>::max()},
                                               {"low", std::numeric_limits<int32_t>::min()},
                                               {"zero", 0},
                                               {"", -1},
                                               {"кнопка", 42},
                                               {nulKey, 5},
                                               {injection, 6},
                                               {longKey, 7}};
  const std::map<std::string, float> floats = {{"Sensitivity", 1.5f},
                                               {"negative zero", -0.0f},
                                               {"inf", std::numeric_limits<float>::infinity()},
                                               {"-inf", -std::numeric_limits<float>::infinity()},
                                               {"nan", std::numeric_limits<float>::quiet_NaN()},
                                               {"tiny", std::numeric_limits<float>::denorm_min()},
                                               {"max", FLT_MAX},
                                               {"third", 1.0f / 3.0f}};
  {
    auto prefs = Preferences::open(file_);
    prefs->setFloat("HighScore", 9.0f);  // replaced by the int below in the same frame
    for (const auto& [key, value] : ints) prefs->setInt(key, value);
    for (const auto& [key, value] : floats) prefs->setFloat(key, value);
    prefs->commit();
  }
  auto prefs = Preferences::open(file_);
  EXPECT_TRUE(prefs->loadProblems().empty());
  for (const auto& [key, value] : ints) EXPECT_EQ(prefs->getInt(key), value) << key;
  for (const auto& [key, value] : floats) {
    // Compares bit patterns because == cannot do the job: NaN is unequal to itself, and -0.0f
    // equals 0.0f, so a lost sign would pass.
    EXPECT_EQ(std::bit_cast<uint32_t>(prefs->getFloat(key)), std::bit_cast<uint32_t>(value)) << key;
  }
  const auto entries = prefs->entries();
  // Eight ints and eight floats give 16 entries. The float first written to \"HighScore\" must not
  // survive as a seventeenth beside the int.
  ASSERT_EQ(entries.size(), ints.size() + floats.size());
  // Strictly less, so this checks both the order and that no key appears twice.
  for (size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
}

TEST_F(PreferencesTest, ClosingCommitsWhatIsPending) {
  {
    auto prefs = Preferences::open(file_);
    prefs->setInt("medkits", 2);
  }
  // The store above was never committed explicitly, so the value can only have come from its
  // destructor.
  EXPECT_EQ(Preferences::open(file_)->getInt("medkits"), 2);
}

TEST_F(PreferencesTest, ProcessKilledBeforeCommitLosesOnlyTheUncommittedFrame) {
  const pid_t child = forkChild([this] {
    auto prefs = Preferences::open(file_);
    prefs->setInt("HighScore", 100);
    prefs->setInt("UnlockR3", 1);
    prefs->commit();
    prefs->setInt("HighScore", 50);  // coins spent and a gun unlocked in the next frame
    prefs->setInt("UnlockR4", 1);
    // The kill comes while the store is still alive. Leaving the lambda normally would run its
    // destructor, which would save the second frame and defeat the test.
    raise(SIGKILL);
  });
  ASSERT_GT(child, 0);
  expectKilled(child);

  auto prefs = Preferences::open(file_);
  // 100 rather than 50 shows that the uncommitted overwrite is gone, and the missing UnlockR4 that
  // the new key went with it.
  EXPECT_EQ(prefs->getInt("HighScore"), 100);
  EXPECT_EQ(prefs->getInt("UnlockR3"), 1);
  EXPECT_FALSE(prefs->hasKey("UnlockR4"));
}

TEST_F(PreferencesTest, ProcessKilledDuringCommitKeepsTheFrameWholeOrNotAtAll) {
  constexpr int kKeys = 5000;
  auto key = [](const char* prefix, int i) {
    return std::string(prefix).append(std::to_string(i));
  };
  // From a commit barely started to one long finished.
  for (const useconds_t delay : {0u, 1000u, 5000u, 15000u, 30000u, 60000u, 300000u}) {
    // Each delay starts from an empty directory, so nothing left by the previous killed child can
    // influence the result.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = forkChild([&] {
      // Each side closes the end it does not use. The parent's read can then report end of file if
      // the child dies before writing, instead of waiting forever.
      close(pipeEnds[0]);
      auto prefs = Preferences::open(file_);
      for (int i = 0; i < kKeys; ++i) prefs->setInt(key("a", i), i);
      prefs->commit();
      for (int i = 0; i < kKeys; ++i) {
        // The second frame changes every \"a\" key to -i - 1 rather than -i, so that the two
        // frames differ even for i = 0, where the values are 0 and -1. It also adds every \"b\"
        // key, so both updates and inserts are covered.
        prefs->setInt(key("a", i), -i - 1);
        prefs->setInt(key("b", i), i);
      }
      const char go = 'c';
      // Sent after the second frame is set but just before its commit, so the parent's delay
      // counts from the start of that commit and not from the slow setup. Exit code 4 marks a
      // failed write.
      if (write(pipeEnds[1], &go, 1) != 1) _exit(4);
      prefs->commit();
      // Keeps the child and its store alive until the kill, so that even after the longest delay
      // no destructor has run.
      for (;;) pause();
    });
    ASSERT_GT(child, 0);
    close(pipeEnds[1]);
    char go = 0;
    // One byte means that the child reached its second commit; end of file gives 0. The child is
    // killed and reaped in both cases before the test gives up, so no process is left behind.
    const bool started = read(pipeEnds[0], &go, 1) == 1;
    close(pipeEnds[0]);
    if (started) usleep(delay);
    kill(child, SIGKILL);
    expectKilled(child);
    ASSERT_TRUE(started);

    auto prefs = Preferences::open(file_);
    int secondFrame = 0;
    for (int i = 0; i < kKeys; ++i) {
      const int32_t a = prefs->getInt(key("a", i));
      // Any other value means that the first, finished commit was damaged too. A lost key reads 0,
      // which fails here for every i except 0.
      ASSERT_TRUE(a == i || a == -i - 1) << key("a", i) << " = " << a;
      secondFrame += a == -i - 1;
      EXPECT_EQ(prefs->hasKey(key("b", i)), a == -i - 1) << key("b", i);
    }
    // The count has to be none or all of the 5000 keys. A value between them would mean that a
    // frame was split by the kill.
    EXPECT_TRUE(secondFrame == 0 || secondFrame == kKeys)
        << secondFrame << " of " << kKeys << " keys of the frame after a kill at " << delay
        << " us";
  }
}

TEST_F(PreferencesTest, FailedCommitWritesNothingAndKeepsTheFrameForTheNextCommit) {
  auto prefs = Preferences::open(file_);
  prefs->setInt("HighScore", 100);
  prefs->commit();

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // Takes SQLite's write lock at once, without waiting for a first write, so the commit below
  // cannot get it.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  prefs->setInt("HighScore", 50);
  prefs->setInt("UnlockR5", 1);
  EXPECT_THAT(messageOf([&] { prefs->commit(); }), HasSubstr(file_.string()));
  // The failed commit leaves the values in memory readable and pending; the count of 1 below is
  // the earlier successful commit.
  EXPECT_EQ(prefs->getInt("HighScore"), 50);
  EXPECT_TRUE(prefs->hasPendingWrites());
  EXPECT_EQ(prefs->transactionsCommitted(), 1u);

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // No value is set again before this commit, so what it saves has to be the frame kept from the
  // failed one.
  prefs->commit();
  EXPECT_FALSE(prefs->hasPendingWrites());
  // Closes the first store so that the values below are read from the file and not from its
  // memory.
  prefs.reset();

  prefs = Preferences::open(file_);
  EXPECT_EQ(prefs->getInt("HighScore"), 50);
  EXPECT_EQ(prefs->getInt("UnlockR5"), 1);
}

TEST_F(PreferencesTest, BusyStoreKeepsEveryFramePendingAndSavesThemTogetherLater) {
  auto prefs = Preferences::open(file_);
  // A short wait keeps the two commits that are bound to fail from slowing the test.
  prefs->setBusyTimeout(std::chrono::milliseconds(20));
  prefs->setInt("HighScore", 1000);
  ASSERT_TRUE(prefs->tryCommit());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  // Two frames: a purchase, then a reward, neither of which can reach the file yet.
  prefs->setInt("HighScore", 0);
  prefs->setInt("UnlockR1", 1);
  EXPECT_FALSE(prefs->tryCommit());
  ASSERT_TRUE(prefs->commitFailure().has_value());
  EXPECT_THAT(prefs->commitFailure()->message, HasSubstr(file_.string()));
  EXPECT_THAT(prefs->commitFailure()->message, HasSubstr("locked"));
  const auto since = prefs->commitFailure()->since;
  prefs->setInt("HighScore", 300);
  EXPECT_FALSE(prefs->tryCommit());
  // The time marks the first failure of the current run, so a second failure raises the attempts
  // to 2 but leaves the time alone.
  EXPECT_EQ(prefs->commitFailure()->since, since);
  EXPECT_EQ(prefs->commitFailure()->attempts, 2u);
  // Pending writes hold one line per key with its latest value: the 0 of the first frame has been
  // replaced by the 300 of the second.
  EXPECT_EQ(prefs->pendingWrites(),
            (std::vector<std::string>{"HighScore int 300", "UnlockR1 int 1"}));
  EXPECT_EQ(prefs->contendedCommits(), 2u);
  {
    // Meanwhile the file still holds the last saved frame, whole.
    auto reader = Preferences::open(file_);
    EXPECT_EQ(reader->getInt("HighScore"), 1000);
    EXPECT_EQ(reader->getInt("UnlockR1"), 0);
  }

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(prefs->tryCommit());
  EXPECT_FALSE(prefs->commitFailure().has_value());
  // One transaction before the lock and one after it: the two delayed frames are saved together,
  // not one by one.
  EXPECT_EQ(prefs->transactionsCommitted(), 2u);
  prefs.reset();
  prefs = Preferences::open(file_);
  EXPECT_EQ(prefs->getInt("HighScore"), 300);
  EXPECT_EQ(prefs->getInt("UnlockR1"), 1);
  sqlite3_close(other);
}

TEST_F(PreferencesTest, LockReleasedWithinTheBusyTimeoutCostsNoFailedCommit) {
  auto prefs = Preferences::open(file_);
  // Far beyond the holder's 30 ms, so that a loaded machine cannot make it fail.
  prefs->setBusyTimeout(std::chrono::seconds(10));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // On a loaded machine the holder may let go before the commit even asks for the lock; such a
  // round shows nothing, so it is tried again until a commit has really waited.
  for (int round = 1; round <= 20 && prefs->contendedCommits() == 0; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    int released = -1;
    // The connection passes to this thread until the join. The main thread must not use it
    // meanwhile, and may read the result only after joining.
    std::thread holder([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      released = sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    // The value differs in every round, since writing back a stored value leaves nothing to
    // commit, and such a commit would never ask for the lock.
    prefs->setInt("HighScore", 5 + round);
    EXPECT_TRUE(prefs->tryCommit());
    holder.join();
    EXPECT_EQ(released, SQLITE_OK);
    EXPECT_FALSE(prefs->commitFailure().has_value());
  }
  // The loop stops at the first commit that had to wait, so exactly one is counted. Zero means
  // that 20 rounds passed without any overlap.
  EXPECT_EQ(prefs->contendedCommits(), 1u);
  sqlite3_close(other);
}

TEST_F(PreferencesTest, ClosingABusyStoreReportsEveryWriteItCouldNotSave) {
  auto prefs = Preferences::open(file_);
  prefs->setBusyTimeout(std::chrono::milliseconds(10));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  prefs->setInt("HighScore", 150);
  prefs->setFloat("Sensitivity", 2.5f);
  ::testing::internal::CaptureStderr();
  // The destructor tries to save, waits out the 10 ms and has no caller to hand an error to, so
  // the lost writes are listed on stderr. Capturing has to start before this line.
  prefs.reset();
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(report, HasSubstr(file_.string()));
  EXPECT_THAT(report, HasSubstr("not saved: HighScore int 150, Sensitivity float 2.5"));
  sqlite3_close(other);
}

TEST_F(PreferencesTest, AFrameOfManyKeysIsSavedWholeInEveryChunkSize) {
  // 127 = 64 + 32 + 16 + 8 + 4 + 2 + 1 rows: every statement size, ints and floats mixed.
  for (int count : {1, 2, 3, 64, 100, 127, 300}) {
    SCOPED_TRACE(count);
    fs::remove(file_);
    {
      auto prefs = Preferences::open(file_);
      for (int i = 0; i < count; ++i) {
        const std::string key = std::to_string(i) + "k";
        // Mixes the types in a pattern that no missing key can satisfy: 0k is 0.5, 1k is -1, 2k is
        // -2 and 3k is 3.5. No expected value is zero, which is what a lost key would read as.
        if (i % 3 == 0)
          prefs->setFloat(key, static_cast<float>(i) + 0.5f);
        else
          prefs->setInt(key, -i);
      }
      prefs->commit();
      EXPECT_EQ(prefs->transactionsCommitted(), 1u);
    }
    auto prefs = Preferences::open(file_);
    ASSERT_EQ(prefs->entries().size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const std::string key = std::to_string(i) + "k";
      if (i % 3 == 0)
        EXPECT_EQ(prefs->getFloat(key), static_cast<float>(i) + 0.5f) << key;
      else
        EXPECT_EQ(prefs->getInt(key), -i) << key;
    }
  }
}

TEST_F(PreferencesTest, CommitsLeaveTheLogUnmergedUntilACheckpointAsksForIt) {
  // The file alone, without its write-ahead log, as a program would find it if that log were
  // lost: its table and its change log, read as the store reads them.
  auto fileAlone = [this](const char* copyName) {
    const fs::path copy = dir_ / copyName;
    // copy_file refuses to overwrite, so every call needs a copy name of its own. The copy is made
    // without the -wal file, which is the point of the helper.
    fs::copy_file(file_, copy);
    return Preferences::open(copy)->getInt("coins");
  };
  // The table alone, as a program that knows nothing of the change log reads it.
  auto tableAlone = [this](const char* copyName) {
    const fs::path copy = dir_ / copyName;
    fs::copy_file(file_, copy);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    // Stays -1 when the query fails or finds no row, a value that no frame writes.
    int coins = -1;
    if (sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = 'coins'", -1, &query,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
      coins = sqlite3_column_int(query, 0);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return coins;
  };
  auto prefs = Preferences::open(file_);
  // The bytes straight after opening are the baseline: as long as the file equals them, no commit
  // has been merged into it.
  const std::string opened = readBytes(file_);
  auto commitFrames = [&](int from, int to) {
    for (int frame = from; frame < to; ++frame) {
      prefs->setInt("coins", frame);
      prefs->commit();
    }
  };
  commitFrames(0, 10);
  prefs->checkpoint();  // a short log is left for later
  EXPECT_EQ(readBytes(file_), opened);
  // Past SQLite's own bound of 1,000 pages: still no frame's commit merged the log.
  commitFrames(10, 1200);
  EXPECT_EQ(readBytes(file_), opened);
  EXPECT_EQ(prefs->getInt("coins"), 1199);
  prefs->checkpoint();
  EXPECT_NE(readBytes(file_), opened);
  // The checkpoint of a scene load folds the change log into the table too.
  EXPECT_EQ(tableAlone("merged.db"), 1199);
  // A session without a checkpoint still keeps its log bounded: a commit merges past 4,000.
  const std::string merged = readBytes(file_);
  // Runs ten frames more than the page limit, so the log must pass it on the way. The last frame
  // is 1200 + 4000 + 10 - 1 = 5209, the value expected after reopening.
  commitFrames(1200, 1200 + ft::PreferenceDatabase::kCheckpointInCommitPages + 10);
  EXPECT_NE(readBytes(file_), merged);
  // The exact frame at which the merge happens is not fixed. Any value from 1200 up proves that it
  // came from these commits, since the earlier checkpoint stopped at 1199.
  EXPECT_GE(fileAlone("bounded.db"), 1200);
  prefs.reset();
  EXPECT_EQ(Preferences::open(file_)->getInt("coins"), 5209);
}

TEST_F(PreferencesTest, CommitRunsNoSqlWhenNothingChanged) {
  auto prefs = Preferences::open(file_);
  // Opening runs statements of its own, so the counts below are taken relative to this one.
  const uint64_t before = prefs->statementsRun();
  prefs->commit();
  EXPECT_EQ(prefs->statementsRun(), before);
  EXPECT_EQ(prefs->transactionsCommitted(), 0u);

  prefs->setInt("UnlockR0", 1);
  prefs->setFloat("Sensitivity", 1.5f);
  // Repeats a write that is already pending; the frame still holds two keys and costs one
  // statement.
  prefs->setInt("UnlockR0", 1);
  prefs->commit();
  EXPECT_EQ(prefs->transactionsCommitted(), 1u);
  // One statement appends the frame's entry with both keys, in a transaction of its own.
  EXPECT_EQ(prefs->statementsRun(), before + 1);

  // Writing back what is stored changes nothing, so there is nothing to commit.
  const uint64_t afterWrite = prefs->statementsRun();
  prefs->setInt("UnlockR0", 1);
  prefs->setFloat("Sensitivity", 1.5f);
  // The comparison is with the stored value, not only with the pending ones, since nothing was
  // pending when these two writes came.
  EXPECT_FALSE(prefs->hasPendingWrites());
  prefs->commit();
  prefs->commit();
  EXPECT_EQ(prefs->statementsRun(), afterWrite);
  EXPECT_EQ(prefs->transactionsCommitted(), 1u);
}

TEST_F(PreferencesTest, DamagedStoreIsRefusedWithItsNameAndLeftUntouched) {
  // Each case builds a file that open must refuse, with a part of the message that names the
  // cause. The parts differ so that a case cannot pass by failing for another reason.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* cause;
  };
  // Nothing is committed explicitly; the destructor saves the 400 keys, so the cases that use this
  // start from a closed store.
  auto realStore = [](const fs::path& file) {
    auto prefs = Preferences::open(file);
    for (int i = 0; i < 400; ++i) prefs->setInt("key" + std::to_string(i), i);
  };
  const Case cases[] = {
      {"one byte", [](const fs::path& file) { writeBytes(file, "x"); }, "1 byte without"},
      {"a short text file", [](const fs::path& file) { writeBytes(file, "coins=100\n"); },
       "not an SQLite database: 10 bytes"},
      {"garbage bytes",
       [](const fs::path& file) { writeBytes(file, std::string(9000, '\x5a') + "not sqlite"); },
       "not an SQLite database: 9010 bytes"},
      {"an SQLite header over garbage",
       [](const fs::path& file) {
         // The signature is 15 characters and a zero byte. The length of 16 is given because a
         // plain C string would stop before that zero.
         writeBytes(file, std::string("SQLite format 3\0", 16) + std::string(9000, '\x5a'));
       },
       "database"},
      {"another program's database",
       [](const fs::path& file) { runSql(file, "CREATE TABLE scores (name TEXT, points INT)"); },
       "no table 'preferences'"},
      {"another program's database with an unmerged write-ahead log",
       [](const fs::path& file) {
         // The new table is only in the log here, so open has to look through the log to find the
         // foreign database, yet must not merge it: the snapshot includes the -wal file.
         runSql(file,
                "PRAGMA journal_mode = WAL; CREATE TABLE scores (name TEXT);"
                "INSERT INTO scores VALUES ('a')",
                true);
       },
       "no table 'preferences'"},
      {"wrong columns",
       [](const fs::path& file) {
         runSql(file, "CREATE TABLE preferences (key TEXT PRIMARY KEY, number INT)");
       },
       "unexpected columns"},
      {"newer schema",
       [&](const fs::path& file) {
         realStore(file);
         runSql(file, ("PRAGMA user_version = " +
                       std::to_string(ft::PreferenceDatabase::kSchemaVersion + 1))
                          .c_str());
       },
       "newer version"},
      {"overwritten page",
       [&](const fs::path& file) {
         realStore(file);
         std::string bytes = readBytes(file);
         // Page 2 after its first bytes, at the page size in the file's header.
         ASSERT_GT(bytes.size(), 18u);
         // An SQLite header stores the page size big-endian at offset 16: bytes 0x10 and 0x00 give
         // 4096. The casts stop a char above 127 from turning negative.
         const size_t page =
             static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
         ASSERT_GE(page, 512u);
         ASSERT_GT(bytes.size(), 2 * page);
         // Pages count from 1, so page 2 starts at one page size and ends before two. The file
         // header on page 1 stays intact, so the file still looks like a database and only the
         // integrity check can find the damage.
         for (size_t i = page + 8; i < 2 * page; ++i) bytes[i] = static_cast<char>(i * 7);
         writeBytes(file, bytes);
       },
       "fails its integrity check: On tree page 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    c.make(file_);
    const auto before = snapshot();
    // The temporary store is gone before the directory is compared, so anything written on a
    // failed open or its cleanup would show up below.
    const std::string message = messageOf([&] { Preferences::open(file_); });
    EXPECT_THAT(message, HasSubstr(file_.string()));
    EXPECT_THAT(message, HasSubstr(c.cause));
    EXPECT_EQ(changedFiles(before), "");
  }
}

TEST_F(PreferencesTest, UnusableLocationIsReportedClearly) {
  // A regular file where a directory is needed, and a directory where the store file is needed.
  writeBytes(dir_ / "plain file", "x");
  fs::create_directory(dir_ / "folder");
  const struct {
    fs::path file;
    const char* cause;
  } cases[] = {
      {dir_ / "plain file" / "fireteam" / "prefs.db", "cannot create directory"},
      {dir_ / "folder", "not a regular file"},
  };
  for (const auto& c : cases) {
    const std::string message = messageOf([&] { Preferences::open(c.file); });
    EXPECT_THAT(message, HasSubstr(c.file.string()));
    EXPECT_THAT(message, HasSubstr(c.cause));
  }
}

TEST_F(PreferencesTest, OpenCreatesMissingDirectories) {
  const fs::path nested = dir_ / "a" / "b" / "prefs.db";
  // The temporary store is destroyed at the end of the statement, which saves the value before the
  // next line opens the path again.
  Preferences::open(nested)->setInt("FirstTime", 1);
  EXPECT_EQ(Preferences::open(nested)->getInt("FirstTime"), 1);
}

TEST_F(PreferencesTest, UnreadableStoredValuesReadAsMissingAndSpareOtherKeys) {
  {
    auto prefs = Preferences::open(file_);
    // \"wide\" begins as an int and is turned into a float just below, so its damaged value is
    // judged as a float.
    for (const char* key : {"text", "huge", "real", "wide", "blob", "null"}) prefs->setInt(key, 1);
    prefs->setFloat("wide", 1.0f);
    prefs->setFloat("word", 1.0f);
    prefs->setInt("HighScore", 300);
  }
  // The updates only match rows in the table itself, so they rely on the store having been closed
  // first. Two values have a numeric type but do not fit: 1099511627776 is 2 to the 40th, beyond
  // 32 bits, and 1e300 is beyond the range of a float.
  runSql(file_,
         "UPDATE preferences SET value = 'abc' WHERE key = 'text';"
         "UPDATE preferences SET value = 1099511627776 WHERE key = 'huge';"
         "UPDATE preferences SET value = 2.5 WHERE key = 'real';"
         "UPDATE preferences SET value = 1e300 WHERE key = 'wide';"
         "UPDATE preferences SET value = x'00ff' WHERE key = 'blob';"
         "UPDATE preferences SET value = NULL WHERE key = 'null';"
         "UPDATE preferences SET value = 'one' WHERE key = 'word';");
  {
    auto prefs = Preferences::open(file_);
    EXPECT_EQ(prefs->getInt("HighScore"), 300);
    for (const char* key : {"text", "huge", "real", "blob", "null"}) {
      EXPECT_EQ(prefs->getInt(key), 0) << key;
      EXPECT_FALSE(prefs->hasKey(key)) << key;
    }
    EXPECT_EQ(prefs->getFloat("wide"), 0.0f);
    EXPECT_EQ(prefs->getFloat("word"), 0.0f);
    // One problem for each of the seven altered keys, in key order: blob first, then huge.
    // HighScore is not among them.
    ASSERT_EQ(prefs->loadProblems().size(), 7u);
    EXPECT_THAT(prefs->loadProblems()[0], HasSubstr(file_.string()));
    EXPECT_THAT(prefs->loadProblems()[0], HasSubstr("'blob'"));
    EXPECT_THAT(prefs->loadProblems()[1], HasSubstr("1099511627776"));
    prefs->setInt("huge", 8);
  }
  auto prefs = Preferences::open(file_);
  EXPECT_EQ(prefs->getInt("huge"), 8);
  // Writing \"huge\" again repairs that key alone. The other six are still reported, so loading
  // neither deletes nor rewrites values it cannot read.
  EXPECT_EQ(prefs->loadProblems().size(), 6u);
}

TEST_F(PreferencesTest, SetAsideKeepsTheDamagedFileBesideAFreshStore) {
  const std::string garbage(5000, '\x33');
  writeBytes(file_, garbage);
  writeBytes(fs::path(file_) += "-wal", "log");
  writeBytes(fs::path(file_) += "-shm", "index");
  // Also shows that the refused open leaves the three files in place for setAside to move.
  ASSERT_THROW(Preferences::open(file_), PreferencesError);

  const fs::path first = Preferences::setAside(file_);
  EXPECT_EQ(first.parent_path(), dir_);
  EXPECT_THAT(first.filename().string(),
              ::testing::MatchesRegex("prefs\\.db\\.damaged-[0-9]{8}T[0-9]{6}Z"));
  EXPECT_FALSE(fs::exists(file_));
  // The side files have to move along with the database; a log left behind would sit next to the
  // fresh store that takes over this name.
  EXPECT_FALSE(fs::exists(fs::path(file_) += "-wal"));
  EXPECT_FALSE(fs::exists(fs::path(file_) += "-shm"));
  EXPECT_EQ(readBytes(first), garbage);
  EXPECT_EQ(readBytes(fs::path(first) += "-wal"), "log");
  EXPECT_TRUE(fs::exists(fs::path(first) += "-shm"));

  // A second damaged store within the same second gets a name of its own.
  writeBytes(file_, "second");
  const fs::path second = Preferences::setAside(file_);
  EXPECT_NE(second, first);
  EXPECT_EQ(readBytes(second), "second");
  EXPECT_EQ(readBytes(first), garbage);

  Preferences::open(file_)->setInt("FirstTime", 1);
  EXPECT_EQ(Preferences::open(file_)->getInt("FirstTime"), 1);
  // Nothing to move is an error that names the path, not a silent success.
  EXPECT_THAT(messageOf([&] { Preferences::setAside(dir_ / "absent.db"); }),
              HasSubstr("absent.db"));
}

// Sets or, given null, unsets an environment variable and puts the earlier state back on
// destruction. The environment belongs to the whole process, so a change left behind would reach
// later tests.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied at once because the pointer from getenv may no longer be valid after
    // setenv or unsetenv. No value is kept if the variable was unset, and the destructor then
    // unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Preferences, DefaultPathFollowsXdgDataHomeThenHome) {
  const struct {
    const char* xdg;
    const char* expected;
  } cases[] = {
      {"/data", "/data/fireteam/prefs.db"},
      {nullptr, "/home/player/.local/share/fireteam/prefs.db"},
      {"", "/home/player/.local/share/fireteam/prefs.db"},
      {"relative/dir", "/home/player/.local/share/fireteam/prefs.db"},
  };
  const ScopedEnv home("HOME", "/home/player");
  for (const auto& c : cases) {
    // Lives for one round of the loop, so each case starts from the original variable. A relative
    // path is ignored and the HOME location used instead.
    const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(Preferences::defaultPath(), fs::path(c.expected)) << (c.xdg ? c.xdg : "unset");
  }
}

}  // namespace
}  // namespace ft
