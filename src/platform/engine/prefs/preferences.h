#pragma once
// The persistent key-value store of named ints and floats that the game reads and writes from
// frame steps, button handlers and routines. Writes land in memory at once; the engine loop
// calls commit() at the end of every frame (and at quit) to save that frame's writes together.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ft {

class PreferenceDatabase;

// A store that cannot be opened, read or saved. The message names the file and the cause.
class PreferencesError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

struct PreferenceEntry {
  std::string key;
  enum class Type { Int, Float } type;
  int32_t intValue;
  float floatValue;
};

class Preferences {
 public:
  // Opens the store in `file`, creating the file and its directories when absent. Throws
  // PreferencesError naming the file when it cannot be opened, is not a preferences store or
  // fails its quick check; such a file is left exactly as it was (see setAside()).
  static std::unique_ptr<Preferences> open(const std::filesystem::path& file);
  // A store that lives and dies with the process, for tests and scenario runs.
  static std::unique_ptr<Preferences> inMemory();
  // $XDG_DATA_HOME/fireteam/prefs.db, else ~/.local/share/fireteam/prefs.db.
  static std::filesystem::path defaultPath();
  // Moves a damaged store and its -wal/-shm/-journal companions aside to
  // "<name>.damaged-<UTC time>" in the same directory, so that a fresh store can be opened in
  // its place while the damaged one is kept. Returns the new path of the main file.
  static std::filesystem::path setAside(const std::filesystem::path& damaged);
  // Whether a live Preferences of any process has this file open (each holds a shared
  // advisory lock on it), so that tools can refuse to move a store from under a running game.
  // For a process that has no store of its own open on the file: closing the probe's
  // descriptor drops the process's POSIX locks on it, SQLite's included.
  static bool inUse(const std::filesystem::path& file);

  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;
  // Commits what is pending; a failure there is reported on stderr with every write it could
  // not save, never thrown.
  ~Preferences();

  // Reads give the missing-key value (0, 0.0) for an absent key and for a key that currently
  // holds the other type. A write replaces the key's value and type.
  int32_t getInt(std::string_view key) const;
  void setInt(std::string_view key, int32_t value);
  float getFloat(std::string_view key) const;
  void setFloat(std::string_view key, float value);

  // For tools: the game never tests presence, and relies on the missing-key values instead.
  bool hasKey(std::string_view key) const;
  // Every key with its current value, sorted by key (byte order).
  std::vector<PreferenceEntry> entries() const;

  // Saves the keys written since the last commit in one transaction, so a frame's writes are
  // kept or lost together. Runs no SQL when nothing changed. On failure throws
  // PreferencesError and keeps the writes pending, to be retried by the next commit.
  void commit();
  bool hasPendingWrites() const { return !dirty_.empty(); }

  // The engine loop's end-of-frame commit: never throws. When the store cannot be saved (its
  // lock held by another program past the busy timeout, a full disk) the writes stay pending,
  // the failure is kept in commitFailure() and the next call retries them all at once, so the
  // frames stay whole. Returns true when nothing is left pending.
  bool tryCommit() noexcept;
  struct CommitFailure {
    std::string message;                          // names the file and the cause
    std::chrono::steady_clock::time_point since;  // the first failed attempt of this streak
    uint64_t attempts = 0;
  };
  // The failure of the latest commit while writes are pending; empty once a commit succeeds.
  const std::optional<CommitFailure>& commitFailure() const { return failure_; }
  // The pending writes as "KEY int V" / "KEY float V", sorted by key, for a report.
  std::vector<std::string> pendingWrites() const;
  // Forgets the pending writes (after they were reported as lost); the values stay readable.
  void discardPending();

  // How long a commit (and the open) waits for another program's lock before failing as
  // busy; by default a frame is held up at most 100 ms.
  static constexpr std::chrono::milliseconds kDefaultBusyTimeout{100};
  void setBusyTimeout(std::chrono::milliseconds timeout);
  // Commits that had to wait for another program's lock, since open.
  uint64_t contendedCommits() const { return contended_; }

  // Merges the store's write-ahead log into its file when the log has grown, so that no frame's
  // commit has to (see PreferenceDatabase::checkpoint). The World calls it when it loads a
  // scene. Never throws.
  void checkpoint() noexcept;

  // The store's file; empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }
  // Rows found at open whose value could not be read as its type (a hand-edited or foreign
  // store). Those keys read as missing until written again; one message per row, for the log.
  const std::vector<std::string>& loadProblems() const { return loadProblems_; }
  // Transactions written and SQL statements run since open, for tools and tests.
  uint64_t transactionsCommitted() const { return transactions_; }
  uint64_t statementsRun() const;

 private:
  struct Slot {
    PreferenceEntry::Type type = PreferenceEntry::Type::Int;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    bool dirty = false;
    bool logged = false;  // saved to the change log since the store's last fold
  };
  using SlotMap = std::map<std::string, Slot, std::less<>>;

  Preferences(std::unique_ptr<PreferenceDatabase> database, std::filesystem::path file);
  void markDirty(SlotMap::iterator slot);
  const Slot* find(std::string_view key) const;
  // The key's slot, added (as an int 0) when absent; and whether it was added.
  std::pair<SlotMap::iterator, bool> slotFor(std::string_view key);
  // Folds the store's change log (see PreferenceDatabase::fold), from the values this store
  // saved when they are the latest it knows of. Never throws.
  void fold(std::chrono::milliseconds wait) noexcept;

  // The descriptor holding the shared lock of inUse(). Closed only after the database:
  // closing any descriptor of the file would drop SQLite's own POSIX locks on it.
  int holdFd_ = -1;
  std::unique_ptr<PreferenceDatabase> database_;
  std::filesystem::path file_;
  SlotMap slots_;
  // Finds a key in one hash and one comparison instead of the map's walk of string
  // comparisons; points at the map's nodes, which never move.
  std::unordered_map<std::string_view, SlotMap::iterator> index_;
  // Keys written since the last commit; map iterators stay valid while keys are added.
  std::vector<SlotMap::iterator> dirty_;
  std::string entry_;  // the frame's changes encoded for the store's log; capacity kept
  std::vector<SlotMap::iterator> logged_;
  std::vector<std::string> loadProblems_;
  uint64_t transactions_ = 0;
  uint64_t contended_ = 0;
  std::optional<CommitFailure> failure_;
};

}  // namespace ft
