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

namespace ft {

namespace {

constexpr int kSchemaVersion = 1;

// STRICT keeps `value` exactly as bound: an int stays INTEGER, a float stays REAL. SQLite stores
// a NaN as NULL, which is why `value` may be NULL.
constexpr const char* kCreateTable =
    "CREATE TABLE preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float')),"
    " value ANY"
    ") STRICT, WITHOUT ROWID";

struct Column {
  std::string_view name;
  std::string_view type;
  bool primaryKey;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", true}, {"type", "TEXT", false}, {"value", "ANY", false}};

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
  if (!fresh) database->checkSchema();
  database->useWriteAheadLog();
  if (fresh) database->createSchema();
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  database->prepareStatements();
  return database;
}

std::unique_ptr<PreferenceDatabase> PreferenceDatabase::openInMemory() {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (raw == nullptr) {
    throw PreferencesError(
        fmt::format("cannot open an in-memory preferences store: {}", sqlite3_errstr(rc)));
  }
  std::unique_ptr<PreferenceDatabase> database(new PreferenceDatabase(raw, ":memory:"));
  if (rc != SQLITE_OK) database->failOpen(sqlite3_errmsg(raw));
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

void PreferenceDatabase::checkSchema() {
  const int version = queryInt("PRAGMA user_version");
  if (version > kSchemaVersion) {
    failOpen(fmt::format("it was written by a newer version (schema {}, this build reads {})",
                         version, kSchemaVersion));
  }
  const Statement columns = prepare("SELECT name, type, pk FROM pragma_table_info('preferences')");
  std::string found;
  bool matches = true;
  size_t count = 0;
  int rc;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    const std::string_view name = columnText(columns.get(), 0);
    const std::string_view type = columnText(columns.get(), 1);
    const bool primaryKey = sqlite3_column_int(columns.get(), 2) != 0;
    found += fmt::format("{}{} {}", found.empty() ? "" : ", ", name, type);
    if (count >= std::size(kColumns) || kColumns[count].name != name ||
        !equalsIgnoringCase(kColumns[count].type, type) ||
        kColumns[count].primaryKey != primaryKey) {
      matches = false;
    }
    ++count;
  }
  if (rc != SQLITE_DONE) failOpen(sqlite3_errmsg(db_));
  if (count == 0) failOpen("it is not a preferences store (it has no table 'preferences')");
  if (!matches || count != std::size(kColumns)) {
    failOpen(fmt::format("its table 'preferences' has unexpected columns ({})", found));
  }
  if (version != kSchemaVersion) {
    failOpen(fmt::format("it has an unknown schema version {}", version));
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

void PreferenceDatabase::createSchema() {
  execute("BEGIN IMMEDIATE");
  execute(kCreateTable);
  execute("PRAGMA user_version = 1");
  static_assert(kSchemaVersion == 1, "keep the user_version above in step");
  execute("COMMIT");
}

void PreferenceDatabase::prepareStatements() {
  begin_ = prepare("BEGIN IMMEDIATE", SQLITE_PREPARE_PERSISTENT);
  commit_ = prepare("COMMIT", SQLITE_PREPARE_PERSISTENT);
  rollback_ = prepare("ROLLBACK", SQLITE_PREPARE_PERSISTENT);
  upsert(0);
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

std::vector<PreferenceEntry> PreferenceDatabase::loadAll(std::vector<std::string>& problems) {
  const Statement rows = prepare("SELECT key, type, value FROM preferences ORDER BY key");
  std::vector<PreferenceEntry> entries;
  int rc;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    PreferenceEntry entry{std::string(columnText(rows.get(), 0)), PreferenceEntry::Type::Int, 0,
                          0.0f};
    const std::string fault = decodeRow(rows.get(), entry);
    if (fault.empty()) {
      entries.push_back(std::move(entry));
    } else {
      problems.push_back(
          fmt::format("preferences store '{}': key '{}' is ignored: {}", name_, entry.key, fault));
    }
  }
  if (rc != SQLITE_DONE) failOpen(sqlite3_errmsg(db_));
  return entries;
}

void PreferenceDatabase::begin() { step(begin_.get()); }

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
