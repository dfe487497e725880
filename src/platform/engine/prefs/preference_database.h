#pragma once
// The SQLite file behind Preferences: opens and checks a store, hands over its values once at
// open, and appends each frame's changes to a change log in one transaction. The log is folded
// into the `preferences` table (one row per key) when the store opens and closes, at scene loads
// and past a size bound, so a cleanly closed store holds its values in that table alone.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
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

  // Schema 2 added the change log; a store of schema 1 gains it when opened.
  static constexpr int kSchemaVersion = 2;
  // A table's column as the schema check expects it.
  struct Column {
    std::string_view name;
    std::string_view type;
    bool primaryKey;
  };

  // Every key's value: the table's rows, then the log's entries over them in commit order. A
  // row that does not read as its type, or a log entry that does not decode, is left out (and
  // left alone in the file), with one message naming the key or the entry and the fault
  // appended to `problems`; a later log entry that writes such a key replaces it.
  std::vector<PreferenceEntry> loadAll(std::vector<std::string>& problems);

  // Saves one frame's changes, encoded by PreferenceLogCodec, as one row of the change log in a
  // transaction of its own: whole or not at all. One row whatever the frame changed, so a frame
  // that changed a hundred keys costs little more than one that changed one; one statement, so
  // little of SQLite's code and data is touched by a commit that comes after seconds of play.
  // Throws PreferencesError when it cannot; then nothing of the frame was saved.
  void saveFrame(std::string_view entry);
  // Safe whether or not a transaction is open.
  void rollback() noexcept;

  // One row to fold into the table: the key with its value as its type.
  struct Row {
    std::string_view key;
    PreferenceEntry::Type type;
    int32_t intValue;
    float floatValue;
  };

  // Folds the change log into the table in one transaction: each key the log holds gets its
  // latest value, and the folded entries are deleted. An entry that does not decode is left in
  // the log (and still ignored by loadAll). Runs no SQL when foldableBytes() is 0. Never
  // throws; returns whether nothing is left to fold.
  // Waits at most `wait` for another program's lock: a fold that cannot run now is left to the
  // next one, and the values read stay right either way (readers apply the log).
  // `own`, when given, holds the committed values of every key this connection saved since its
  // last fold. If no other connection has written the file since that fold, the log holds
  // exactly those frames, so they are folded from `own` without reading the log back; otherwise
  // (or without `own`) every entry is read and decoded.
  bool fold(std::chrono::milliseconds wait, const std::vector<Row>* own = nullptr) noexcept;
  // Encoded bytes of the log's entries that a fold would fold, as far as this connection knows
  // (what it read at open plus what it appended since); 0 after a fold.
  size_t foldableBytes() const { return foldableBytes_; }
  // A session that never loads a scene folds inside the commit that takes the log past this,
  // never waiting for a lock; such a fold of this store's own frames costs about 0.2 ms (see
  // docs/performance.md).
  static constexpr size_t kFoldInCommitBytes = 256 * 1024;

  uint64_t statementsRun() const { return statementsRun_; }

  // The page size of a store this class creates, SQLite's default made explicit. A commit
  // copies each page it changed whole (into the write-ahead log of a file store, the rollback
  // journal of an in-memory one), and after seconds of play every line of it is a cache miss,
  // so smaller pages make a commit cheaper: 2048 took 10-20% off a one-row commit. But a
  // 100-key frame (~600 bytes) then needs a new log page every third commit instead of every
  // sixth, so it gains less, and the 100-key commit's cost against a one-row one, to be kept
  // under 2x, rose from 1.5-1.7x to 1.65-1.95x (1024: 2.6-2.8x).
  static constexpr int kPageSize = 4096;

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
  void begin();
  void commit();
  void checkIntegrity();
  bool isEmpty();
  int checkSchema();
  void checkColumns(const char* table, std::span<const Column> columns);
  void addChangeLog();
  void usePageSize();
  void useWriteAheadLog();
  void createSchema();
  void prepareStatements();
  sqlite3_stmt* upsert(int sizeIndex);
  // Writes the rows with a few multi-row statements (chunks of 64, 32, ... 1 rows).
  void writeRows(const std::vector<Row>& rows);
  struct LogEntry {
    int64_t frame = 0;
    std::string bytes;
    std::string keys;   // what the decoded changes' keys point into
    std::string fault;  // set when the row is not even a blob
  };
  std::vector<LogEntry> readLog();
  std::vector<PreferenceEntry> readAll(std::vector<std::string>& problems);
  void foldLog();
  void foldOwn(const std::vector<Row>& own);
  // Deletes folded frames, given as runs [first, last].
  void eraseFolded(const std::vector<std::pair<int64_t, int64_t>>& folded);
  int64_t dataVersion();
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
  Statement append_;
  Statement dataVersion_;
  // upserts_[n] writes 2^n rows; prepared when first needed.
  static constexpr int kChunkSizes = 7;
  Statement upserts_[kChunkSizes];
  uint64_t statementsRun_ = 0;
  std::chrono::milliseconds busyTimeout_ = Preferences::kDefaultBusyTimeout;
  std::chrono::steady_clock::time_point busySince_;
  uint64_t busyWaits_ = 0;
  size_t foldableBytes_ = 0;
  // This connection's frames since its last fold, and PRAGMA data_version as of that fold
  // (unchanged while no other connection writes); knownSinceFold_ once a fold has succeeded.
  int64_t ownFirstFrame_ = 0;
  int64_t ownLastFrame_ = 0;
  int64_t versionAtFold_ = 0;
  bool knownSinceFold_ = false;
  size_t keptEntries_ = 0;  // entries that do not decode, left in the log by the last read
  int unmergedPages_ = 0;   // logged pages not merged yet, as of the latest commit or merge
};

}  // namespace ft
