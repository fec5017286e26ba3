// Forked-child measurement of a call's peak memory; see peak_memory.h.
#include "kit/peak_memory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace kit {
namespace {

// VmPeak from /proc/self/status, in bytes; 0 when it cannot be read.
std::uint64_t PeakVirtualBytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  unsigned long long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmPeak: %llu kB", &kib) == 1) break;
  }
  std::fclose(status);
  return static_cast<std::uint64_t>(kib) * 1024;
}

struct Report {
  std::int64_t result;
  std::uint64_t before;
  std::uint64_t after;
};

}  // namespace

MeasuredCall RunMeasuringPeak(const std::function<std::int64_t()>& call) {
  MeasuredCall outcome;
  int channel[2];
  if (pipe(channel) != 0) return outcome;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return outcome;
  }
  if (child == 0) {
    close(channel[0]);
    Report report{};
    report.before = PeakVirtualBytes();
    report.result = call();
    report.after = PeakVirtualBytes();
    const bool sent = write(channel[1], &report, sizeof report) == sizeof report;
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  Report report{};
  const bool received = read(channel[0], &report, sizeof report) == sizeof report;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (received && WIFEXITED(status) && WEXITSTATUS(status) == 0 && report.before != 0) {
    outcome.completed = true;
    outcome.result = report.result;
    outcome.peakGrowth = report.after > report.before ? report.after - report.before : 0;
  }
  return outcome;
}

}  // namespace kit
