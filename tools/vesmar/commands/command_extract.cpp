// vesmar extract: the entries of one or more archives written out, raw or
// converted, by asking the plug-in exactly as a viewer does: a name with
// ".bmp4d" or ".bmpA" to GetFileInfo, the position it returns to GetFile.
// Requests run on worker threads within one shared memory budget. When
// interrupted, no new request starts, the files being written are removed and
// the run ends with a partial summary on stderr. Messages and -v's lines come
// in archive order, whatever order the workers finish in; the output folder is
// made only when a file is about to be written.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "commands/commands.h"
#include "commands/extract_plan.h"
#include "host/archive_listing.h"
#include "output/output_file.h"
#include "output/output_names.h"
#include "output/picture_files.h"
#include "output/progress.h"
#include "output/size_text.h"
#include "pak/position_bits.h"
#include "run/interruption.h"
#include "run/memory_budget.h"
#include "run/memory_settings.h"
#include "system/native_files.h"
#include "text/entry_patterns.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {

namespace {

constexpr std::uint32_t kConversionBits = vesmar::kConversionBits;
constexpr std::size_t kMaxRequestName = 200;  // GetFileInfo refuses longer names

struct Outcome {
  enum State { Written, Failed, Skipped, Kept, Stopped } state = Failed;
  std::string message;
  std::uint64_t bytes = 0;  // written
};

struct Totals {
  std::size_t written = 0, failed = 0, skipped = 0, kept = 0, stopped = 0;
  std::uint64_t bytes = 0;
};

// The plan's output folder, made (and swept of stale temporaries) when the
// first file is about to be written into it, by whichever worker gets there.
class LazyFolder {
 public:
  explicit LazyFolder(std::string path) : path_(std::move(path)) {}
  bool Ready(std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!tried_) {
      tried_ = true;
      made_ = EnsureDirectory(path_, error_);
      if (made_) RemoveStaleTemporaries(path_);
    }
    error = error_;
    return made_;
  }
  bool Failed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return tried_ && !made_;
  }
  std::string Error() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
  }

 private:
  std::mutex mutex_;
  std::string path_;
  bool tried_ = false;
  bool made_ = false;
  std::string error_;
};

// Where one block goes: a file under the plan's folder, or standard output.
bool Deliver(const ExtractSettings& settings, const ArchivePlan& plan, LazyFolder& folder,
             const Job& job, const std::uint8_t* bytes, std::size_t size, Outcome& outcome) {
  std::string error;
  if (settings.toStdout) {
    if (!MayGoToStdout(bytes, size, settings.force, error) || !WriteToStdout(bytes, size, error)) {
      outcome.message = error;
      return false;
    }
    outcome.state = Outcome::Written;
    outcome.bytes = size;
    return true;
  }
  if (!folder.Ready(error)) {
    outcome.message = error;
    return false;
  }
  WriteOutcome written = WriteOutputFile(JoinPath(plan.directory, job.outputName), bytes, size,
                                         settings.overwrite, error);
  if (written == WriteOutcome::Failed) {
    outcome.message = error;
    return false;
  }
  if (written == WriteOutcome::Stopped) {
    outcome.state = Outcome::Stopped;
    return false;
  }
  outcome.state = written == WriteOutcome::Kept ? Outcome::Kept : Outcome::Written;
  outcome.bytes = written == WriteOutcome::Kept ? 0 : size;
  return true;
}

bool DeliverPicture(const ExtractSettings& settings, const ArchivePlan& plan, LazyFolder& folder,
                    const Job& job, const PluginBlock& block, Outcome& outcome) {
  BmpView view;
  std::string error;
  if (!ParseBmp(block.Bytes(), block.Size(), view, error)) {
    outcome.message = "the plug-in returned an unusable bitmap: " + error;
    return false;
  }
  if (!settings.png) {
    return Deliver(settings, plan, folder, job, block.Bytes(), view.fileSize, outcome);
  }
  std::vector<std::uint8_t> png;
  if (!EncodePng(view, png, error)) {
    outcome.message = error;
    return false;
  }
  return Deliver(settings, plan, folder, job, png.data(), png.size(), outcome);
}

Outcome Run(const PluginApi& api, const ExtractSettings& settings, const ArchivePlan& plan,
            LazyFolder& folder, const Job& job, MemoryBudget& budget) {
  Outcome outcome;
  if (job.kind == JobKind::Failed) {
    outcome.message = job.message;
    return outcome;
  }
  if (!settings.toStdout) {
    // Nothing is asked of the plug-in for a file that will not be written.
    std::string error;
    WriteOutcome allowed =
        CheckOutputPath(JoinPath(plan.directory, job.outputName), settings.overwrite, error);
    if (allowed == WriteOutcome::Kept) {
      outcome.state = Outcome::Kept;
      return outcome;
    }
    if (allowed == WriteOutcome::Failed) {
      outcome.message = error;
      return outcome;
    }
  }
  BudgetReservation reservation(budget, job.estimate);
  if (StopRequested()) {
    outcome.state = Outcome::Stopped;
    return outcome;
  }
  std::uint32_t position = job.position;
  if (job.kind == JobKind::Converted && job.request.size() > kMaxRequestName) {
    // The suffix pushes a long name past what GetFileInfo takes; the listed
    // entry's own position, with the conversion bit, asks for the same thing.
    position = job.position | job.flag;
  } else if (job.kind == JobKind::Converted) {
    EntryRecord found;
    const PluginResult looked = PluginLookUp(api, plan.target, job.request, found);
    if (looked.Failed()) {
      outcome.message =
          "lookup of " + PrintableName(DecodedName(job.request)) + " failed" + Explained(looked);
      return outcome;
    }
    position = found.position;
    // An earlier entry with the same name shadows this one; address it directly.
    if ((position & ~kConversionBits) != job.position) position = job.position | job.flag;
  }
  PluginBlock block(api);
  const PluginResult got = PluginGetFile(api, plan.target, position, block);
  if (StopRequested()) {
    outcome.state = Outcome::Stopped;  // the block is dropped unwritten
    return outcome;
  }
  if (got.Failed()) {
    if (job.kind == JobKind::Virtual) {
      outcome.state = Outcome::Skipped;
      return outcome;
    }
    outcome.message = "extraction failed" + Explained(got);
    return outcome;
  }
  if (job.bitmap) {
    DeliverPicture(settings, plan, folder, job, block, outcome);
  } else {
    Deliver(settings, plan, folder, job, block.Bytes(), block.Size(), outcome);
  }
  return outcome;
}

// One job's outcome, whatever goes wrong inside it: an exception (a name the
// system cannot take, memory) fails this entry, never the run or its threads.
Outcome RunCaught(const PluginApi& api, const ExtractSettings& settings, const ArchivePlan& plan,
                  LazyFolder& folder, const Job& job, MemoryBudget& budget) {
  try {
    return Run(api, settings, plan, folder, job, budget);
  } catch (const std::bad_alloc&) {
    Outcome failed;
    failed.message = "memory ran out";
    return failed;
  } catch (const std::exception& e) {
    Outcome failed;
    failed.message = std::string("unexpected error: ") + e.what();
    return failed;
  } catch (...) {
    Outcome failed;
    failed.message = "unexpected error";
    return failed;
  }
}

std::string BytesPhrase(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  std::string human = HumanBytes(bytes);
  return human.substr(0, human.size() - 1) + " " + human.back() + "iB";
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string SummaryLine(const std::string& archive, const std::string& directory,
                        const Totals& totals, double seconds) {
  std::string line = PrintableName(ShownPath(archive)) + ": wrote " +
                     Plural(totals.written, "file", "files") + " (" + BytesPhrase(totals.bytes) +
                     ") into " +
                     (directory.empty() ? "standard output" : PrintableName(ShownPath(directory))) +
                     " in " + Duration(seconds);
  if (totals.failed != 0) line += ", " + std::to_string(totals.failed) + " failed";
  if (totals.stopped != 0) {
    line += ", " + Plural(totals.stopped, "entry", "entries") + " not extracted";
  }
  if (totals.kept != 0) {
    line += ", " + Plural(totals.kept, "existing file", "existing files") + " kept";
  }
  if (totals.skipped != 0) {
    line += "; " + Plural(totals.skipped, "virtual picture", "virtual pictures") +
            " skipped: their sources are not in this archive";
  }
  return line;
}

// Extracts one planned archive; adds to `totals`. Prints its summary, or when
// the run was interrupted hands it back in `interrupted` instead. False when
// the output folder cannot be made (the run then ends; `folderError` says why).
bool RunPlan(const PluginApi& api, const ExtractSettings& settings, const ArchivePlan& plan,
             MemoryBudget& budget, bool last, Totals& totals, std::string& interrupted,
             std::string& folderError) {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<Job>& jobs = plan.jobs;
  std::uint64_t inputBytes = 0;
  for (const Job& job : jobs) inputBytes += job.inputBytes;
  Outcome notRun;
  notRun.state = Outcome::Stopped;
  std::vector<Outcome> outcomes(jobs.size(), notRun);
  Progress progress(jobs.size(), inputBytes, !settings.quiet);
  // In a run over several archives every message names its archive too.
  const std::string archive =
      settings.archives.size() > 1 ? PrintableName(ShownPath(plan.path)) + ": " : std::string();
  LazyFolder folder(plan.directory);
  // Each job's lines wait until those of the jobs before it are out.
  std::mutex order;
  std::vector<bool> finished(jobs.size(), false);
  std::size_t shown = 0;
  auto show = [&](std::size_t i) {
    if (folder.Failed()) return;  // said once, by the caller
    if (outcomes[i].state == Outcome::Failed) {
      progress.Note("vesmar: " + archive + PrintableName(jobs[i].label) + ": " +
                    outcomes[i].message);
    } else if (outcomes[i].state == Outcome::Written && settings.verbose && !settings.toStdout) {
      progress.Print(PrintableName(ShownPath(JoinPath(plan.directory, jobs[i].outputName))));
    }
  };
  auto finish = [&](std::size_t i) {
    std::lock_guard<std::mutex> lock(order);
    finished[i] = true;
    while (shown < jobs.size() && finished[shown]) show(shown++);
  };
  std::atomic<std::size_t> next{0};
  // Workers start once all exist: making a thread maps its stack, which holds
  // the process's memory map for writing, and every page a running worker
  // faults in meanwhile (its first buffers, each read into them) waits.
  // A lock the making thread holds: std::latch, built by MinGW, left its
  // waiters asleep under Wine.
  std::mutex making;
  std::unique_lock<std::mutex> allMade(making);
  auto worker = [&] {
    { std::lock_guard<std::mutex> started(making); }
    for (std::size_t i = next++; i < jobs.size() && !StopRequested() && !folder.Failed();
         i = next++) {
      outcomes[i] = RunCaught(api, settings, plan, folder, jobs[i], budget);
      if (outcomes[i].state == Outcome::Stopped) break;
      finish(i);
      progress.Advance(PrintableName(jobs[i].outputName), jobs[i].inputBytes);
    }
    if (last) ReturnFreedMemory();
  };
  unsigned threadCount = std::min<unsigned>(settings.jobs, static_cast<unsigned>(jobs.size()));
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < threadCount; ++t) threads.emplace_back(worker);
  allMade.unlock();
  worker();
  for (std::thread& thread : threads) thread.join();
  // What an interruption left behind a job that never finished.
  for (; shown < jobs.size(); ++shown) {
    if (finished[shown]) show(shown);
  }
  progress.Finish();
  if (folder.Failed()) {
    folderError = folder.Error();
    return false;
  }

  Totals here;
  for (const Outcome& outcome : outcomes) {
    switch (outcome.state) {
      case Outcome::Written:
        ++here.written;
        here.bytes += outcome.bytes;
        break;
      case Outcome::Failed:
        ++here.failed;
        break;
      case Outcome::Skipped:
        ++here.skipped;
        break;
      case Outcome::Kept:
        ++here.kept;
        break;
      case Outcome::Stopped:
        ++here.stopped;
        break;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string line = SummaryLine(plan.path, plan.directory, here, seconds);
  if (StopRequested()) {
    interrupted = line;
  } else if (!settings.quiet) {
    std::printf("%s\n", line.c_str());
  }
  totals.written += here.written;
  totals.failed += here.failed;
  totals.skipped += here.skipped;
  totals.kept += here.kept;
  totals.bytes += here.bytes;
  return true;
}

}  // namespace

int RunExtract(const CommandLine& line, const PluginApi& api) {
  ExtractSettings settings;
  std::string error;
  if (!ParseExtractSettings(line, api, settings, error)) {
    PrintUsageError(error, "extract");
    return ExitUsage;
  }
  WatchForInterruption();
  MemoryBudget budget(settings.memoryBudget, &GiveFreedMemoryBack);
  Totals totals;
  std::size_t unreadable = 0, started = 0;
  std::string interrupted;  // the summary of the archive the interruption cut short
  NameRegistry folders;     // one folder per archive, unique without regard to case
  const bool several = settings.archives.size() > 1;
  // Over several archives a pattern fails only when it finds nothing in any.
  std::vector<bool> matched(settings.patterns.size(), false);
  for (const std::string& archive : settings.archives) {
    if (StopRequested()) break;
    ++started;
    std::string directory = settings.toStdout ? std::string() : settings.directory;
    if (settings.subfolders) {
      std::size_t name = archive.size();
      while (name > 0 && !IsPathSeparator(archive[name - 1])) --name;
      std::string stem = StemOf(PrintableName(archive.substr(name)));
      directory = JoinPath(settings.directory, folders.Claim(SafeFileName(stem)));
    }
    ArchivePlan plan;
    if (!PlanArchive(api, settings, archive, directory, plan, error)) {
      PrintError(error);
      ++unreadable;
      continue;
    }
    for (std::size_t p = 0; p < plan.matched.size(); ++p) {
      if (plan.matched[p]) matched[p] = true;
    }
    if (several) {
      plan.jobs.erase(std::remove_if(plan.jobs.begin(), plan.jobs.end(),
                                     [](const Job& job) { return job.unmatched >= 0; }),
                      plan.jobs.end());
    }
    if (settings.toStdout && plan.jobs.size() != 1) {
      PrintError(PrintableName(settings.patterns[0]) + ": matches " +
                 std::to_string(plan.jobs.size()) + " entries; standard output takes exactly one");
      return ExitFailed;
    }
    std::string folderError;
    if (!RunPlan(api, settings, plan, budget, &archive == &settings.archives.back(), totals,
                 interrupted, folderError)) {
      PrintError(folderError);
      return ExitFailed;
    }
  }
  if (StopRequested()) {
    RemoveAllTemporaries();
    std::string message = "interrupted by " + InterruptionName();
    if (!interrupted.empty()) message += ": " + interrupted;
    const std::size_t notStarted = settings.archives.size() - started;
    if (notStarted != 0) {
      message += "; " + Plural(notStarted, "archive", "archives") + " not started";
    }
    PrintError(message);
    return FinishInterrupted();
  }
  std::size_t unmatched = 0;
  if (several && unreadable < settings.archives.size()) {
    const std::size_t read = settings.archives.size() - unreadable;
    for (std::size_t p = 0; p < settings.patterns.size(); ++p) {
      if (matched[p]) continue;
      ++unmatched;
      const char* what = IsPattern(settings.patterns[p]) ? "no entry matches this pattern"
                                                         : "no entry has this name";
      PrintError(PrintableName(settings.patterns[p]) + ": " + what + " in " +
                 (read == 1 ? std::string("the archive read")
                            : "any of the " + std::to_string(read) + " archives read"));
    }
  }
  if (several && !settings.quiet) {
    std::printf("total: %s (%s) from %s", Plural(totals.written, "file", "files").c_str(),
                BytesPhrase(totals.bytes).c_str(),
                Plural(settings.archives.size() - unreadable, "archive", "archives").c_str());
    if (unreadable != 0) std::printf(", %zu archive(s) not readable", unreadable);
    if (totals.failed != 0) std::printf(", %zu failed", totals.failed);
    if (unmatched != 0) std::printf(", %s", Plural(unmatched, "pattern", "patterns").c_str());
    if (unmatched != 0) std::printf(" matched nothing");
    if (totals.kept != 0) {
      std::printf(", %s kept", Plural(totals.kept, "existing file", "existing files").c_str());
    }
    std::printf("\n");
  }
  return totals.failed == 0 && unreadable == 0 && unmatched == 0 ? ExitOk : ExitFailed;
}

}  // namespace vesmar_cli
