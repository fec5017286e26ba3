// Runs every benchmark and then prints, per group, each case's time against
// the group's baselines (the cases whose name starts with "baseline"), so the
// ratios come from numbers measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Console output as usual, and each case's wall time per iteration kept
// aside: the median when repetitions are asked for, else the fastest run
// (the least disturbed by other work on the machine).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.iterations == 0 || run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = run.run_name.function_name;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      auto [at, added] = seconds_.emplace(name, seconds);
      if (added) order_.push_back(name);
      if (median) {
        at->second = seconds;
        medians_.insert(name);
      } else if (medians_.count(name) == 0 && seconds < at->second) {
        at->second = seconds;
      }
    }
  }

  void PrintRatios() const {
    std::map<std::string, std::vector<std::string>> groups;
    std::vector<std::string> groupOrder;
    for (const std::string& name : order_) {
      const std::string group = name.substr(0, name.find('/'));
      if (groups.find(group) == groups.end()) groupOrder.push_back(group);
      groups[group].push_back(name);
    }
    std::printf("\n%-72s %10s %10s %7s\n", "case  vs  baseline", "case ms", "base ms", "ratio");
    for (const std::string& group : groupOrder) {
      for (const std::string& name : groups[group]) {
        if (IsBaseline(name)) continue;
        for (const std::string& base : groups[group]) {
          if (!IsBaseline(base)) continue;
          const double caseTime = seconds_.at(name);
          const double baseTime = seconds_.at(base);
          const std::string label = name + "  vs  " + base.substr(base.find('/') + 1);
          std::printf("%-72s %10.3f %10.3f %7.2f\n", label.c_str(), caseTime * 1e3, baseTime * 1e3,
                      baseTime > 0 ? caseTime / baseTime : 0.0);
        }
      }
    }
    std::printf("(cores: %u)\n", std::thread::hardware_concurrency());
  }

 private:
  static bool IsBaseline(const std::string& name) {
    const std::size_t slash = name.find('/');
    return slash != std::string::npos && name.compare(slash + 1, 8, "baseline") == 0;
  }

  std::map<std::string, double> seconds_;
  std::set<std::string> medians_;
  std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
