// What a preference write costs next to what saving it costs: the game writes into memory at
// any time, and the engine pays for SQLite once per frame that wrote something.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/prefs/preferences.h"

namespace {

namespace fs = std::filesystem;

// A file store in a directory of its own, removed when the benchmark ends; or the in-memory
// store a World makes when it is given none.
class BenchStore {
 public:
  enum class Kind { File, Memory };
  explicit BenchStore(Kind kind = Kind::File) {
    if (kind == Kind::Memory) {
      prefs_ = ft::Preferences::inMemory();
    } else {
      std::string pattern = (fs::temp_directory_path() / "fireteam-prefs-bench-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temp dir");
      dir_ = pattern;
      prefs_ = ft::Preferences::open(dir_ / "prefs.db");
    }
    // A store the size the game keeps, so lookups walk a realistic map.
    for (int i = 0; i < 60; ++i) prefs_->setInt("UnlockR" + std::to_string(i), 0);
    prefs_->setInt("HighScore", 0);
    prefs_->commit();
  }
  ~BenchStore() {
    prefs_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  ft::Preferences& prefs() { return *prefs_; }

 private:
  fs::path dir_;
  std::unique_ptr<ft::Preferences> prefs_;
};

void BM_PreferenceWrite(benchmark::State& state) {
  BenchStore store;
  int32_t coins = 0;
  for (auto _ : state) {
    store.prefs().setInt("HighScore", ++coins);
  }
  benchmark::DoNotOptimize(store.prefs().getInt("HighScore"));
}
BENCHMARK(BM_PreferenceWrite);

void BM_PreferenceRead(benchmark::State& state) {
  BenchStore store;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.prefs().getInt("HighScore"));
  }
}
BENCHMARK(BM_PreferenceRead);

// One frame that wrote one key: the write and its single-row transaction on the file.
void BM_PreferenceCommitOneRow(benchmark::State& state) {
  BenchStore store;
  int32_t coins = 0;
  for (auto _ : state) {
    store.prefs().setInt("HighScore", ++coins);
    store.prefs().commit();
  }
}
BENCHMARK(BM_PreferenceCommitOneRow)->Unit(benchmark::kMicrosecond);

// A frame that wrote many keys (a level reward with its unlocks, a settings reset): its cost is
// to stay near the one-row commit above, at most twice it.
void BM_PreferenceCommitHundredRows(benchmark::State& state) {
  BenchStore store;
  std::vector<std::string> keys;
  for (int i = 0; i < 100; ++i) keys.push_back("Bulk" + std::to_string(i));
  int32_t round = 0;
  for (auto _ : state) {
    ++round;
    for (const std::string& key : keys) store.prefs().setInt(key, round);
    store.prefs().commit();
  }
}
BENCHMARK(BM_PreferenceCommitHundredRows)->Unit(benchmark::kMicrosecond);

// A frame that wrote nothing, as most frames are.
void BM_PreferenceCommitNothing(benchmark::State& state) {
  BenchStore store;
  for (auto _ : state) {
    store.prefs().commit();
  }
}
BENCHMARK(BM_PreferenceCommitNothing);

// A level's result is saved after tens of seconds of play that ran no SQL: by then SQLite's code
// and data, the store's own and the allocator's are out of every cache. Before each timed commit
// of three keys (a result's size) this reads through a buffer twice the last-level cache, which
// leaves the caches and the TLB holding only it. The same three keys are then committed
// again at once, warm, as the reference. Both times are medians over the iterations, so a
// preempted sample does not move them; the time reported is the cold one.
void BM_PreferenceCommitCold(benchmark::State& state) {
  const auto kind = state.range(0) == 0 ? BenchStore::Kind::Memory : BenchStore::Kind::File;
  BenchStore store(kind);
  const long cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
  std::vector<uint64_t> buffer(
      std::max<size_t>(cache > 0 ? 2 * static_cast<size_t>(cache) : 0, size_t{64} << 20) /
          sizeof(uint64_t),
      1);
  const std::string keys[] = {"HighScore", "UnlockR12", "Coins"};
  int32_t round = 0;
  auto commitResult = [&] {
    ++round;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& key : keys) store.prefs().setInt(key, round);
    store.prefs().commit();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  commitResult();
  std::vector<double> cold;
  std::vector<double> warm;
  uint64_t walked = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < buffer.size(); i += 8) walked += buffer[i];  // one word per line
    benchmark::ClobberMemory();
    const double coldTime = commitResult();
    warm.push_back(commitResult());
    cold.push_back(coldTime);
    state.SetIterationTime(coldTime);
  }
  benchmark::DoNotOptimize(walked);
  auto median = [](std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0.0 : times[times.size() / 2];
  };
  const double coldMedian = median(cold);
  const double warmMedian = median(warm);
  state.counters["cold_us"] = coldMedian * 1e6;
  state.counters["warm_us"] = warmMedian * 1e6;
  state.counters["cold_to_warm"] = warmMedian > 0 ? coldMedian / warmMedian : 0.0;
  state.SetLabel(kind == BenchStore::Kind::Memory ? "in-memory store" : "file store");
}
BENCHMARK(BM_PreferenceCommitCold)
    ->ArgName("file")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
