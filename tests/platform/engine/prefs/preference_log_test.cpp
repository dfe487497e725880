// The store's change log: the byte format of a frame's entry (every fault refused whole, with
// what is wrong), and the store around it: values read the same whether or not the log has been
// folded, in commit order across programs, a damaged entry reported and left alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/prefs/preference_database.h"
#include "platform/engine/prefs/preference_log_codec.h"
#include "platform/engine/prefs/preferences.h"

namespace ft {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Type = PreferenceEntry::Type;

std::string encode(const std::vector<PreferenceChange>& changes) {
  std::string entry;
  PreferenceLogCodec::begin(entry);
  std::string_view previous;
  for (const PreferenceChange& change : changes) {
    PreferenceLogCodec::append(entry, previous, change.key, change.type, change.intValue,
                               change.floatValue);
    previous = change.key;
  }
  return entry;
}

TEST(PreferenceLogCodec, EveryValueAndKeyComesBackAsWritten) {
  const std::string longKey(300, 'k');          // its length takes a two-byte varint
  const std::string longerKey = longKey + "x";  // shares only the first 32 bytes
  const std::string oddKey("a\0b\xff", 4);
  const std::vector<PreferenceChange> written = {
      {"coins", Type::Int, 0, 0.0f},
      {"coinsTotal", Type::Int, 3, 0.0f},  // shares "coins"
      {"coin", Type::Float, 0, 2.0f},      // the whole key shared
      {"coin", Type::Int, 4, 0.0f},        // the same key again: the later wins when applied
      {"min", Type::Int, std::numeric_limits<int32_t>::min(), 0.0f},
      {"max", Type::Int, std::numeric_limits<int32_t>::max(), 0.0f},
      {"minus one", Type::Int, -1, 0.0f},
      {"", Type::Int, 64, 0.0f},
      {longKey, Type::Int, 1 << 20, 0.0f},
      {longerKey, Type::Int, 5, 0.0f},
      {oddKey, Type::Float, 0, -0.0f},
      {"nan", Type::Float, 0, std::bit_cast<float>(0x7fc00123u)},
      {"inf", Type::Float, 0, -std::numeric_limits<float>::infinity()},
      {"tiny", Type::Float, 0, std::numeric_limits<float>::denorm_min()},
      {"Sensitivity", Type::Float, 0, 1.5f},
  };
  const std::string entry = encode(written);
  std::vector<PreferenceChange> read;
  std::string keys;
  ASSERT_EQ(PreferenceLogCodec::decode(entry, read, keys), "");
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].key, written[i].key);
    EXPECT_EQ(read[i].type, written[i].type);
    if (written[i].type == Type::Int) {
      EXPECT_EQ(read[i].intValue, written[i].intValue);
    } else {
      // By bits: a NaN's payload and the sign of zero are kept.
      EXPECT_EQ(std::bit_cast<uint32_t>(read[i].floatValue),
                std::bit_cast<uint32_t>(written[i].floatValue));
    }
  }
}

TEST(PreferenceLogCodec, DamagedEntriesAreRefusedWholeWithWhatIsWrong) {
  const std::string good = encode({{"coins", Type::Int, 5, 0.0f}, {"vol", Type::Float, 0, 0.5f}});
  const std::string one = encode({{"coins", Type::Int, 5, 0.0f}});
  const std::string longKey = encode({{std::string(40, 'k'), Type::Int, 1, 0.0f}});
  const struct {
    const char* name;
    std::string entry;
    const char* fault;
  } cases[] = {
      {"empty", "", "empty"},
      {"unknown format", std::string("\x01") + good.substr(1), "unknown format 1"},
      {"format byte alone", "\x02", "holds no changes"},
      {"shared length cut short", "\x02\x80", "shared key length is cut short"},
      {"first key shares bytes",
       "\x02\x01\x0a"
       "coins\x02",
       "shares 1 bytes with the previous key, which has 0"},
      {"shares more than the previous key has", one + std::string("\x06\x02x\x02", 4),
       "shares 6 bytes"},
      {"shares more than the most", longKey + std::string("\x21\x00\x02", 3), "(at most 32)"},
      {"key runs past the end",
       std::string("\x02\x00\x12"
                   "coin",
                   7),
       "runs past the end"},
      {"key length cut short", std::string("\x02\x00\x80", 3), "key length is cut short"},
      {"key length over five bytes", std::string("\x02\x00\x80\x80\x80\x80\x80\x01", 8),
       "longer than five bytes"},
      {"key length over 32 bits", std::string("\x02\x00\xff\xff\xff\xff\x7f", 7),
       "does not fit in 32 bits"},
      {"int cut short",
       std::string("\x02\x00\x0a"
                   "coins\x80",
                   9),
       "int value of key 'coins' is cut short"},
      {"float cut short", std::string("\x02\x00\x07vol\x00\x00", 8), "cut short (2 of 4 bytes)"},
      {"a good record then a cut one", good.substr(0, good.size() - 1), "cut short"},
      {"a key shown escaped", std::string("\x02\x00\x04\x01'", 5), "key '\\x01\\x27'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PreferenceChange> read = {{"stale", Type::Int, 1, 0.0f}};
    std::string keys;
    EXPECT_THAT(PreferenceLogCodec::decode(c.entry, read, keys), HasSubstr(c.fault));
    EXPECT_TRUE(read.empty());
  }
  std::vector<PreferenceChange> read;
  std::string keys;
  EXPECT_EQ(PreferenceLogCodec::decode(one, read, keys), "");
  EXPECT_EQ(read.size(), 1u);
}

// Every cut and many random changes of real entries: each decodes whole or is refused, never
// reads outside the entry (the sanitizer build checks that), and a decoded key lies inside what
// was decoded.
TEST(PreferenceLogCodec, CutAndScrambledEntriesNeverReadOutsideThemselves) {
  std::mt19937 rng(7);
  std::vector<PreferenceChange> changes;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i)
    names.push_back("Key" + std::string(i % 7 * 20, 'x') + char('a' + i % 26));
  for (int i = 0; i < 40; ++i) {
    changes.push_back({names[i], i % 3 == 0 ? Type::Float : Type::Int, static_cast<int32_t>(rng()),
                       std::bit_cast<float>(static_cast<uint32_t>(rng()))});
  }
  const std::string entry = encode(changes);
  std::vector<PreferenceChange> read;
  std::string keys;
  auto check = [&](const std::string& bytes) {
    const std::string fault = PreferenceLogCodec::decode(bytes, read, keys);
    if (!fault.empty()) {
      EXPECT_TRUE(read.empty());
      return;
    }
    // What it decodes to stays within the bound the format promises.
    EXPECT_LE(keys.size(), bytes.size() * (PreferenceLogCodec::kMaxShared / 3 + 2));
    for (const PreferenceChange& change : read) {
      EXPECT_GE(change.key.data(), keys.data());
      EXPECT_LE(change.key.data() + change.key.size(), keys.data() + keys.size());
    }
  };
  for (size_t cut = 0; cut < entry.size(); ++cut) {
    const std::string part = entry.substr(0, cut);
    check(part);
  }
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = entry;
    for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips) {
      bytes[rng() % bytes.size()] = static_cast<char>(rng());
    }
    if (rng() % 4 == 0) bytes.resize(rng() % bytes.size());
    check(bytes);
  }
}

class PreferenceLogStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fireteam-prefs-log-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "prefs.db";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // One integer from the file, read behind the store's back.
  int64_t query(const char* sql) const {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
  }
  void execute(const char* sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
  }
  int64_t logRows() const { return query("SELECT count(*) FROM preference_log"); }

  fs::path dir_;
  fs::path file_;
};

TEST_F(PreferenceLogStoreTest, FramesGoToTheLogAndACleanCloseLeavesThemInTheTableAlone) {
  {
    auto prefs = Preferences::open(file_);
    prefs->setInt("coins", 10);
    prefs->setFloat("volume", 0.25f);
    prefs->commit();
    prefs->setInt("coins", 11);
    prefs->commit();
    EXPECT_EQ(logRows(), 2);
    EXPECT_EQ(query("SELECT count(*) FROM preferences"), 0);
    // Another program reading now sees the frames through the log.
    EXPECT_EQ(Preferences::open(file_)->getInt("coins"), 11);
  }
  EXPECT_EQ(logRows(), 0);
  EXPECT_EQ(query("SELECT value FROM preferences WHERE key = 'coins'"), 11);
  EXPECT_EQ(query("SELECT count(*) FROM preferences"), 2);
  auto prefs = Preferences::open(file_);
  EXPECT_EQ(prefs->getInt("coins"), 11);
  EXPECT_EQ(prefs->getFloat("volume"), 0.25f);
  EXPECT_TRUE(prefs->loadProblems().empty());
}

// The game and `fireteam prefs set-int` on one store: whichever committed last wins, whoever
// folds, and whether a fold ran before or after the other's commit.
TEST_F(PreferenceLogStoreTest, TheLastCommitWinsAcrossProgramsWhoeverFolds) {
  auto game = Preferences::open(file_);
  game->setInt("coins", 1);
  game->setInt("level", 1);
  game->commit();
  {
    // The tool opens (folding the game's frame), sets a key and closes (folding its own).
    auto tool = Preferences::open(file_);
    EXPECT_EQ(tool->getInt("coins"), 1);
    tool->setInt("coins", 500);
    tool->commit();
  }
  EXPECT_EQ(logRows(), 0);
  EXPECT_EQ(Preferences::open(file_)->getInt("coins"), 500);
  // The game still holds its own view, and its next write of the key comes after the tool's.
  EXPECT_EQ(game->getInt("coins"), 1);
  game->setInt("coins", 2);
  game->commit();
  {
    auto tool = Preferences::open(file_);
    tool->setInt("level", 9);
    tool->commit();
    game->setInt("level", 3);  // committed after the tool's, then folded by the tool's close
    game->commit();
  }
  game->checkpoint();
  auto after = Preferences::open(file_);
  EXPECT_EQ(after->getInt("coins"), 2);
  EXPECT_EQ(after->getInt("level"), 3);
}

// A store folds its own frames from the values it saved only while no other program has written
// the file since its last fold. Here another program folded the game's frame and left one of its
// own under the same frame number: the game's next fold must read it back, not overwrite it.
TEST_F(PreferenceLogStoreTest, AFoldReadsTheLogBackOnceAnotherProgramWroteIt) {
  auto game = Preferences::open(file_);
  game->setInt("coins", 1);
  game->commit();
  const std::string tools = encode({{"coins", Type::Int, 500, 0.0f}});
  const int64_t frame = query("SELECT max(frame) FROM preference_log");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "BEGIN IMMEDIATE; INSERT OR REPLACE INTO preferences VALUES ('coins', "
                         "'int', 1); DELETE FROM preference_log;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO preference_log (frame, changes) VALUES (?, ?)", -1,
                               &insert, nullptr),
            SQLITE_OK);
  sqlite3_bind_int64(insert, 1, frame);
  sqlite3_bind_blob(insert, 2, tools.data(), static_cast<int>(tools.size()), SQLITE_STATIC);
  EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
  sqlite3_finalize(insert);
  ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  game->checkpoint();
  EXPECT_EQ(logRows(), 0);
  EXPECT_EQ(query("SELECT value FROM preferences WHERE key = 'coins'"), 500);
  // With nobody else writing, the game's own frames fold as they were saved.
  game->setInt("coins", 2);
  game->commit();
  game->setInt("gems", 3);
  game->commit();
  game->checkpoint();
  EXPECT_EQ(logRows(), 0);
  EXPECT_EQ(query("SELECT value FROM preferences WHERE key = 'coins'"), 2);
  EXPECT_EQ(query("SELECT value FROM preferences WHERE key = 'gems'"), 3);
}

TEST_F(PreferenceLogStoreTest, AnEntryThatDoesNotDecodeIsReportedIgnoredAndKept) {
  {
    auto prefs = Preferences::open(file_);
    prefs->setInt("coins", 7);
    prefs->setInt("gems", 1);
  }
  const std::string later = encode({{"gems", Type::Int, 2, 0.0f}});
  // A frame whose entry was damaged (a key cut short), then a sound one after it.
  execute("INSERT INTO preference_log (frame, changes) VALUES (40, x'020012636f696e')");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO preference_log (frame, changes) VALUES (41, ?)", -1,
                               &insert, nullptr),
            SQLITE_OK);
  sqlite3_bind_blob(insert, 1, later.data(), static_cast<int>(later.size()), SQLITE_STATIC);
  EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
  sqlite3_finalize(insert);
  sqlite3_close(db);

  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open);
    auto prefs = Preferences::open(file_);
    EXPECT_EQ(prefs->getInt("coins"), 7);
    EXPECT_EQ(prefs->getInt("gems"), 2);
    ASSERT_EQ(prefs->loadProblems().size(), 1u);
    EXPECT_THAT(prefs->loadProblems()[0], HasSubstr(file_.string()));
    EXPECT_THAT(prefs->loadProblems()[0], HasSubstr("change log entry 40 is ignored"));
    EXPECT_THAT(prefs->loadProblems()[0], HasSubstr("runs past the end"));
  }
  // Folded around: the sound entry went into the table, the damaged one stays as found.
  EXPECT_EQ(query("SELECT value FROM preferences WHERE key = 'gems'"), 2);
  EXPECT_EQ(logRows(), 1);
  EXPECT_EQ(query("SELECT frame FROM preference_log"), 40);
}

// Made by an older build or another tool, with a page size of its own: migrated in place, never
// rewritten.
TEST_F(PreferenceLogStoreTest, AStoreWithoutTheLogGainsItAndKeepsItsRows) {
  static_assert(PreferenceDatabase::kPageSize != 8192);
  execute(
      "PRAGMA page_size = 8192;"
      "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL,"
      " type TEXT NOT NULL CHECK (type IN ('int', 'float')), value ANY) STRICT, WITHOUT ROWID;"
      "INSERT INTO preferences VALUES ('coins', 'int', 42);"
      "PRAGMA user_version = 1;");
  {
    auto prefs = Preferences::open(file_);
    EXPECT_EQ(prefs->getInt("coins"), 42);
    prefs->setInt("coins", 43);
  }
  EXPECT_EQ(query("PRAGMA user_version"), PreferenceDatabase::kSchemaVersion);
  EXPECT_EQ(query("PRAGMA page_size"), 8192);
  EXPECT_EQ(logRows(), 0);
  EXPECT_EQ(Preferences::open(file_)->getInt("coins"), 43);
}

// A session that never loads a scene: the commit that takes the log past its bound folds it, so
// the log stays within the bound plus a frame.
TEST_F(PreferenceLogStoreTest, TheLogIsFoldedAtItsBoundWithoutASceneLoad) {
  auto prefs = Preferences::open(file_);
  const size_t bound = PreferenceDatabase::kFoldInCommitBytes;
  int64_t largest = 0;
  for (int frame = 0; frame < 3000; ++frame) {
    for (int key = 0; key < 20; ++key) {
      prefs->setInt("Bulk" + std::to_string(key), frame * 20 + key);
    }
    prefs->commit();
    if (frame % 100 == 0) {
      largest = std::max(largest, query("SELECT sum(length(changes)) FROM preference_log"));
    }
  }
  EXPECT_GT(largest, 0);
  EXPECT_LE(largest, static_cast<int64_t>(bound) + 1024);
  EXPECT_GT(query("SELECT count(*) FROM preferences"), 0);  // folded at least once
  EXPECT_EQ(Preferences::open(file_)->getInt("Bulk7"), 2999 * 20 + 7);
}

// A scene load never waits for another program's lock: the fold is left for later, and the
// values read the same meanwhile.
TEST_F(PreferenceLogStoreTest, ASceneLoadFoldsOnlyWhenTheLockIsFree) {
  auto prefs = Preferences::open(file_);
  prefs->setInt("coins", 5);
  prefs->commit();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  prefs->checkpoint();
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(logRows(), 1);
  EXPECT_EQ(Preferences::open(file_)->getInt("coins"), 5);  // that open folded it
  EXPECT_EQ(logRows(), 0);
}

}  // namespace
}  // namespace ft
