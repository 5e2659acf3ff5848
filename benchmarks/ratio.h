#pragma once
// Side-by-side figures: every benchmark runs several times, the best processor time of
// each is kept, and each pair (work through the library, the same work on the engine) is
// printed as a ratio after the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // no colours: the output is read by scripts
  explicit RatioReporter(bool wallClock = false) : ConsoleReporter(OO_Tabular), wall_(wallClock) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      // CPU milliseconds, whatever unit the benchmark reports in: on a shared machine the
      // wall clock also counts the waits for a processor (but where another process does the
      // work, as a database server, the wall clock is what there is)
      double t = (wall_ ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime()) * 1e3 /
                 benchmark::GetTimeUnitMultiplier(r.time_unit);
      auto [it, fresh] = best_.emplace(r.run_name.function_name, t);
      if (!fresh) it->second = std::min(it->second, t);
    }
  }
  double Best(const std::string& name) const {
    auto it = best_.find(name);
    return it == best_.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
  }

 private:
  std::map<std::string, double> best_;
  bool wall_;
};

struct Pair {
  const char* label;    // what the ratio measures
  const char* library;  // the benchmark through the library
  const char* engine;   // the same work on the engine
  double goal;          // 0 when the ratio has no goal
};

// Runs the benchmarks (10 interleaved repetitions unless the command line says otherwise) and prints
// "ratio <label>: <x> (<library> ms / <engine> ms)" for each pair; returns 1 when a goal is missed.
// With `wallClock` the times compared are wall-clock times; `more` prints goals of other
// kinds from the best times and gives the number it missed.
inline int RunWithRatios(int argc, char** argv, const std::vector<Pair>& pairs, bool wallClock = false,
                         const std::function<int(const RatioReporter&)>& more = nullptr) {
  std::vector<char*> args(argv, argv + argc);
  // Repetitions interleaved at random, so that both sides of a ratio meet the same load.
  std::string reps = "--benchmark_repetitions=10", time = "--benchmark_min_time=0.2",
              interleave = "--benchmark_enable_random_interleaving=true", color = "--benchmark_color=false";
  auto given = [&](const std::string& flag) {
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]).rfind(flag, 0) == 0) return true;
    return false;
  };
  if (!given("--benchmark_repetitions")) args.push_back(reps.data());
  if (!given("--benchmark_color")) args.push_back(color.data());
  if (!given("--benchmark_min_time")) args.push_back(time.data());
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  RatioReporter reporter(wallClock);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  int missed = 0;
  for (const Pair& p : pairs) {
    double lib = reporter.Best(p.library), eng = reporter.Best(p.engine);
    if (lib != lib || eng != eng || eng <= 0) continue;  // filtered out
    double ratio = lib / eng;
    std::printf("ratio %s: %.2f (%.3f ms / %.3f ms)", p.label, ratio, lib, eng);
    if (p.goal > 0) {
      std::printf(", goal at most %.2f: %s", p.goal, ratio <= p.goal ? "met" : "MISSED");
      if (ratio > p.goal) ++missed;
    }
    std::printf("\n");
  }
  if (more) missed += more(reporter);
  std::fflush(stdout);
  return missed > 0 ? 1 : 0;
}

}  // namespace bench
