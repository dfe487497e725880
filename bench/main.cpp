// The benchmark program: every case, then a table of the performance goals with each figure
// beside its goal, all from this one run. `fireteam_bench --benchmark_filter=...` runs a part.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "peak_memory.h"

namespace {

// Runs the benchmarks, keeps their results while the console still prints them, then judges the
// goals from what was kept. The library calls ReportRuns as benchmarks finish; afterwards
// printGoals asks each Goal's function for its figure through counter or micros, which both look a
// case up with find. A missing case or counter travels as an empty optional and ends as "not run"
// in the table. Started with the probe flag, the program does none of this and only runs the
// memory probe.
class Collecting : public benchmark::ConsoleReporter {
 public:
  // With --benchmark_repetitions the goals take each case's median over the repetitions (its
  // counters are medians too), not whichever repetition happened to come last.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // A case that reported an error leaves no entry, so a goal resting on it prints as not run.
      if (r.error_occurred) continue;
      const std::string name = r.run_name.str();
      // Aggregates arrive as runs of their own under the same run name, so the median goes into a
      // separate map; in one map it and the plain repetitions would overwrite each other.
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") medians_.insert_or_assign(name, r);
      } else {
        runs_.insert_or_assign(name, r);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Matches by prefix because the library appends settings to a name, such as "/iterations:600".
  // Medians are searched first, and within a map the first match in sort order wins. The pointer
  // refers into this object's map; null means nothing matched.
  const Run* find(const std::string& prefix) const {
    for (const auto* runs : {&medians_, &runs_})
      for (const auto& [name, run] : *runs)
        if (name.rfind(prefix, 0) == 0) return &run;
    return nullptr;
  }
  std::optional<double> counter(const std::string& bench, const std::string& name) const {
    const Run* r = find(bench);
    if (!r) return std::nullopt;
    auto it = r->counters.find(name);
    if (it == r->counters.end()) return std::nullopt;
    return it->second.value;
  }
  // Processor time per iteration in microseconds (the benchmarks are single-threaded; on a
  // shared machine the wall clock also counts other processes' time slices).
  std::optional<double> micros(const std::string& bench) const {
    const Run* r = find(bench);
    if (!r) return std::nullopt;
    // The adjusted time is in the case's own unit, so it is brought to seconds and then to
    // microseconds: 2 ms gives 2 * 1e6 / 1e3 = 2000.
    return r->GetAdjustedCPUTime() * 1e6 / benchmark::GetTimeUnitMultiplier(r->time_unit);
  }

 private:
  std::map<std::string, Run> runs_;
  std::map<std::string, Run> medians_;
};

struct Goal {
  const char* what;
  std::function<std::optional<double>(const Collecting&)> figure;
  const char* unit;
  double limit;
  bool atMost;  // the figure must stay at or under the limit (else at or over it)
};

void printGoals(const Collecting& c) {
  // In microseconds, 16666.7, so goal 1 allows 166.7 for the frame and 55.6 for its logic.
  const double frame = 1e6 / 60.0;
  const Goal goals[] = {
      {"1. frame at 60 soldiers (1% of 16.67 ms)",
       [](const Collecting& r) { return r.counter("BM_LevelFrame/60", "frame_us"); }, "us",
       frame * 0.01, true},
      {"1. game logic of that frame (a third of it)",
       [](const Collecting& r) { return r.counter("BM_LevelProfile/60", "logic_us"); }, "us",
       frame * 0.01 / 3.0, true},
      {"2. frame at 200 / frame at 60",
       [](const Collecting& r) { return r.counter("BM_LevelLinearity", "ratio_200_60"); }, "x", 3.6,
       true},
      {"2. frame at 120 / frame at 60",
       [](const Collecting& r) { return r.counter("BM_LevelLinearity", "ratio_120_60"); }, "x", 2.1,
       true},
      {"3. worst frame / median frame, whole level",
       [](const Collecting& r) { return r.counter("BM_LevelHitch", "worst_to_median"); }, "x", 4.0,
       true},
      {"4. heap allocations per frame, 5 soldiers",
       [](const Collecting& r) { return r.counter("BM_LevelAllocations/5/", "allocs_per_frame"); },
       "", 0.0, true},
      {"4. heap allocations per frame, 60 soldiers",
       [](const Collecting& r) { return r.counter("BM_LevelAllocations/60/", "allocs_per_frame"); },
       "", 0.0, true},
      {"4. heap allocations per frame, 200 soldiers",
       [](const Collecting& r) {
         // The slash after the count ends the number: "/5/" cannot match a case of 50 soldiers, as
         // "/5" would.
         return r.counter("BM_LevelAllocations/200/", "allocs_per_frame");
       },
       "", 0.0, true},
      {"5. component dispatch / bare virtual call",
       [](const Collecting& r) { return r.counter("BM_FrameDispatch", "ratio"); }, "x", 3.0, true},
      {"5. routine resume / bare coroutine resume",
       [](const Collecting& r) { return r.counter("BM_RoutineResume", "ratio"); }, "x", 2.5, true},
      {"6. headless play, times real time (wall clock)",
       [](const Collecting& r) { return r.counter("BM_HeadlessPlay", "times_real_time"); }, "x",
       1000.0, false},
      {"6. headless play, times real time (its CPU time)",
       [](const Collecting& r) { return r.counter("BM_HeadlessPlay", "times_real_time_cpu"); }, "x",
       1000.0, false},
      {"6. the bot's thinking, share of a frame",
       [](const Collecting& r) { return r.counter("BM_HeadlessPlay", "bot_share_pct"); }, "%", 10.0,
       true},
      {"7. preference write / one-row commit",
       [](const Collecting& r) {
         auto w = r.micros("BM_PreferenceWrite"), c = r.micros("BM_PreferenceCommitOneRow");
         // Needs both cases, so a filtered run with only one gives no figure. A write of 0.1 us
         // beside a commit of 50 us gives 0.2 percent.
         return w && c ? std::optional<double>(*w / *c * 100.0) : std::nullopt;
       },
       "%", 1.0, true},
      {"7. 100-key commit / one-row commit",
       [](const Collecting& r) {
         auto h = r.micros("BM_PreferenceCommitHundredRows"),
              c = r.micros("BM_PreferenceCommitOneRow");
         return h && c ? std::optional<double>(*h / *c) : std::nullopt;
       },
       "x", 2.0, true},
      {"8. loading GamePlay (75 levels)",
       [](const Collecting& r) {
         auto us = r.micros("BM_LoadGamePlay");
         return us ? std::optional<double>(*us / 1000.0) : std::nullopt;
       },
       "ms", 20.0, true},
  };
  fmt::print("\nPerformance goals, this run ({} hardware threads)\n",
             std::thread::hardware_concurrency());
  fmt::print("{:<48} {:>12} {:>12}  {}\n", "goal", "figure", "limit", "");
  for (const Goal& g : goals) {
    const auto v = g.figure(c);
    // Built before the figure is checked, because the row of a goal that was not run shows its
    // limit too.
    const std::string limit = fmt::format("{}{:.4g} {}", g.atMost ? "<= " : ">= ", g.limit, g.unit);
    if (!v) {
      fmt::print("{:<48} {:>12} {:>12}  not run\n", g.what, "-", limit);
      continue;
    }
    // The small slack absorbs rounding in the figure; with a limit of zero, one allocation in 600
    // frames (0.0017) still misses.
    const bool met = g.atMost ? *v <= g.limit + 1e-9 : *v >= g.limit;
    fmt::print("{:<48} {:>9.4g} {:<2} {:>12}  {}\n", g.what, *v, g.unit, limit,
               met ? "met" : "MISSED");
    // Reached only when goal 3 itself had a figure, so this extra row always stands directly under
    // it.
    if (std::string_view(g.what).starts_with("3."))
      if (auto inPlay = c.counter("BM_LevelHitch", "in_play_to_median"))
        fmt::print("{:<48} {:>9.4g} x  (a report beside the goal, not the goal: {:.1f} us)\n",
                   "   the same, the result screen's frame apart", *inPlay,
                   c.counter("BM_LevelHitch", "worst_in_play_us").value_or(0.0));
  }
  // Peak memory has no limit to meet, so it stays out of the goals array and is printed only if
  // its case ran.
  if (auto mib = c.counter("BM_PeakMemory", "level60_MiB"))
    fmt::print("{:<48} {:>9.4g} MiB (content and an empty world: {:.4g} MiB)\n",
               "8. peak resident memory, 60-soldier level", *mib,
               c.counter("BM_PeakMemory", "content_only_MiB").value_or(0.0));
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before Initialize and the check for unrecognized arguments, which would reject the
  // probe's flag. Three arguments are what peakResidentKiB passes: program, flag and soldier
  // count.
  if (argc == 3 && std::strcmp(argv[1], bench::kProbeFlag) == 0)
    return bench::runProbe(std::atoi(argv[2]));
  // Set before any benchmark runs, since peakResidentKiB returns -1 while the path is empty.
  bench::setProgramPath("/proc/self/exe");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collecting reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printGoals(reporter);
  benchmark::Shutdown();
  return 0;
}
