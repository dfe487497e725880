// What a preference write costs next to what saving it costs: the game writes into memory at
// any time, and the engine pays for SQLite once per frame that wrote something.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/prefs/preferences.h"

namespace {

namespace fs = std::filesystem;

// A file store in a directory of its own, removed when the benchmark ends.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "fireteam-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temp dir");
    dir_ = pattern;
    prefs_ = ft::Preferences::open(dir_ / "prefs.db");
    // A store the size the game keeps, so lookups walk a realistic map.
    for (int i = 0; i < 60; ++i) prefs_->setInt("UnlockR" + std::to_string(i), 0);
    prefs_->setInt("HighScore", 0);
    prefs_->commit();
  }
  ~BenchStore() {
    prefs_.reset();
    fs::remove_all(dir_);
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

}  // namespace
