// Runs every benchmark and then prints, per group, each case's time against
// the group's baselines (the cases whose name starts with "baseline"), so the
// ratios come from numbers measured in the same run. Cases that count the
// bytes they hand over (counter "record_bytes") are also set against each
// other per byte, the larger output against the smaller.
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
      const auto bytes = run.counters.find("record_bytes");
      if (bytes != run.counters.end()) recordBytes_[name] = bytes->second.value;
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
    for (const std::string& group : groupOrder) {
      for (const std::string& name : groups[group]) {
        for (const std::string& other : groups[group]) {
          const auto mine = recordBytes_.find(name);
          const auto theirs = recordBytes_.find(other);
          if (mine == recordBytes_.end() || theirs == recordBytes_.end() ||
              mine->second <= theirs->second || IsBaseline(name) != IsBaseline(other)) {
            continue;
          }
          const double perByte = seconds_.at(name) / mine->second;
          const double otherPerByte = seconds_.at(other) / theirs->second;
          const std::string label =
              name + "  vs  " + other.substr(other.find('/') + 1) + ", per record byte";
          std::printf("%-72s %10.3f %10.3f %7.2f\n", label.c_str(), perByte * 1e9,
                      otherPerByte * 1e9, otherPerByte > 0 ? perByte / otherPerByte : 0.0);
        }
      }
    }
    std::printf("(cores: %u; per record byte in ns)\n", std::thread::hardware_concurrency());
  }

 private:
  static bool IsBaseline(const std::string& name) {
    const std::size_t slash = name.find('/');
    return slash != std::string::npos && name.compare(slash + 1, 8, "baseline") == 0;
  }

  std::map<std::string, double> seconds_;
  std::map<std::string, double> recordBytes_;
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
