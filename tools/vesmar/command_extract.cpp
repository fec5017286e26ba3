// vesmar extract: every entry, or the named ones, written into one directory,
// raw or converted, by asking the plug-in exactly as a viewer does: a name with
// ".bmp4d" or ".bmpA" to GetFileInfo, the position it returns to GetFile.
// Requests run on worker threads; the exports share no state.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "archive_listing.h"
#include "commands.h"
#include "output_file.h"
#include "output_names.h"
#include "picture_files.h"
#include "progress.h"

namespace vesmar_cli {

namespace {

// Plans the extraction as a list of jobs on one thread, then lets workers carry them out.
// RunExtract reads the settings, lists the archive, creates the directory and builds a job for
// each listed entry or each name given. Names of files to write are claimed while the jobs are
// built, so they depend on job order and not on thread timing. Run settles a job's position,
// fetches the block with GetFile and writes it as it came or through WritePicture. Each outcome
// goes into the job's own slot, and RunExtract counts them after joining the workers.
constexpr std::uint32_t kMemoryOutput = 0x100;  // GetFile: file input, memory output
constexpr std::uint32_t kPlaced = 0x10000;
constexpr std::uint32_t kUnplaced = 0x20000;
constexpr std::size_t kMaxRequestName = 200;  // GetFileInfo refuses longer names

// The names the plug-in answers without listing them; hosts must know them.
constexpr const char* kVirtualNames[] = {
    "#kuro.bmp4d",    "#siro.bmp4d",    "#tate_1.bmp4d",      "#tate_2.bmp4d",   "#tate_3.bmp4d",
    "#tate_1y.bmp4d", "#tate_2y.bmp4d", "#tate_3y.bmp4d",     "#d_002a.bmp4d",   "#r2_30.bmp4d",
    "#fly_04.bmp4d",  "#fly_05.bmp4d",  "#tt_tta_bg02.bmp4d", "#lb_bg001.bmp4d", "#cgkg24h2.bmp4d",
};

enum class Conversion { Raw, Placed, Unplaced };

// ParseSettings fills this once before any thread starts; the workers only read it, so it needs no
// lock.
struct Settings {
  std::string archive;
  std::string directory = ".";
  Conversion conversion = Conversion::Raw;
  bool png = false;
  bool virtualEntries = false;
  unsigned jobs = 1;
  bool quiet = false;
  bool verbose = false;
};

enum class JobKind {
  Raw,        // GetFile at `position`
  Converted,  // GetFileInfo(`request`), then GetFile
  Virtual,    // GetFile at `position`; offered by the plug-in, may not render
  Failed,     // known to fail before any request (`message` says why)
};

// Built completely before the workers start and not changed afterwards. For a Converted job the
// position still matters, because Run compares the plug-in's answer with it and falls back to it.
struct Job {
  JobKind kind = JobKind::Raw;
  std::string label;           // the entry's name, for messages
  std::string request;         // name for GetFileInfo (Converted)
  std::uint32_t position = 0;  // the raw entry's, as the listing or GetFileInfo gave it
  std::uint32_t flag = 0;      // kPlaced or kUnplaced (Converted)
  bool bitmap = false;         // the block will be a BMP, written as BMP or PNG
  std::string outputName;
  std::string message;
};

// Starts out as Failed, so an early return in Run needs to set only the message.
struct Outcome {
  enum { Written, Failed, Skipped } state = Failed;
  std::string message;
};

bool ParseSettings(const CommandLine& line, Settings& settings, std::string& error) {
  if (line.positional.empty()) {
    error = "extract needs an ARCHIVE";
    return false;
  }
  settings.archive = line.positional[0];
  if (line.Has("output")) settings.directory = line.Value("output");
  if (settings.directory.empty()) {
    error = "-o needs a directory";
    return false;
  }
  // With "--as raw" this flag leaves listed entries raw, since it chooses a conversion only when
  // --as is absent. It still decides the file type of virtual entries and of names that already
  // ask for a picture.
  settings.png = line.Has("png");
  if (line.Has("as")) {
    std::string kind = line.Value("as");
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
  // hardware_concurrency may return 0 when the count is unknown; that becomes one job.
  unsigned cores = std::thread::hardware_concurrency();
  settings.jobs = cores == 0 ? 1 : cores;
  if (line.Has("jobs")) {
    const std::string text = line.Value("jobs");
    // The four-digit limit keeps std::stoul from throwing or overflowing. "9999" gets past this
    // test and is refused by the range check below, as is "0"; "-1" and "4x" stop here.
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
      error = "--jobs takes a number from 1 to 1024, not '" + text + "'";
      return false;
    }
    settings.jobs = static_cast<unsigned>(std::stoul(text));
    if (settings.jobs < 1 || settings.jobs > 1024) {
      error = "--jobs takes a number from 1 to 1024, not '" + text + "'";
      return false;
    }
  }
  settings.quiet = line.Has("quiet");
  settings.verbose = line.Has("verbose");
  return true;
}

std::string PictureExtension(const Settings& settings) {
  return settings.png ? ".png" : ".bmp";
}

// Raw would fall through to ".bmpA", so call this only for a real conversion. The suffix must
// agree with the bit FlagOf gives, because Run treats the two as the same request.
std::string Suffix(Conversion conversion) {
  return conversion == Conversion::Placed ? ".bmp4d" : ".bmpA";
}

std::uint32_t FlagOf(Conversion conversion) {
  return conversion == Conversion::Placed ? kPlaced : kUnplaced;
}

bool IsVirtualPosition(std::uint32_t position) {
  // The signed shift keeps the sign, so a position with its top bit set gives a negative number
  // and is not virtual. For example, 0x02000000 gives 2 and counts as virtual, 0x10000000 gives 16
  // and does not, and 0xFF000000 gives -1 and does not.
  auto number = static_cast<std::int32_t>(position) >> 24;
  return number >= 1 && number <= 15;
}

// A job for one listed entry.
Job JobForEntry(const EntryRecord& entry, const Settings& settings, NameRegistry& names) {
  Job job;
  job.label = entry.fileName;
  job.position = entry.position;
  // Entries that are not CZ pictures are written raw even when a conversion was asked for, so one
  // run can yield both pictures and plain files.
  if (settings.conversion != Conversion::Raw && IsCzPicture(entry)) {
    job.kind = JobKind::Converted;
    job.request = StemOf(entry.fileName) + Suffix(settings.conversion);
    job.flag = FlagOf(settings.conversion);
    job.bitmap = true;
    job.outputName = names.Claim(SafeFileName(StemOf(entry.fileName) + PictureExtension(settings)));
  } else {
    job.kind = JobKind::Raw;
    job.outputName = names.Claim(SafeFileName(entry.fileName));
  }
  return job;
}

// A job for a name given on the command line, resolved with GetFileInfo as a
// viewer resolves a name the user typed.
Job JobForName(const PluginApi& api, const std::string& name, const Settings& settings,
               NameRegistry& names) {
  Job job;
  job.label = name;
  std::uint8_t record[kFileInfoRecordSize] = {};
  std::int32_t code = api.getFileInfo(settings.archive.c_str(), 0, name.c_str(), 0, record);
  if (code != 0) {
    // The name still becomes a job, so that it is reported and counted as a failure while the
    // other names go on. Its output name is not claimed because nothing will be written.
    job.kind = JobKind::Failed;
    job.message = "not found in the archive (" + ResultCodeText(code) + ")";
    job.outputName = SafeFileName(name);
    return job;
  }
  EntryRecord entry = DecodeFileInfoRecord(record);
  job.position = entry.position;
  // Tested before the conversion setting, so such a name gives a picture even with "--as raw". A
  // position of 0x10005, for example, already carries kPlaced; the job is Raw because Run can pass
  // that position to GetFile unchanged, and bitmap makes it go through WritePicture.
  if (IsVirtualPosition(entry.position) || (entry.position & (kPlaced | kUnplaced)) != 0) {
    // Already a request for a picture: a virtual name, or one ending in .bmp4d/.bmpA.
    job.kind = JobKind::Raw;
    job.outputName = names.Claim(SafeFileName(StemOf(name) + PictureExtension(settings)));
    job.bitmap = true;
  } else if (settings.conversion != Conversion::Raw && IsCzPicture(entry)) {
    job.kind = JobKind::Converted;
    job.request = StemOf(name) + Suffix(settings.conversion);
    job.flag = FlagOf(settings.conversion);
    job.bitmap = true;
    job.outputName = names.Claim(SafeFileName(StemOf(name) + PictureExtension(settings)));
  } else {
    job.kind = JobKind::Raw;
    job.outputName = names.Claim(SafeFileName(name));
  }
  return job;
}

bool WritePicture(const PluginBlock& block, const Settings& settings, const std::string& name,
                  std::string& error) {
  BmpView view;
  if (!ParseBmp(block.Bytes(), block.Size(), view, error)) {
    // The right side is built completely before the assignment, so ParseBmp's own reason survives
    // at the end of the message.
    error = "the plug-in returned an unusable bitmap: " + error;
    return false;
  }
  if (!settings.png) {
    // Writes the length ParseBmp found for the bitmap instead of the block's size, so bytes after
    // the bitmap's end stay out of the file.
    return WriteFileAtomically(settings.directory, name, block.Bytes(), view.fileSize, error);
  }
  std::vector<std::uint8_t> png;
  if (!EncodePng(view, png, error)) return false;
  return WriteFileAtomically(settings.directory, name, png.data(), png.size(), error);
}

Outcome Run(const PluginApi& api, const Settings& settings, const Job& job) {
  Outcome outcome;
  if (job.kind == JobKind::Failed) {
    outcome.message = job.message;
    return outcome;
  }
  const char* archive = settings.archive.c_str();
  std::uint32_t position = job.position;
  // A 195-character stem with ".bmp4d" makes 201 and takes this branch; with ".bmpA" it makes
  // exactly 200 and is still asked for by name.
  if (job.kind == JobKind::Converted && job.request.size() > kMaxRequestName) {
    // The suffix pushes a long name past what GetFileInfo takes; the listed
    // entry's own position, with the conversion bit, asks for the same thing.
    position = job.position | job.flag;
  } else if (job.kind == JobKind::Converted) {
    std::uint8_t record[kFileInfoRecordSize] = {};
    std::int32_t code = api.getFileInfo(archive, 0, job.request.c_str(), 0, record);
    if (code != 0) {
      outcome.message =
          "GetFileInfo(" + PrintableName(job.request) + ") failed (" + ResultCodeText(code) + ")";
      return outcome;
    }
    position = DecodeFileInfoRecord(record).position;
    // An earlier entry with the same name shadows this one; address it directly.
    if ((position & ~(kPlaced | kUnplaced)) != job.position) {
      position = job.position | job.flag;
    }
  }
  PluginBlock block(api);
  std::int32_t code = api.getFile(archive, static_cast<std::int32_t>(position), block.Out(),
                                  kMemoryOutput, nullptr, 0);
  // A zero result code with an empty block is a failure too, since there is nothing to write.
  if (code != 0 || block.Empty()) {
    outcome.message = "extraction failed (" + ResultCodeText(code) + ")";
    // Only a virtual entry that yields no block is skipped. If its block arrives but cannot be
    // parsed or written, the outcome stays Failed.
    if (job.kind == JobKind::Virtual) outcome.state = Outcome::Skipped;
    return outcome;
  }
  std::string error;
  bool written = job.bitmap ? WritePicture(block, settings, job.outputName, error)
                            : WriteFileAtomically(settings.directory, job.outputName, block.Bytes(),
                                                  block.Size(), error);
  if (!written) {
    outcome.message = error;
    return outcome;
  }
  outcome.state = Outcome::Written;
  return outcome;
}

}  // namespace

int RunExtract(const CommandLine& line, const PluginApi& api) {
  Settings settings;
  std::string error;
  if (!ParseSettings(line, settings, error)) {
    PrintError(error);
    return ExitUsage;
  }
  std::vector<EntryRecord> entries;
  // The archive is listed even when names were given, so one that cannot be listed ends the
  // command before the output directory is created.
  if (!ListArchive(api, settings.archive, entries, error)) {
    PrintError(error);
    return ExitFailed;
  }
  if (!EnsureDirectory(settings.directory, error)) {
    PrintError(error);
    return ExitFailed;
  }

  std::vector<Job> jobs;
  NameRegistry names;
  if (line.positional.size() > 1) {
    // Index 0 is the archive itself; the names of entries start at 1.
    for (std::size_t i = 1; i < line.positional.size(); ++i) {
      jobs.push_back(JobForName(api, line.positional[i], settings, names));
    }
  } else {
    for (const EntryRecord& entry : entries) jobs.push_back(JobForEntry(entry, settings, names));
  }
  if (settings.virtualEntries) {
    for (const char* name : kVirtualNames) {
      std::uint8_t record[kFileInfoRecordSize] = {};
      // A virtual name this archive does not answer for gets no job, so it appears in none of the
      // counts.
      if (api.getFileInfo(settings.archive.c_str(), 0, name, 0, record) != 0) continue;
      Job job;
      job.kind = JobKind::Virtual;
      job.bitmap = true;
      job.label = name;
      job.position = DecodeFileInfoRecord(record).position;
      job.outputName = names.Claim(SafeFileName(StemOf(name) + PictureExtension(settings)));
      jobs.push_back(job);
    }
  }

  // Sized before the threads start and never resized while they run, so each worker can write its
  // own element without a lock.
  std::vector<Outcome> outcomes(jobs.size());
  Progress progress(jobs.size(), !settings.quiet);
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // The atomic increment hands each index to exactly one worker. Each worker takes one index
    // past the end before it stops, which is harmless because the index is tested before use.
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      outcomes[i] = Run(api, settings, jobs[i]);
      if (outcomes[i].state == Outcome::Failed) {
        progress.Note("vesmar: " + PrintableName(jobs[i].label) + ": " + outcomes[i].message);
      }
      progress.Advance(PrintableName(jobs[i].label));
    }
  };
  // With 8 allowed jobs and 3 files this gives 3: two new threads and the calling one, which is
  // why the loop below starts at 1. With no jobs at all it gives 0, no thread starts, and the
  // direct call to worker returns at once.
  unsigned threadCount = std::min<unsigned>(settings.jobs, static_cast<unsigned>(jobs.size()));
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < threadCount; ++t) threads.emplace_back(worker);
  worker();
  // All threads must be joined before the outcomes are read below and before the locals that the
  // lambda captured by reference go away.
  for (std::thread& thread : threads) thread.join();
  progress.Finish();

  std::size_t written = 0, failed = 0, skipped = 0;
  // Going through the slots after the join prints the verbose names in job order, whichever thread
  // finished first.
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    switch (outcomes[i].state) {
      case Outcome::Written:
        ++written;
        if (settings.verbose) {
          std::printf("%s\n", PrintableName(settings.directory + "/" + jobs[i].outputName).c_str());
        }
        break;
      case Outcome::Failed:
        ++failed;
        break;
      case Outcome::Skipped:
        ++skipped;
        break;
    }
  }
  if (!settings.quiet) {
    std::printf("%s: wrote %llu file(s) into %s", PrintableName(settings.archive).c_str(),
                static_cast<unsigned long long>(written),
                PrintableName(settings.directory).c_str());
    if (failed != 0) std::printf(", %llu failed", static_cast<unsigned long long>(failed));
    if (skipped != 0) {
      std::printf(", %llu virtual entr%s offered but not renderable here",
                  static_cast<unsigned long long>(skipped), skipped == 1 ? "y" : "ies");
    }
    std::printf("\n");
  }
  // Skipped virtual entries do not spoil the exit status; a single failed job does.
  return failed == 0 ? ExitOk : ExitFailed;
}

}  // namespace vesmar_cli
