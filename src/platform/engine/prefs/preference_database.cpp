#include "platform/engine/prefs/preference_database.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/engine/prefs/preference_log_codec.h"

namespace ft {

namespace {

// STRICT keeps `value` exactly as bound: an int stays INTEGER, a float stays REAL. SQLite stores
// a NaN as NULL, which is why `value` may be NULL.
constexpr const char* kCreateTable =
    "CREATE TABLE preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float')),"
    " value ANY"
    ") STRICT, WITHOUT ROWID";

// One row per committed frame that wrote something, its changes encoded by PreferenceLogCodec;
// `frame` grows with commit order (a new row takes the largest plus one), which is the order the
// entries are applied in.
constexpr const char* kCreateLog =
    "CREATE TABLE preference_log ("
    " frame INTEGER PRIMARY KEY,"
    " changes BLOB NOT NULL"
    ") STRICT";

using Column = PreferenceDatabase::Column;
constexpr Column kColumns[] = {
    {"key", "TEXT", true}, {"type", "TEXT", false}, {"value", "ANY", false}};
constexpr Column kLogColumns[] = {{"frame", "INTEGER", true}, {"changes", "BLOB", false}};

std::string_view columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (sqlite3_strnicmp(&a[i], &b[i], 1) != 0) return false;
  }
  return true;
}

const char* storageName(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "an integer";
    case SQLITE_FLOAT:
      return "a real";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "a blob";
    default:
      return "null";
  }
}

// Decodes one row into `entry`, or returns why it cannot be read.
std::string decodeRow(sqlite3_stmt* row, PreferenceEntry& entry) {
  const std::string_view type = columnText(row, 1);
  const int storage = sqlite3_column_type(row, 2);
  entry.intValue = 0;
  entry.floatValue = 0.0f;
  if (type == "int") {
    entry.type = PreferenceEntry::Type::Int;
    if (storage != SQLITE_INTEGER) {
      return fmt::format("an int holds {}", storageName(storage));
    }
    const sqlite3_int64 value = sqlite3_column_int64(row, 2);
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
      return fmt::format("the int {} is outside the 32-bit range", value);
    }
    entry.intValue = static_cast<int32_t>(value);
    return {};
  }
  if (type == "float") {
    entry.type = PreferenceEntry::Type::Float;
    if (storage == SQLITE_NULL) {
      entry.floatValue = std::numeric_limits<float>::quiet_NaN();
      return {};
    }
    if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) {
      return fmt::format("a float holds {}", storageName(storage));
    }
    const double value = sqlite3_column_double(row, 2);
    // Narrowing a finite double beyond the float range is undefined, not infinity.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
      return fmt::format("the float {} is outside the 32-bit range", value);
    }
    entry.floatValue = static_cast<float>(value);
    return {};
  }
  return fmt::format("unknown type '{}'", type);
}

// Set once, before SQLite's first use in the process: SQLite's configuration is global and
// fixed once it is initialized. Without memory statistics an allocation of SQLite's is a plain
// malloc, without a global lock and counters around it; nothing here reads those statistics
// or sets a heap limit. If something else in the process initialized SQLite first, this is
// refused (SQLITE_MISUSE) and SQLite keeps its defaults, which work as well.
void configureSqlite() {
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return sqlite3_initialize() == SQLITE_OK;
  }();
  (void)configured;
}

}  // namespace

void PreferenceDatabase::Finalize::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

PreferenceDatabase::PreferenceDatabase(sqlite3* db, std::string name)
    : db_(db), name_(std::move(name)) {
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &PreferenceDatabase::countStatement, this);
  sqlite3_busy_handler(db_, &PreferenceDatabase::waitWhileBusy, this);
}

PreferenceDatabase::~PreferenceDatabase() {
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  append_.reset();
  dataVersion_.reset();
  for (Statement& upsert : upserts_) upsert.reset();
  sqlite3_close_v2(db_);
}

int PreferenceDatabase::countStatement(unsigned, void* context, void*, void*) {
  ++static_cast<PreferenceDatabase*>(context)->statementsRun_;
  return 0;
}

int PreferenceDatabase::waitWhileBusy(void* context, int attempt) {
  auto* self = static_cast<PreferenceDatabase*>(context);
  const auto now = std::chrono::steady_clock::now();
  if (attempt == 0) self->busySince_ = now;
  if (now - self->busySince_ >= self->busyTimeout_) return 0;
  ++self->busyWaits_;
  // Short sleeps first: the game's own commits and a tool's edit hold the lock for a few ms.
  const auto pause = std::chrono::milliseconds(std::min(1 << std::min(attempt, 4), 10));
  std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
      pause, self->busyTimeout_ - (now - self->busySince_)));
  return 1;
}

std::unique_ptr<PreferenceDatabase> PreferenceDatabase::openFile(
    const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const std::string name = file.string();
  auto refuse = [&name](std::string_view cause) {
    return PreferencesError(fmt::format("cannot open preferences store '{}': {}", name, cause));
  };

  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  const bool exists = fs::exists(status);
  if (exists && !fs::is_regular_file(status)) throw refuse("it is not a regular file");
  // SQLite takes a file shorter than its header for an empty database and would write a fresh
  // store over it; only an empty file may become one.
  if (exists) {
    static constexpr char kHeader[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
    char head[sizeof kHeader] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(head, sizeof head);
    const auto got = static_cast<size_t>(in.gcount());
    if (!in.good() && !in.eof()) throw refuse("it cannot be read");
    if (got > 0 && (got < sizeof head || !std::equal(head, head + sizeof head, kHeader))) {
      const uintmax_t size = fs::file_size(file, error);
      throw refuse(fmt::format(
          "it is not a preferences store (not an SQLite database: {} byte{} without its header)",
          size, size == 1 ? "" : "s"));
    }
  }
  if (!exists && file.has_parent_path()) {
    fs::create_directories(file.parent_path(), error);
    if (error) {
      throw refuse(fmt::format("cannot create directory '{}': {}", file.parent_path().string(),
                               error.message()));
    }
  }

  configureSqlite();
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  if (raw == nullptr) throw refuse(sqlite3_errstr(rc));
  std::unique_ptr<PreferenceDatabase> database(new PreferenceDatabase(raw, name));
  if (rc != SQLITE_OK) database->failOpen(sqlite3_errmsg(raw));

  // Until the file has passed its checks, closing must not checkpoint a write-ahead log found
  // beside it into the main file: a refused store stays exactly as it was found. Without such
  // a log there is nothing to merge, and closing as usual removes the log our reads created.
  if (fs::exists(fs::path(file) += "-wal", error)) {
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  if (sqlite3_db_readonly(raw, "main") == 1) database->failOpen("the file is read-only");
  database->checkIntegrity();
  const bool fresh = database->isEmpty();
  const int version = fresh ? 0 : database->checkSchema();
  // Only an empty file takes a page size (and before it is switched to the write-ahead log); a
  // store made with another one works as well, at the commit cost of that size.
  if (fresh) database->usePageSize();
  database->useWriteAheadLog();
  if (fresh) database->createSchema();
  if (version == 1) database->addChangeLog();
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  database->prepareStatements();
  return database;
}

std::unique_ptr<PreferenceDatabase> PreferenceDatabase::openInMemory() {
  configureSqlite();
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (raw == nullptr) {
    throw PreferencesError(
        fmt::format("cannot open an in-memory preferences store: {}", sqlite3_errstr(rc)));
  }
  std::unique_ptr<PreferenceDatabase> database(new PreferenceDatabase(raw, ":memory:"));
  if (rc != SQLITE_OK) database->failOpen(sqlite3_errmsg(raw));
  database->usePageSize();
  database->createSchema();
  database->prepareStatements();
  return database;
}

void PreferenceDatabase::checkIntegrity() {
  // Preparing reads the header and the schema, so a file that is not a database fails here.
  const Statement check = prepare("PRAGMA quick_check(3)");
  std::string faults;
  int rc;
  while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
    std::string_view text = columnText(check.get(), 0);
    while (!text.empty()) {
      const size_t end = std::min(text.find('\n'), text.size());
      const std::string_view line = text.substr(0, end);
      text.remove_prefix(std::min(end + 1, text.size()));
      // "ok" means no fault; "*** in database main ***" heads the faults of one schema.
      if (line.empty() || line == "ok" || line.starts_with("***")) continue;
      if (!faults.empty()) faults += "; ";
      faults += line;
    }
  }
  if (rc != SQLITE_DONE) failOpen(sqlite3_errmsg(db_));
  if (!faults.empty()) failOpen(fmt::format("it fails its integrity check: {}", faults));
}

bool PreferenceDatabase::isEmpty() {
  return queryInt("SELECT count(*) FROM sqlite_schema") == 0 &&
         queryInt("PRAGMA user_version") == 0;
}

int PreferenceDatabase::checkSchema() {
  const int version = queryInt("PRAGMA user_version");
  if (version > kSchemaVersion) {
    failOpen(fmt::format("it was written by a newer version (schema {}, this build reads {})",
                         version, kSchemaVersion));
  }
  checkColumns("preferences", kColumns);
  if (version < 1) failOpen(fmt::format("it has an unknown schema version {}", version));
  if (version >= 2) checkColumns("preference_log", kLogColumns);
  return version;
}

void PreferenceDatabase::checkColumns(const char* table, std::span<const Column> expected) {
  const Statement columns =
      prepare(fmt::format("SELECT name, type, pk FROM pragma_table_info('{}')", table).c_str());
  std::string found;
  bool matches = true;
  size_t count = 0;
  int rc;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    const std::string_view name = columnText(columns.get(), 0);
    const std::string_view type = columnText(columns.get(), 1);
    const bool primaryKey = sqlite3_column_int(columns.get(), 2) != 0;
    found += fmt::format("{}{} {}", found.empty() ? "" : ", ", name, type);
    if (count >= expected.size() || expected[count].name != name ||
        !equalsIgnoringCase(expected[count].type, type) ||
        expected[count].primaryKey != primaryKey) {
      matches = false;
    }
    ++count;
  }
  if (rc != SQLITE_DONE) failOpen(sqlite3_errmsg(db_));
  if (count == 0) {
    failOpen(fmt::format("it is not a preferences store (it has no table '{}')", table));
  }
  if (!matches || count != expected.size()) {
    failOpen(fmt::format("its table '{}' has unexpected columns ({})", table, found));
  }
}

void PreferenceDatabase::useWriteAheadLog() {
  const Statement mode = prepare("PRAGMA journal_mode = WAL");
  if (sqlite3_step(mode.get()) != SQLITE_ROW) failOpen(sqlite3_errmsg(db_));
  const std::string_view result = columnText(mode.get(), 0);
  if (!equalsIgnoringCase(result, "wal")) {
    failOpen(fmt::format("cannot use a write-ahead log (journal mode stays '{}')", result));
  }
  // In WAL mode NORMAL still makes every commit atomic and keeps it through a crash of the
  // process; only a power cut may lose the last commits, never part of one. FULL would add a
  // disk flush to each frame that wrote something.
  execute("PRAGMA synchronous = NORMAL");
  // Replaces SQLite's own checkpoint after 1,000 pages (see checkpoint()).
  sqlite3_wal_hook(db_, &PreferenceDatabase::logWritten, this);
}

int PreferenceDatabase::logWritten(void* context, sqlite3*, const char* schema, int pages) {
  auto* self = static_cast<PreferenceDatabase*>(context);
  self->unmergedPages_ = pages;
  // A session that never loads a scene still keeps its log bounded.
  if (pages >= kCheckpointInCommitPages) self->mergeLog(schema);
  return SQLITE_OK;
}

void PreferenceDatabase::checkpoint() noexcept {
  if (unmergedPages_ < kCheckpointAtLoadPages || sqlite3_get_autocommit(db_) == 0) return;
  mergeLog("main");
}

void PreferenceDatabase::mergeLog(const char* schema) noexcept {
  int logged = 0;
  int merged = 0;
  // PASSIVE: merges what no reader still needs, without waiting for any lock.
  if (sqlite3_wal_checkpoint_v2(db_, schema, SQLITE_CHECKPOINT_PASSIVE, &logged, &merged) ==
      SQLITE_OK) {
    unmergedPages_ = std::max(logged - merged, 0);
  }
}

void PreferenceDatabase::usePageSize() {
  static_assert(kPageSize == 4096, "keep the page size below in step");
  execute("PRAGMA page_size = 4096");
}

void PreferenceDatabase::createSchema() {
  execute("BEGIN IMMEDIATE");
  execute(kCreateTable);
  execute(kCreateLog);
  execute("PRAGMA user_version = 2");
  static_assert(kSchemaVersion == 2, "keep the user_version above in step");
  execute("COMMIT");
}

void PreferenceDatabase::addChangeLog() {
  execute("BEGIN IMMEDIATE");
  execute(kCreateLog);
  execute("PRAGMA user_version = 2");
  execute("COMMIT");
}

void PreferenceDatabase::prepareStatements() {
  // Debian's SQLite zeroes every freed page and writes it out (secure_delete on): folding the
  // change log would write each of its pages once more only to blank it. FAST still zeroes
  // deleted rows inside pages written anyway, and frees whole pages without writing them.
  execute("PRAGMA secure_delete = FAST");
  begin_ = prepare("BEGIN IMMEDIATE", SQLITE_PREPARE_PERSISTENT);
  commit_ = prepare("COMMIT", SQLITE_PREPARE_PERSISTENT);
  rollback_ = prepare("ROLLBACK", SQLITE_PREPARE_PERSISTENT);
  append_ = prepare("INSERT INTO preference_log (changes) VALUES (?)", SQLITE_PREPARE_PERSISTENT);
  dataVersion_ = prepare("PRAGMA data_version", SQLITE_PREPARE_PERSISTENT);
}

sqlite3_stmt* PreferenceDatabase::upsert(int sizeIndex) {
  Statement& statement = upserts_[sizeIndex];
  if (!statement) {
    // A row replaced whole is one B-tree step; an upsert's conflict path would take two.
    std::string sql = "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?, ?, ?)";
    for (int row = 1; row < (1 << sizeIndex); ++row) sql += ", (?, ?, ?)";
    statement = prepare(sql.c_str(), SQLITE_PREPARE_PERSISTENT);
  }
  return statement.get();
}

std::vector<PreferenceDatabase::LogEntry> PreferenceDatabase::readLog() {
  // Entries are copied out: a blob's bytes live only until the next step.
  const Statement log = prepare("SELECT frame, changes FROM preference_log ORDER BY frame");
  std::vector<LogEntry> entries;
  int rc;
  while ((rc = sqlite3_step(log.get())) == SQLITE_ROW) {
    LogEntry& entry = entries.emplace_back();
    entry.frame = sqlite3_column_int64(log.get(), 0);
    const int storage = sqlite3_column_type(log.get(), 1);
    if (storage == SQLITE_BLOB) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(log.get(), 1));
      entry.bytes.assign(bytes, static_cast<size_t>(sqlite3_column_bytes(log.get(), 1)));
    } else {
      entry.fault = fmt::format("it holds {}, not a blob", storageName(storage));
    }
  }
  if (rc != SQLITE_DONE) {
    throw PreferencesError(
        fmt::format("cannot read preferences store '{}': {}", name_, sqlite3_errmsg(db_)));
  }
  return entries;
}

std::vector<PreferenceEntry> PreferenceDatabase::loadAll(std::vector<std::string>& problems) {
  // One read transaction: the table and the log as of one commit, even while another program
  // folds one into the other.
  execute("BEGIN");
  try {
    std::vector<PreferenceEntry> entries = readAll(problems);
    versionAtFold_ = dataVersion();
    // With nothing to fold, this is as good as a fold: the log holds no frame of anyone's.
    knownSinceFold_ = foldableBytes_ == 0;
    execute("COMMIT");
    return entries;
  } catch (...) {
    rollback();
    throw;
  }
}

std::vector<PreferenceEntry> PreferenceDatabase::readAll(std::vector<std::string>& problems) {
  std::map<std::string, PreferenceEntry, std::less<>> values;
  std::map<std::string, std::string, std::less<>> rowProblems;  // by key
  const Statement rows = prepare("SELECT key, type, value FROM preferences ORDER BY key");
  int rc;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    PreferenceEntry entry{std::string(columnText(rows.get(), 0)), PreferenceEntry::Type::Int, 0,
                          0.0f};
    const std::string fault = decodeRow(rows.get(), entry);
    if (fault.empty()) {
      std::string key = entry.key;
      values.emplace_hint(values.end(), std::move(key), std::move(entry));
    } else {
      rowProblems.emplace(entry.key, fmt::format("preferences store '{}': key '{}' is ignored: {}",
                                                 name_, entry.key, fault));
    }
  }
  if (rc != SQLITE_DONE) failOpen(sqlite3_errmsg(db_));

  std::vector<std::string> logProblems;
  std::vector<PreferenceChange> changes;
  foldableBytes_ = 0;
  keptEntries_ = 0;
  for (LogEntry& entry : readLog()) {
    if (entry.fault.empty())
      entry.fault = PreferenceLogCodec::decode(entry.bytes, changes, entry.keys);
    if (entry.fault.empty()) foldableBytes_ += entry.bytes.size();
    if (!entry.fault.empty()) {
      ++keptEntries_;
      logProblems.push_back(
          fmt::format("preferences store '{}': change log entry {} is ignored: {}", name_,
                      entry.frame, entry.fault));
      continue;
    }
    for (const PreferenceChange& change : changes) {
      auto value = values.find(change.key);
      if (value == values.end()) {
        value = values.emplace(std::string(change.key), PreferenceEntry{}).first;
        value->second.key = value->first;
      }
      value->second.type = change.type;
      value->second.intValue = change.type == PreferenceEntry::Type::Int ? change.intValue : 0;
      value->second.floatValue =
          change.type == PreferenceEntry::Type::Float ? change.floatValue : 0.0f;
      // The frame's value replaces the unreadable row's.
      if (const auto problem = rowProblems.find(change.key); problem != rowProblems.end()) {
        rowProblems.erase(problem);
      }
    }
  }

  for (auto& [key, problem] : rowProblems) problems.push_back(std::move(problem));
  for (std::string& problem : logProblems) problems.push_back(std::move(problem));
  std::vector<PreferenceEntry> entries;
  entries.reserve(values.size());
  for (auto& [key, entry] : values) entries.push_back(std::move(entry));
  return entries;
}

void PreferenceDatabase::begin() { step(begin_.get()); }

void PreferenceDatabase::saveFrame(std::string_view entry) {
  // One statement outside a transaction is its own transaction: it takes the write lock (waiting
  // as BEGIN IMMEDIATE would), writes the row and commits, or writes nothing.
  sqlite3_bind_blob(append_.get(), 1, entry.data(), static_cast<int>(entry.size()), SQLITE_STATIC);
  step(append_.get());
  foldableBytes_ += entry.size();
  const int64_t frame = sqlite3_last_insert_rowid(db_);
  if (ownFirstFrame_ == 0) ownFirstFrame_ = frame;
  ownLastFrame_ = frame;
}

bool PreferenceDatabase::fold(std::chrono::milliseconds wait,
                              const std::vector<Row>* own) noexcept {
  if (foldableBytes_ == 0) return true;
  if (sqlite3_get_autocommit(db_) == 0) return false;
  const std::chrono::milliseconds timeout = busyTimeout_;
  busyTimeout_ = std::min(timeout, wait);
  bool folded = false;
  try {
    begin();
    const int64_t version = dataVersion();
    if (own != nullptr && knownSinceFold_ && version == versionAtFold_) {
      foldOwn(*own);
    } else {
      foldLog();
    }
    commit();
    versionAtFold_ = version;  // this connection's own writes leave it as it is
    knownSinceFold_ = true;
    ownFirstFrame_ = ownLastFrame_ = 0;
    foldableBytes_ = 0;
    folded = true;
  } catch (const std::exception&) {
    rollback();
  }
  busyTimeout_ = timeout;
  return folded;
}

void PreferenceDatabase::foldLog() {
  std::vector<LogEntry> entries = readLog();
  // The latest value of each key in commit order; keys point into `entries`.
  std::unordered_map<std::string_view, Row> latest;
  // Runs of frames to delete, split by entries kept because they do not decode.
  std::vector<std::pair<int64_t, int64_t>> folded;
  bool previousFolded = false;
  size_t kept = 0;
  std::vector<PreferenceChange> changes;
  for (LogEntry& entry : entries) {
    if (entry.fault.empty())
      entry.fault = PreferenceLogCodec::decode(entry.bytes, changes, entry.keys);
    if (!entry.fault.empty()) {
      ++kept;
      previousFolded = false;
      continue;
    }
    for (const PreferenceChange& change : changes) {
      latest.insert_or_assign(change.key,
                              Row{change.key, change.type, change.intValue, change.floatValue});
    }
    if (previousFolded) {
      folded.back().second = entry.frame;
    } else {
      folded.emplace_back(entry.frame, entry.frame);
    }
    previousFolded = true;
  }
  if (!latest.empty()) {
    std::vector<Row> rows;
    rows.reserve(latest.size());
    for (const auto& [key, row] : latest) rows.push_back(row);
    // In key order, each row's B-tree search starts near where the last one ended.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    writeRows(rows);
  }
  keptEntries_ = kept;
  eraseFolded(folded);
}

void PreferenceDatabase::eraseFolded(const std::vector<std::pair<int64_t, int64_t>>& folded) {
  if (folded.empty()) return;
  if (keptEntries_ == 0) {
    // Without a condition SQLite frees the table's pages whole, instead of deleting row by row
    // and rewriting every page it touched.
    execute("DELETE FROM preference_log");
    return;
  }
  const Statement erase = prepare("DELETE FROM preference_log WHERE frame BETWEEN ? AND ?");
  for (const auto& [first, last] : folded) {
    sqlite3_bind_int64(erase.get(), 1, first);
    sqlite3_bind_int64(erase.get(), 2, last);
    step(erase.get());
  }
}

void PreferenceDatabase::foldOwn(const std::vector<Row>& own) {
  std::vector<Row> rows = own;
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
  writeRows(rows);
  if (ownFirstFrame_ != 0) eraseFolded({{ownFirstFrame_, ownLastFrame_}});
}

int64_t PreferenceDatabase::dataVersion() {
  if (sqlite3_step(dataVersion_.get()) != SQLITE_ROW) {
    const std::string cause = sqlite3_errmsg(db_);
    sqlite3_reset(dataVersion_.get());
    failSave(cause);
  }
  const int64_t version = sqlite3_column_int64(dataVersion_.get(), 0);
  sqlite3_reset(dataVersion_.get());
  return version;
}

void PreferenceDatabase::writeRows(const std::vector<Row>& rows) {
  size_t next = 0;
  for (int sizeIndex = kChunkSizes - 1; sizeIndex >= 0; --sizeIndex) {
    const size_t chunk = size_t{1} << sizeIndex;
    while (rows.size() - next >= chunk) {
      sqlite3_stmt* statement = upsert(sizeIndex);
      for (size_t i = 0; i < chunk; ++i) {
        const Row& row = rows[next + i];
        const int column = static_cast<int>(3 * i);
        sqlite3_bind_text(statement, column + 1, row.key.data(), static_cast<int>(row.key.size()),
                          SQLITE_STATIC);
        if (row.type == PreferenceEntry::Type::Int) {
          sqlite3_bind_text(statement, column + 2, "int", 3, SQLITE_STATIC);
          sqlite3_bind_int(statement, column + 3, row.intValue);
        } else {
          sqlite3_bind_text(statement, column + 2, "float", 5, SQLITE_STATIC);
          sqlite3_bind_double(statement, column + 3, row.floatValue);
        }
      }
      step(statement);
      next += chunk;
    }
  }
}

void PreferenceDatabase::commit() { step(commit_.get()); }

void PreferenceDatabase::rollback() noexcept {
  // A failed COMMIT may or may not have ended the transaction, depending on the error.
  if (sqlite3_get_autocommit(db_) == 0) {
    sqlite3_step(rollback_.get());
    sqlite3_reset(rollback_.get());
  }
}

int PreferenceDatabase::queryInt(const char* sql) {
  const Statement query = prepare(sql);
  if (sqlite3_step(query.get()) != SQLITE_ROW) failOpen(sqlite3_errmsg(db_));
  return sqlite3_column_int(query.get(), 0);
}

void PreferenceDatabase::execute(const char* sql) {
  const Statement statement = prepare(sql);
  const int rc = sqlite3_step(statement.get());
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) failOpen(sqlite3_errmsg(db_));
}

PreferenceDatabase::Statement PreferenceDatabase::prepare(const char* sql, unsigned flags) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, flags, &statement, nullptr) != SQLITE_OK) {
    failOpen(sqlite3_errmsg(db_));
  }
  return Statement(statement);
}

void PreferenceDatabase::step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  const std::string cause = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
  // Bound keys point into the caller's strings: unbind before they can go away.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc != SQLITE_DONE) failSave(cause);
}

void PreferenceDatabase::failOpen(std::string_view cause) const {
  throw PreferencesError(fmt::format("cannot open preferences store '{}': {}", name_, cause));
}

void PreferenceDatabase::failSave(std::string_view cause) const {
  throw PreferencesError(fmt::format("cannot save preferences to '{}': {}", name_, cause));
}

}  // namespace ft
