#pragma once
// The SQLite file behind Preferences: opens and checks a store, hands over its rows once at
// open, and writes a frame's changed keys inside one transaction. Only Preferences uses it, when
// it opens and from its end-of-frame commit.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/prefs/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ft {

class PreferenceDatabase {
 public:
  // Throws PreferencesError naming the file when it cannot be opened, is not a preferences
  // store (a non-empty file without the SQLite header counts as none) or fails its quick check.
  // Nothing is written to a file before it has passed those checks, so a refused file is left as it
  // was found.
  static std::unique_ptr<PreferenceDatabase> openFile(const std::filesystem::path& file);
  static std::unique_ptr<PreferenceDatabase> openInMemory();

  PreferenceDatabase(const PreferenceDatabase&) = delete;
  PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;
  ~PreferenceDatabase();

  // Every row that reads as its type. A row that does not is left out (and left alone in the
  // file), with one message naming the key and the fault appended to `problems`.
  std::vector<PreferenceEntry> loadAll(std::vector<std::string>& problems);

  // One row to write: the key with its value as its type.
  struct Row {
    std::string_view key;
    PreferenceEntry::Type type;
    int32_t intValue;
    float floatValue;
  };

  // One frame's transaction: begin(), writeRows() with the changed keys, then commit(). After
  // any throw the caller calls rollback(), which is safe whether or not a transaction is open.
  void begin();
  // Writes the rows with a few multi-row statements (chunks of 64, 32, ... 1 rows), so that a
  // frame that changed a hundred keys costs little more than one that changed one.
  void writeRows(const std::vector<Row>& rows);
  void commit();
  void rollback() noexcept;

  uint64_t statementsRun() const { return statementsRun_; }

  // Merging the write-ahead log into the file (a checkpoint) flushes the disk twice: 2.5-11 ms
  // on the development machine, more on a phone's flash. SQLite's own runs inside the commit that
  // takes the log past 1,000 pages; this store does that only past kCheckpointInCommitPages, and
  // merges when asked at a moment a stall does not matter (a scene load), if the log holds
  // kCheckpointAtLoadPages or more. Never throws and never waits: a merge that cannot run now
  // (another program reading an older state, or merging itself) is left to a later call. Committed
  // frames are in the log either way; a merge changes where they are, not whether they survive.
  static constexpr int kCheckpointAtLoadPages = 64;
  static constexpr int kCheckpointInCommitPages = 4000;
  void checkpoint() noexcept;

  // How long a statement waits for another connection's lock before it fails as busy.
  void setBusyTimeout(std::chrono::milliseconds timeout) { busyTimeout_ = timeout; }
  // Times a statement had to wait for another connection's lock, since open.
  uint64_t busyWaits() const { return busyWaits_; }

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

  PreferenceDatabase(sqlite3* db, std::string name);
  void checkIntegrity();
  bool isEmpty();
  void checkSchema();
  void useWriteAheadLog();
  void createSchema();
  void prepareStatements();
  sqlite3_stmt* upsert(int sizeIndex);
  int queryInt(const char* sql);
  void execute(const char* sql);
  Statement prepare(const char* sql, unsigned flags = 0);
  void step(sqlite3_stmt* statement);
  [[noreturn]] void failOpen(std::string_view cause) const;
  [[noreturn]] void failSave(std::string_view cause) const;
  static int countStatement(unsigned event, void* context, void*, void*);
  static int waitWhileBusy(void* context, int attempt);
  static int logWritten(void* context, sqlite3* db, const char* schema, int pages);
  void mergeLog(const char* schema) noexcept;

  sqlite3* db_;
  std::string name_;
  Statement begin_;
  Statement commit_;
  Statement rollback_;
  // upserts_[n] writes 2^n rows; prepared when first needed.
  static constexpr int kChunkSizes = 7;
  Statement upserts_[kChunkSizes];
  uint64_t statementsRun_ = 0;
  std::chrono::milliseconds busyTimeout_ = Preferences::kDefaultBusyTimeout;
  std::chrono::steady_clock::time_point busySince_;
  uint64_t busyWaits_ = 0;
  int unmergedPages_ = 0;  // logged pages not merged yet, as of the latest commit or merge
};

}  // namespace ft
