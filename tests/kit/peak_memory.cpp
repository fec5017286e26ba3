// Forked-child measurement of a call's peak memory; see peak_memory.h.
#include "kit/peak_memory.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>  // defines __GLIBC__ on glibc
#include <cstring>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kit {
namespace {

// A peak from /proc/self/status (VmPeak: virtual, VmHWM: resident), in
// bytes; 0 when it cannot be read.
std::uint64_t PeakBytes(const char* format) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  unsigned long long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, format, &kib) == 1) break;
  }
  std::fclose(status);
  return static_cast<std::uint64_t>(kib) * 1024;
}

#if defined(__GLIBC__)
// Sets the resident high-water mark to what is resident now.
bool ResetResidentPeak() {
  std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
  if (clear == nullptr) return false;
  const bool written = std::fputs("5", clear) >= 0;
  return std::fclose(clear) == 0 && written;
}
#endif

struct Report {
  std::int64_t result = 0;
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  bool exact = false;
};

MeasuredCall Run(const std::function<std::int64_t()>& call, bool heldBlocks) {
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
#if defined(__GLIBC__)
    report.exact = heldBlocks && !kSanitizerAllocator;
#else
    (void)heldBlocks;
#endif
    auto measure = [&report, &call] {
#if defined(__GLIBC__)
      if (report.exact) {
        // On one processor the kernel's resident count, kept per processor
        // and summed in batches, is off by one batch at most.
        cpu_set_t one;
        CPU_ZERO(&one);
        const int cpu = ::sched_getcpu();
        if (cpu >= 0) {
          CPU_SET(cpu, &one);
          ::sched_setaffinity(0, sizeof one, &one);
        }
        ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeldBlockMinimum));
        call();  // brings in the code and data it touches, and the thread's arena
        report.exact = ResetResidentPeak();
      }
#endif
      const char* peak = report.exact ? "VmHWM: %llu kB" : "VmPeak: %llu kB";
      report.before = PeakBytes(peak);
      report.result = call();
      report.after = PeakBytes(peak);
    };
    if (report.exact) {
      std::thread(measure).join();
    } else {
      measure();
    }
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
    outcome.exact = report.exact;
  }
  return outcome;
}

}  // namespace

MeasuredCall RunMeasuringPeak(const std::function<std::int64_t()>& call) {
  return Run(call, false);
}

MeasuredCall RunMeasuringHeldBlocks(const std::function<std::int64_t()>& call) {
  return Run(call, true);
}

}  // namespace kit
