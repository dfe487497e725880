#include "platform/engine/prefs/preferences.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include "platform/engine/prefs/preference_database.h"
#include "platform/engine/prefs/preference_log_codec.h"

namespace ft {

namespace fs = std::filesystem;

Preferences::Preferences(std::unique_ptr<PreferenceDatabase> database, fs::path file)
    : database_(std::move(database)), file_(std::move(file)) {
  if (!file_.empty()) {
    holdFd_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (holdFd_ >= 0) ::flock(holdFd_, LOCK_SH | LOCK_NB);
  }
  for (PreferenceEntry& entry : database_->loadAll(loadProblems_)) {
    const auto slot =
        slots_.emplace_hint(slots_.end(), std::move(entry.key),
                            Slot{entry.type, entry.intValue, entry.floatValue, false, false});
    index_.emplace(slot->first, slot);
  }
  // What other sessions left in the change log goes into the table now, unless another program
  // holds the lock; then a later fold does it, and the values read above are right either way.
  fold(kDefaultBusyTimeout);
}

Preferences::~Preferences() {
  if (!tryCommit()) {
    std::string lost;
    for (const std::string& write : pendingWrites()) lost += (lost.empty() ? "" : ", ") + write;
    std::fprintf(stderr, "%s; not saved: %s\n", failure_ ? failure_->message.c_str() : "?",
                 lost.c_str());
  } else {
    // A cleanly closed store holds its values in the table alone.
    fold(kDefaultBusyTimeout);
  }
  database_.reset();
  if (holdFd_ >= 0) ::close(holdFd_);
}

bool Preferences::inUse(const fs::path& file) {
  // Not blocking: a pipe given as the store would otherwise wait here for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

std::unique_ptr<Preferences> Preferences::open(const fs::path& file) {
  return std::unique_ptr<Preferences>(new Preferences(PreferenceDatabase::openFile(file), file));
}

std::unique_ptr<Preferences> Preferences::inMemory() {
  return std::unique_ptr<Preferences>(new Preferences(PreferenceDatabase::openInMemory(), {}));
}

const Preferences::Slot* Preferences::find(std::string_view key) const {
  const auto found = index_.find(key);
  return found == index_.end() ? nullptr : &found->second->second;
}

std::pair<Preferences::SlotMap::iterator, bool> Preferences::slotFor(std::string_view key) {
  if (const auto found = index_.find(key); found != index_.end()) return {found->second, false};
  const auto slot = slots_.emplace(std::string(key), Slot{}).first;
  index_.emplace(slot->first, slot);
  return {slot, true};
}

int32_t Preferences::getInt(std::string_view key) const {
  const Slot* slot = find(key);
  if (slot == nullptr || slot->type != PreferenceEntry::Type::Int) return 0;
  return slot->intValue;
}

float Preferences::getFloat(std::string_view key) const {
  const Slot* slot = find(key);
  if (slot == nullptr || slot->type != PreferenceEntry::Type::Float) return 0.0f;
  return slot->floatValue;
}

void Preferences::setInt(std::string_view key, int32_t value) {
  const auto [slot, added] = slotFor(key);
  if (!added && slot->second.type == PreferenceEntry::Type::Int && slot->second.intValue == value) {
    return;  // what the store holds, or will hold after this commit, already
  }
  slot->second.type = PreferenceEntry::Type::Int;
  slot->second.intValue = value;
  slot->second.floatValue = 0.0f;
  markDirty(slot);
}

void Preferences::setFloat(std::string_view key, float value) {
  const auto [slot, added] = slotFor(key);
  if (!added && slot->second.type == PreferenceEntry::Type::Float &&
      std::bit_cast<uint32_t>(slot->second.floatValue) == std::bit_cast<uint32_t>(value)) {
    return;  // compared by bits, so that a NaN or -0.0 is kept as written
  }
  slot->second.type = PreferenceEntry::Type::Float;
  slot->second.intValue = 0;
  slot->second.floatValue = value;
  markDirty(slot);
}

void Preferences::markDirty(SlotMap::iterator slot) {
  if (slot->second.dirty) return;
  slot->second.dirty = true;
  dirty_.push_back(slot);
}

void Preferences::checkpoint() noexcept {
  // Neither waits for a lock: a scene load is not held up by another program.
  fold(std::chrono::milliseconds(0));
  database_->checkpoint();
}

void Preferences::fold(std::chrono::milliseconds wait) noexcept {
  try {
    // A value written but not committed yet is not what the log holds: then read the log back.
    std::vector<PreferenceDatabase::Row> own;
    if (dirty_.empty()) {
      own.reserve(logged_.size());
      for (const SlotMap::iterator slot : logged_) {
        own.push_back(
            {slot->first, slot->second.type, slot->second.intValue, slot->second.floatValue});
      }
    }
    if (!database_->fold(wait, dirty_.empty() ? &own : nullptr)) return;
  } catch (const std::bad_alloc&) {
    return;  // left for a later fold
  }
  for (const SlotMap::iterator slot : logged_) slot->second.logged = false;
  logged_.clear();
}

bool Preferences::hasKey(std::string_view key) const { return find(key) != nullptr; }

std::vector<PreferenceEntry> Preferences::entries() const {
  std::vector<PreferenceEntry> result;
  result.reserve(slots_.size());
  for (const auto& [key, slot] : slots_) {
    result.push_back({key, slot.type, slot.intValue, slot.floatValue});
  }
  return result;
}

void Preferences::commit() {
  if (dirty_.empty()) return;
  const uint64_t waitsBefore = database_->busyWaits();
  try {
    PreferenceLogCodec::begin(entry_);
    std::string_view previous;
    for (const SlotMap::iterator slot : dirty_) {
      PreferenceLogCodec::append(entry_, previous, slot->first, slot->second.type,
                                 slot->second.intValue, slot->second.floatValue);
      previous = slot->first;
    }
    database_->saveFrame(entry_);
  } catch (const std::exception& error) {
    // Nothing of this frame reached the file; its writes stay pending for the next commit.
    database_->rollback();
    if (database_->busyWaits() != waitsBefore) ++contended_;
    if (!failure_) failure_ = CommitFailure{{}, std::chrono::steady_clock::now(), 0};
    failure_->message = error.what();
    ++failure_->attempts;
    throw;
  }
  if (database_->busyWaits() != waitsBefore) ++contended_;
  for (const SlotMap::iterator slot : dirty_) {
    slot->second.dirty = false;
    if (!slot->second.logged) {
      slot->second.logged = true;
      logged_.push_back(slot);
    }
  }
  dirty_.clear();
  failure_.reset();
  ++transactions_;
  // A session that never loads a scene keeps the log bounded; the frame is saved either way.
  if (database_->foldableBytes() >= PreferenceDatabase::kFoldInCommitBytes) {
    fold(std::chrono::milliseconds(0));
  }
}

bool Preferences::tryCommit() noexcept {
  try {
    commit();
  } catch (...) {
    // Kept in failure_ for the caller to report; the writes stay pending.
  }
  return dirty_.empty();
}

std::vector<std::string> Preferences::pendingWrites() const {
  std::vector<std::string> writes;
  for (const auto& [key, slot] : slots_) {
    if (!slot.dirty) continue;
    writes.push_back(slot.type == PreferenceEntry::Type::Int
                         ? fmt::format("{} int {}", key, slot.intValue)
                         : fmt::format("{} float {}", key, slot.floatValue));
  }
  return writes;
}

void Preferences::discardPending() {
  for (const SlotMap::iterator slot : dirty_) slot->second.dirty = false;
  dirty_.clear();
  failure_.reset();
}

void Preferences::setBusyTimeout(std::chrono::milliseconds timeout) {
  database_->setBusyTimeout(timeout);
}

uint64_t Preferences::statementsRun() const { return database_->statementsRun(); }

fs::path Preferences::defaultPath() {
  const fs::path relative = fs::path("fireteam") / "prefs.db";
  // Relative values of XDG_DATA_HOME are invalid and to be ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME");
      data != nullptr && fs::path(data).is_absolute()) {
    return fs::path(data) / relative;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || *home == '\0') {
    throw PreferencesError(
        "cannot locate the preferences store: neither XDG_DATA_HOME nor HOME is set");
  }
  return fs::path(home) / ".local" / "share" / relative;
}

fs::path Preferences::setAside(const fs::path& damaged) {
  std::error_code error;
  const fs::file_status status = fs::status(damaged, error);
  if (!fs::exists(status)) {
    throw PreferencesError(
        fmt::format("cannot set aside '{}': there is no such file", damaged.string()));
  }
  // Only a store file is renamed: a folder, a device or a pipe given as the store is the
  // user's or the system's, and no store of ours.
  if (!fs::is_regular_file(status)) {
    throw PreferencesError(fmt::format(
        "cannot set aside '{}': it is not a regular file, so not a store", damaged.string()));
  }
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);

  // A stale log or journal beside a fresh store would be replayed into it, so the companions
  // move with the main file, keeping their suffixes so that the set-aside copy still opens.
  static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
  auto companion = [](fs::path file, const char* suffix) { return file += suffix; };
  auto taken = [&](const fs::path& file) {
    if (fs::exists(file, error)) return true;
    for (const char* suffix : kCompanions) {
      if (fs::exists(companion(file, suffix), error)) return true;
    }
    return false;
  };
  fs::path target;
  for (int attempt = 0;; ++attempt) {
    target = damaged;
    target += fmt::format(".damaged-{}{}", stamp, attempt == 0 ? "" : fmt::format("-{}", attempt));
    if (!taken(target)) break;
  }

  auto move = [](const fs::path& from, const fs::path& to) {
    std::error_code failure;
    fs::rename(from, to, failure);
    if (failure) {
      throw PreferencesError(fmt::format("cannot set aside '{}' as '{}': {}", from.string(),
                                         to.string(), failure.message()));
    }
  };
  std::vector<const char*> moved;
  for (const char* suffix : kCompanions) {
    if (fs::exists(companion(damaged, suffix), error)) {
      move(companion(damaged, suffix), companion(target, suffix));
      moved.push_back(suffix);
    }
  }
  try {
    move(damaged, target);
  } catch (const PreferencesError&) {
    // Keep the damaged file and its log together, as they were.
    for (const char* suffix : moved) {
      fs::rename(companion(target, suffix), companion(damaged, suffix), error);
    }
    throw;
  }
  return target;
}

}  // namespace ft
