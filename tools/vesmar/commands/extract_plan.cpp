// Turning the extract command line into requests. Names typed by the user are
// resolved with GetFileInfo, as a viewer resolves them, and written under the
// entry's stored name; patterns are matched against the listing itself.
#include "commands/extract_plan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <thread>

#include "commands/archive_arguments.h"
#include "commands/overwrite_option.h"
#include "host/virtual_pictures.h"
#include "output/output_names.h"
#include "output/size_text.h"
#include "platform/failure_reason.h"
#include "plugin/entry_position.h"
#include "run/memory_budget.h"
#include "text/entry_patterns.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {

namespace {

// Checks the extract options and builds, for one archive at a time, the list of jobs that will
// produce its files. ParseExtractSettings comes first, since PlanArchive works from the settings
// it fills. PlanArchive lists the entries and turns each selected one into a Job, directly through
// JobForEntry or, for a typed name, through a plug-in lookup in JobForName; virtual pictures asked
// for by option follow, and EstimateJobs finishes. The job makers share one NameRegistry per plan.
// An argument that finds nothing becomes a Failed job, so the other jobs stand, while an archive
// that cannot be listed fails the whole call.
constexpr std::uint32_t kPlaced = vesmar::kPlacedBit;
constexpr std::uint32_t kUnplaced = vesmar::kUnplacedBit;

std::string PictureExtension(const ExtractSettings& settings) {
  return settings.png ? ".png" : ".bmp";
}

std::string Suffix(Conversion conversion) {
  return conversion == Conversion::Placed ? ".bmp4d" : ".bmpA";
}

std::uint32_t FlagOf(Conversion conversion) {
  return conversion == Conversion::Placed ? kPlaced : kUnplaced;
}

// What each request may hold at once, for the memory budget. Without the
// host's own reading of the archive only a raw entry's size is known; a
// picture is then taken to need the whole budget, and runs alone.
void EstimateJobs(ArchivePlan& plan, const ExtractSettings& settings) {
  std::vector<RequestEstimate> requests;
  // Runs parallel to `requests`, since skipped jobs shift the indices. The pointers hold only
  // because nothing is added to plan.jobs in here.
  std::vector<Job*> estimated;
  for (Job& job : plan.jobs) {
    if (job.kind == JobKind::Failed) continue;
    if (!plan.inspected) {
      const std::uint64_t size =
          job.entry >= 0 ? plan.entries[static_cast<std::size_t>(job.entry)].packedSize : 0;
      // With a budget of 512 MiB, a 2 MiB picture is put at 512 MiB and a 2 MiB raw entry at 2
      // MiB.
      job.estimate = job.bitmap ? std::max(size, settings.memoryBudget) : size;
      continue;
    }
    RequestEstimate request;
    request.entry = job.entry;
    // A Converted job keeps the raw entry's position and its bit apart, so they are joined here.
    // Other kinds already hold the position they will ask for.
    request.position = job.kind == JobKind::Converted ? job.position | job.flag : job.position;
    request.picture = job.bitmap;
    request.png = settings.png;
    requests.push_back(request);
    estimated.push_back(&job);
  }
  // Also the way out for an archive that was not inspected: its jobs got their estimates above,
  // and plan.inspection is not used.
  if (requests.empty()) return;
  EstimateRequests(plan.inspection, settings.memoryBudget, requests);
  for (std::size_t i = 0; i < requests.size(); ++i) estimated[i]->estimate = requests[i].bytes;
}

// The request is built from the stored name and the output file from the listed one. With the stem
// bg, Conversion::Placed and --png, the plug-in is asked for bg.bmp4d and the name claimed is made
// from bg.png. The position stays that of the raw entry; the conversion bit travels in `flag`.
Job JobForEntry(const EntryRecord& entry, const ExtractSettings& settings, NameRegistry& names) {
  Job job;
  job.label = entry.fileName;
  job.position = entry.position;
  job.entry = static_cast<std::ptrdiff_t>(entry.listIndex);
  job.inputBytes = entry.packedSize;
  if (settings.conversion != Conversion::Raw && IsCzPicture(entry)) {
    job.kind = JobKind::Converted;
    job.request = StemOf(entry.rawName) + Suffix(settings.conversion);
    job.flag = FlagOf(settings.conversion);
    job.bitmap = true;
    job.placed = settings.conversion == Conversion::Placed;
    job.outputName = names.Claim(SafeFileName(StemOf(entry.fileName) + PictureExtension(settings)));
  } else {
    job.kind = JobKind::Raw;
    job.outputName = names.Claim(SafeFileName(entry.fileName));
  }
  return job;
}

// Leaves `entry` at -1 and `inputBytes` at 0, as no single stored entry stands behind it. The
// duplicate check in PlanArchive therefore lets it pass.
Job VirtualJob(const std::string& name, std::uint32_t position, const ExtractSettings& settings,
               NameRegistry& names) {
  Job job;
  job.kind = JobKind::Virtual;
  job.bitmap = true;
  job.placed = true;
  job.label = name;
  job.position = position;
  job.outputName = names.Claim(SafeFileName(StemOf(name) + PictureExtension(settings)));
  return job;
}

// A name typed on the command line, resolved with GetFileInfo as a viewer
// resolves it; the file takes the stored entry's listed name.
Job JobForName(const PluginApi& api, const ArchivePlan& plan, const std::string& name,
               const ExtractSettings& settings, NameRegistry& names) {
  Job job;
  job.label = name;
  std::string stored;
  if (!StoredNameOf(name, stored)) {
    job.kind = JobKind::Failed;
    job.message = "not found in the archive (no stored name can hold these characters)";
    job.unmatched = 0;  // the caller puts in the pattern's index
    return job;
  }
  EntryRecord found;
  PluginResult looked = PluginLookUp(api, plan.target, stored, found);
  // A virtual picture typed without its extension, or with another one: the
  // plug-in answers only its listed spelling. A stored entry of that name wins.
  std::string listed;
  if (looked.Failed() && VirtualPictureNameFor(name, listed)) {
    const PluginResult retried = PluginLookUp(api, plan.target, listed, found);
    // If the second lookup fails too, the first result is kept, so the message explains the
    // failure of the name as typed.
    if (!retried.Failed()) looked = retried;
  }
  if (looked.Failed()) {
    job.kind = JobKind::Failed;
    job.message = "lookup failed" + Explained(looked);
    // Other failures leave `unmatched` at -1, so PlanArchive does not record the argument as one
    // that found nothing; the job's message carries the reason.
    if (looked.reason == static_cast<std::int32_t>(vesmar::FailureReason::NoSuchEntry)) {
      job.unmatched = 0;  // the caller puts in the pattern's index
    }
    return job;
  }
  const std::uint32_t position = found.position;
  const vesmar::EntryPosition decoded = vesmar::DecodeEntryPosition(position);
  if (vesmar::IsVirtualPosition(decoded)) {
    Job virtualJob = VirtualJob(found.fileName, position, settings, names);
    virtualJob.kind = JobKind::Raw;  // asked for by name: a failure is a failure
    return virtualJob;
  }
  // The index comes from the plug-in's answer and is about to subscript plan.entries, so it must
  // lie within the listing.
  if (decoded.entryIndex >= plan.entries.size()) {
    job.kind = JobKind::Failed;
    job.message = "the plug-in found it at an entry it does not list";
    return job;
  }
  const EntryRecord& entry = plan.entries[decoded.entryIndex];
  job.label = entry.fileName;
  job.entry = static_cast<std::ptrdiff_t>(entry.listIndex);
  job.inputBytes = entry.packedSize;
  job.position = position;
  const std::string stem = StemOf(entry.fileName);
  // Tested before the conversion setting: the typed name already chose the kind of picture, even
  // under --as raw. The bit stays in `position`, so no `flag` or `request` is needed.
  if ((position & (kPlaced | kUnplaced)) != 0) {
    // Already a request for a picture: a name ending in .bmp4d or .bmpA.
    job.kind = JobKind::Raw;
    job.bitmap = true;
    job.placed = (position & kPlaced) != 0;
    job.outputName = names.Claim(SafeFileName(stem + PictureExtension(settings)));
  } else if (settings.conversion != Conversion::Raw && IsCzPicture(entry)) {
    job.kind = JobKind::Converted;
    job.request = StemOf(entry.rawName) + Suffix(settings.conversion);
    job.flag = FlagOf(settings.conversion);
    job.bitmap = true;
    job.placed = settings.conversion == Conversion::Placed;
    job.outputName = names.Claim(SafeFileName(stem + PictureExtension(settings)));
  } else {
    job.kind = JobKind::Raw;
    job.outputName = names.Claim(SafeFileName(entry.fileName));
  }
  return job;
}

// Plain names are passed over because JobForName has already made their jobs; counting them here
// would extract a virtual picture twice. The stem is tried as well, so *01 selects a name whose
// part before the extension ends in 01.
bool SelectedByPatterns(const std::vector<std::string>& patterns, const std::string& name) {
  for (const std::string& pattern : patterns) {
    if (IsPattern(pattern) &&
        (MatchesPattern(pattern, name) || MatchesPattern(pattern, StemOf(name)))) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseExtractSettings(const CommandLine& line, const PluginApi& api, ExtractSettings& settings,
                          std::string& error) {
  ArchiveArguments sorted;
  if (!SortArchiveArguments(api, line, "extract", sorted, error)) return false;
  settings.archives = sorted.archives;
  settings.patterns = sorted.patterns;
  settings.subfolders = sorted.asSet;
  if (line.Has("output")) settings.directory = line.Value("output");
  // Without -o the default "." stays, so an empty value here normally comes from an empty
  // argument.
  if (settings.directory.empty()) {
    error = "-o needs a folder (or - for standard output)";
    return false;
  }
  settings.toStdout = line.Has("to-stdout") || settings.directory == "-";
  // One archive and one argument are required, but a single pattern passes this test even if it
  // later selects several entries.
  if (settings.toStdout && (settings.archives.size() != 1 || settings.patterns.size() != 1)) {
    error = "standard output takes exactly one entry: give one ARCHIVE and one NAME";
    return false;
  }
  settings.png = line.Has("png");
  if (line.Has("as")) {
    std::string kind = line.Value("as");
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 0x7F can be as plain char.
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (kind == "raw") {
      settings.conversion = Conversion::Raw;
    } else if (kind == "bmp4d") {
      settings.conversion = Conversion::Placed;
    } else if (kind == "bmpa") {
      settings.conversion = Conversion::Unplaced;
    } else {
      error = "--as takes raw, bmp4d or bmpA, not '" + line.Value("as") + "'";
      return false;
    }
  } else if (settings.png) {
    settings.conversion = Conversion::Placed;  // --png alone asks for pictures
  }
  settings.virtualEntries = line.Has("virtual");
  // The standard lets this return 0 when the number cannot be told; one job is used then.
  unsigned cores = std::thread::hardware_concurrency();
  settings.jobs = cores == 0 ? 1 : cores;
  if (line.Has("jobs")) {
    const std::string text = line.Value("jobs");
    // The order protects stoul: at most four characters, all digits, can neither throw nor
    // overflow. So 0 and 1025 are refused by range, 12a by the digit test, and 0008 is accepted as
    // 8.
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        std::stoul(text) < 1 || std::stoul(text) > 1024) {
      error = "--jobs takes a number from 1 to 1024, not '" + text + "'";
      return false;
    }
    settings.jobs = static_cast<unsigned>(std::stoul(text));
  }
  settings.memoryBudget = DefaultMemoryBudget();
  if (line.Has("memory") && !ParseByteSize(line.Value("memory"), settings.memoryBudget)) {
    error = "--memory takes a size such as 512M or 2G, not '" + line.Value("memory") + "'";
    return false;
  }
  if (!ParseOverwriteMode(line, settings.overwrite, error)) return false;
  settings.quiet = line.Has("quiet") || settings.toStdout;
  settings.verbose = line.Has("verbose");
  settings.force = line.Has("force");
  return true;
}

bool PlanArchive(const PluginApi& api, const ExtractSettings& settings, const std::string& archive,
                 const std::string& directory, ArchivePlan& plan, std::string& error) {
  plan = ArchivePlan{};
  plan.path = archive;
  plan.directory = directory;
  if (!ListArchive(api, archive, plan.entries, error)) return false;
  if (!TargetOf(api, archive, plan.target, error)) return false;
  // A failed inspection does not fail the plan; it only makes the estimates coarser. The counts
  // must agree because entries and heads are paired by index.
  plan.inspected = InspectArchive(archive, plan.inspection) &&
                   plan.inspection.heads.size() == plan.entries.size();

  NameRegistry names;
  std::vector<Job>& jobs = plan.jobs;
  if (settings.patterns.empty()) {
    for (const EntryRecord& entry : plan.entries)
      jobs.push_back(JobForEntry(entry, settings, names));
  } else {
    // The same entry asked for twice (by a name and by a pattern) is written
    // once; asked for raw and as a picture it is two files.
    std::set<std::pair<std::ptrdiff_t, bool>> chosen;
    auto add = [&](Job job) {
      // Entry 5 reached by name and by pattern gives {5, true} twice and the second is dropped;
      // {5, false} beside it is kept. Jobs with entry -1 are not compared.
      if (job.entry >= 0 && !chosen.insert({job.entry, job.bitmap}).second) return;
      jobs.push_back(std::move(job));
    };
    plan.matched.assign(settings.patterns.size(), false);
    for (std::size_t p = 0; p < settings.patterns.size(); ++p) {
      const std::string& pattern = settings.patterns[p];
      if (!IsPattern(pattern)) {
        Job named = JobForName(api, plan, pattern, settings, names);
        // Any value from 0 up means "found nothing"; the 0 from JobForName is replaced by this
        // argument's real index.
        if (named.unmatched >= 0) {
          named.unmatched = static_cast<std::ptrdiff_t>(p);
        } else {
          plan.matched[p] = true;
        }
        add(std::move(named));
        continue;
      }
      std::size_t matched = 0;
      for (const EntryRecord& entry : plan.entries) {
        if (!MatchesPattern(pattern, entry.fileName) &&
            !MatchesPattern(pattern, StemOf(entry.fileName))) {
          continue;
        }
        // Counted before the duplicate check, so a pattern whose entries were all taken by earlier
        // arguments is not reported as matching nothing.
        ++matched;
        const bool picture = settings.conversion != Conversion::Raw && IsCzPicture(entry);
        // add would drop the duplicate too, but JobForEntry would already have claimed an output
        // name for it.
        if (chosen.count({static_cast<std::ptrdiff_t>(entry.listIndex), picture}) == 0) {
          add(JobForEntry(entry, settings, names));
        }
      }
      // Only counted here. The jobs are made after the loop, once per picture, however many
      // patterns match it.
      if (settings.virtualEntries) {
        for (const std::string& name : VirtualPictureNames()) {
          if (MatchesPattern(pattern, name) || MatchesPattern(pattern, StemOf(name))) ++matched;
        }
      }
      if (matched == 0) {
        Job none;
        none.kind = JobKind::Failed;
        none.label = pattern;
        none.message = "no entry matches this pattern";
        none.unmatched = static_cast<std::ptrdiff_t>(p);
        jobs.push_back(none);
      } else {
        plan.matched[p] = true;
      }
    }
  }
  if (settings.virtualEntries) {
    for (const std::string& name : VirtualPictureNames()) {
      if (!settings.patterns.empty() && !SelectedByPatterns(settings.patterns, name)) continue;
      EntryRecord found;
      // A picture the plug-in does not answer for is left out without a Failed job, unlike one
      // typed by name.
      if (PluginLookUp(api, plan.target, name, found).Failed()) continue;
      jobs.push_back(VirtualJob(name, found.position, settings, names));
    }
  }
  // Must come last: the jobs need their final positions and flags, and the list must have stopped
  // growing.
  EstimateJobs(plan, settings);
  return true;
}

}  // namespace vesmar_cli
