// The kill harness: plays the game in a child process on a file store, kills it with SIGKILL
// at a random moment, reopens the store and checks it, over and over on the same store; then
// the same while a second process keeps taking the store's write lock. After every kill:
//   - the store opens and passes SQLite's integrity check;
//   - it holds exactly what the frames the child reported as saved imply, or what one of the
//     frames after them implies (a commit can land between its frame's report and the kill):
//     the session is replayed in memory from the store's state before the child, so every
//     key, coins and unlocks alike, is compared; a purchase half done or a lost frame differs;
//   - the contender's own key holds at least its last commit.
// Usage: kill_harness [--kills N] [--contended-kills N] [--max-delay-ms N] [--seed N]
// Prints its figures and exits 0 when every check held, 1 otherwise.

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/prefs/preferences.h"
#include "reliability/kill_session.h"

namespace {

namespace fs = std::filesystem;
using ft::PreferenceEntry;
using ft::Preferences;

constexpr const char* kContenderKey = "HarnessContender";
constexpr int kRounds = 1000;  // far more than a child lives to play

// A store's content as comparable values: "int 5", "float <bits>".
using State = std::map<std::string, std::string>;

State stateOf(const std::vector<PreferenceEntry>& entries) {
  State s;
  for (const auto& e : entries) {
    if (e.key == kContenderKey) continue;
    s[e.key] = e.type == PreferenceEntry::Type::Int
                   ? fmt::format("int {}", e.intValue)
                   : fmt::format("float {:08x}", std::bit_cast<uint32_t>(e.floatValue));
  }
  return s;
}

std::string describe(const State& s) {
  std::string out;
  for (const auto& [k, v] : s) out += fmt::format("{}={} ", k, v);
  return out;
}

// What the child tells the parent after each frame.
struct Report {
  int64_t frame;
  int64_t contended;  // commits that waited for the lock, since open
  int32_t saved;      // 1 when nothing was left pending after the frame's commit
};

struct Figures {
  int kills = 0;
  int checks = 0;
  int failures = 0;
  int64_t framesPlayed = 0;
  int64_t contendedCommits = 0;
  int64_t framesLeftPending = 0;
  int64_t contenderCommits = 0;
};

bool integrityOk(const fs::path& file, std::string& detail) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    detail = sqlite3_errmsg(db);
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    detail = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    ok = detail == "ok";
  } else {
    detail = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

int64_t contenderValue(const fs::path& file) {
  auto prefs = Preferences::open(file);
  return prefs->getInt(kContenderKey);
}

// A second process that keeps taking the write lock and committing its own key: mostly for a
// few ms with short gaps, so that most of the game's commits wait for it, and one time in five
// for 150-400 ms, past the game's 100 ms busy timeout, so that frames keep their writes pending
// and retry them. Writes the count it committed to `out` after each commit.
[[noreturn]] void contend(const fs::path& file, int out, uint64_t seed) {
  std::mt19937_64 rng(seed);
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(3);
  sqlite3_busy_timeout(db, 10000);
  for (int64_t n = 1;; ++n) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(4);
    const std::string sql = fmt::format(
        "INSERT OR REPLACE INTO preferences VALUES ('{}', 'int', {})", kContenderKey, n);
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(5);
    const auto hold = rng() % 5 == 0 ? 150 + rng() % 250 : rng() % 6;
    std::this_thread::sleep_for(std::chrono::milliseconds(hold));
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(6);
    if (write(out, &n, sizeof n) != sizeof n) _exit(7);
    std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 4));
  }
}

[[noreturn]] void playChild(const std::shared_ptr<const ft::Content>& content, const fs::path& file,
                            int out, uint64_t seed) {
  try {
    ft::World world(ft::WorldOptions{content, Preferences::open(file), seed});
    ft::reliability::playSession(world, kRounds, [&](ft::World& w) {
      const Report r{w.time().frameCount, static_cast<int64_t>(w.prefs().contendedCommits()),
                     w.prefs().hasPendingWrites() ? 0 : 1};
      return write(out, &r, sizeof r) == sizeof r;
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kill_harness child: %s\n", e.what());
    _exit(3);
  }
  _exit(0);
}

// The store's states after frames 1..upTo of the session from `start`, replayed in memory;
// index 0 is `start` itself.
std::vector<State> replay(const std::shared_ptr<const ft::Content>& content,
                          const std::vector<PreferenceEntry>& start, uint64_t seed, int64_t upTo) {
  auto prefs = Preferences::inMemory();
  for (const auto& e : start) {
    if (e.type == PreferenceEntry::Type::Int)
      prefs->setInt(e.key, e.intValue);
    else
      prefs->setFloat(e.key, e.floatValue);
  }
  prefs->commit();
  std::vector<State> states{stateOf(prefs->entries())};
  ft::World world(ft::WorldOptions{content, std::move(prefs), seed});
  ft::reliability::playSession(world, kRounds, [&](ft::World& w) {
    states.push_back(stateOf(w.prefs().entries()));
    return static_cast<int64_t>(states.size()) <= upTo;
  });
  return states;
}

std::vector<Report> drain(const fs::path& file) {
  std::vector<Report> reports;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  Report r;
  while (fd >= 0 && read(fd, &r, sizeof r) == sizeof r) reports.push_back(r);
  if (fd >= 0) close(fd);
  return reports;
}

// One kill: child started on the store, killed after `delay`, store checked.
void cycle(const std::shared_ptr<const ft::Content>& content, const fs::path& file,
           std::chrono::microseconds delay, uint64_t seed, Figures& figures) {
  const std::vector<PreferenceEntry> before = Preferences::open(file)->entries();
  // A file rather than a pipe: the child never blocks on a full buffer, and what it wrote
  // before the kill is there to read.
  const fs::path reportFile = fs::path(file).replace_filename("reports");
  const int out =
      open(reportFile.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) throw std::runtime_error("cannot create " + reportFile.string());
  const pid_t child = fork();
  if (child == 0) playChild(content, file, out, seed);
  close(out);
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  const std::vector<Report> reports = drain(reportFile);
  ++figures.kills;
  if (!WIFSIGNALED(status)) {
    ++figures.failures;
    std::printf("kill %d: the child ended by itself (status %d) before the kill\n", figures.kills,
                WEXITSTATUS(status));
    return;
  }

  std::string detail;
  if (!integrityOk(file, detail)) {
    ++figures.failures;
    std::printf("kill %d: integrity check failed: %s\n", figures.kills, detail.c_str());
    return;
  }
  const State after = stateOf(Preferences::open(file)->entries());
  int64_t savedFrame = 0, lastFrame = 0;
  for (const Report& r : reports) {
    lastFrame = r.frame;
    if (r.saved) savedFrame = r.frame;
    if (!r.saved) ++figures.framesLeftPending;
  }
  if (!reports.empty()) figures.contendedCommits += reports.back().contended;
  figures.framesPlayed += lastFrame;

  // Frames from the last one reported saved up to the one that may have been running.
  const std::vector<State> states = replay(content, before, seed, lastFrame + 1);
  ++figures.checks;
  for (int64_t f = savedFrame; f <= lastFrame + 1 && f < static_cast<int64_t>(states.size()); ++f)
    if (states[f] == after) return;
  ++figures.failures;
  std::printf(
      "kill %d after frame %lld (saved through %lld): the store matches no frame from %lld\n"
      "  store:    %s\n  expected: %s\n",
      figures.kills, static_cast<long long>(lastFrame), static_cast<long long>(savedFrame),
      static_cast<long long>(savedFrame), describe(after).c_str(),
      describe(states[std::min<size_t>(savedFrame, states.size() - 1)]).c_str());
}

int argValue(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int kills = argValue(argc, argv, "--kills", 200);
  const int contendedKills = argValue(argc, argv, "--contended-kills", 100);
  const int maxDelayMs = argValue(argc, argv, "--max-delay-ms", 120);
  const uint64_t seed = static_cast<uint64_t>(argValue(argc, argv, "--seed", 1));
  const auto started = std::chrono::steady_clock::now();

  std::string pattern = (fs::temp_directory_path() / "fireteam-kill-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 2;
  const fs::path dir = pattern;
  const fs::path file = dir / "prefs.db";

  std::shared_ptr<const ft::Content> content;
  try {
    content = ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
    Preferences::open(file);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kill_harness: %s\n", e.what());
    return 2;
  }

  std::mt19937_64 rng(seed);
  Figures figures;
  auto delay = [&] {
    return std::chrono::microseconds(rng() % (static_cast<uint64_t>(maxDelayMs) * 1000 + 1));
  };
  for (int i = 0; i < kills; ++i) cycle(content, file, delay(), rng() % 4, figures);
  const Figures alone = figures;

  // The same with a second process taking the lock.
  int contenderPipe[2];
  if (pipe(contenderPipe) != 0) return 2;
  const pid_t contender = fork();
  if (contender == 0) {
    close(contenderPipe[0]);
    contend(file, contenderPipe[1], seed);
  }
  close(contenderPipe[1]);
  for (int i = 0; i < contendedKills; ++i) cycle(content, file, delay(), rng() % 4, figures);
  kill(contender, SIGKILL);
  waitpid(contender, nullptr, 0);
  int64_t n = 0, lastContender = 0;
  while (read(contenderPipe[0], &n, sizeof n) == sizeof n) lastContender = n;
  close(contenderPipe[0]);
  figures.contenderCommits = lastContender;
  if (contendedKills > 0 && contenderValue(file) < lastContender) {
    ++figures.failures;
    std::printf("the contender's key holds %lld, below its last commit %lld\n",
                static_cast<long long>(contenderValue(file)),
                static_cast<long long>(lastContender));
  }

  const auto final = stateOf(Preferences::open(file)->entries());
  fs::remove_all(dir);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "kill harness: %d SIGKILLs (%d alone, %d with a second process contending for the lock), "
      "%d stores checked, %lld frames played, %lld commits waited for the lock, %lld frames "
      "left their writes pending for a later commit, %lld contender commits; final coins %s; "
      "%d failures; %.1f s\n",
      figures.kills, alone.kills, figures.kills - alone.kills, figures.checks,
      static_cast<long long>(figures.framesPlayed),
      static_cast<long long>(figures.contendedCommits),
      static_cast<long long>(figures.framesLeftPending),
      static_cast<long long>(figures.contenderCommits),
      final.count("HighScore") ? final.at("HighScore").c_str() : "none", figures.failures, seconds);
  return figures.failures == 0 ? 0 : 1;
}
