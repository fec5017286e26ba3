// vesmar unpack and vesmar pack: an archive into a folder of entry files and
// manifest.json (docs/manifest.md), and such a folder back into an archive,
// through the library's UnpackPak and PackPak. Unchanged, the packed archive
// is the original byte for byte. Every file goes through a temporary renamed
// into place; the manifest is written last, so a folder that has one is whole.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/single_output.h"
#include "host/archive_listing.h"
#include "host/stored_names.h"
#include "input/input_files.h"
#include "output/output_file.h"
#include "output/output_names.h"
#include "pak/entry_file_names.h"
#include "pak/manifest_json.h"
#include "pak/pack_pak.h"
#include "pak/unpack_pak.h"
#include "run/interruption.h"
#include "system/native_files.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {

namespace {

// A manifest holds a line per entry, at most 100,000 of them.
constexpr std::uint64_t kMaxManifestBytes = std::uint64_t{256} << 20;

// The entry files UnpackPak hands over, one at a time.
struct UnpackFiles {
  // Joined with each entry file name in BeginEntryFile. The struct reaches the three callbacks
  // below as their void* context.
  std::string folder;
  // One file is in progress at a time: begun, continued piece by piece, then finished or
  // abandoned. RunUnpack abandons what is still open when the library returns.
  OutputInProgress current;
  std::string error;  // the first failure of a file
  // Raised after FinishOutput reports Written, so a file cut short is not in the count that the
  // messages give.
  std::uint32_t written = 0;
};

// Keep makes a name already present in the folder a failure rather than an overwrite. Kept is an
// outcome, not an error, so its text is written here. False goes back to the library, and the
// reason waits in files.error.
bool BeginEntryFile(void* context, const char* fileName) {
  auto& files = *static_cast<UnpackFiles*>(context);
  const std::string path = JoinPath(files.folder, fileName);
  const WriteOutcome begun = BeginOutput(path, OverwriteMode::Keep, files.current, files.error);
  if (begun == WriteOutcome::Kept) files.error = ShownPath(path) + ": exists already";
  return begun == WriteOutcome::Written;
}

bool WriteEntryFile(void* context, const std::uint8_t* bytes, std::size_t size) {
  auto& files = *static_cast<UnpackFiles*>(context);
  return ContinueOutput(files.current, bytes, size, files.error) == WriteOutcome::Written;
}

// With `complete` false the entry was cut short: its temporary is dropped, and the answer is true
// because dropping it is no failure of its own.
bool EndEntryFile(void* context, bool complete) {
  auto& files = *static_cast<UnpackFiles*>(context);
  if (!complete) {
    AbandonOutput(files.current);
    return true;
  }
  if (!files.current.open) return false;  // a write failed and removed it
  // Kept can still come up although BeginEntryFile passed, since another program may have taken
  // the name while the bytes were being written.
  const WriteOutcome finished = FinishOutput(files.current, files.error);
  if (finished == WriteOutcome::Kept)
    files.error = ShownPath(files.current.path) + ": exists already";
  if (finished != WriteOutcome::Written) return false;
  ++files.written;
  return true;
}

// Whether `folder` holds anything but temporaries a killed run left.
bool HoldsFiles(const std::string& folder) {
  // Swept before the names are listed, so leftovers of a killed run do not make the folder count
  // as used. A temporary that survives the sweep is skipped by the name test.
  RemoveStaleTemporaries(folder);
  for (const std::string& name : NamesInFolder(folder)) {
    if (!IsTemporaryName(name)) return true;
  }
  return false;
}

// Indexes start at 0 and are shown from 1: index 2 with the file a.CZ1 gives "entry 3 (a.CZ1):
// ...". `files` may be null, and it may hold fewer entries than the index when the failure came
// early, hence the bound check.
std::string ProblemText(const vesmar::PakWriteProblem& problem, const vesmar::PakManifest* files) {
  std::string text = vesmar::PakWriteFailureText(problem.failure);
  if (problem.entryIndex == vesmar::kNoProblemEntry) return text;
  std::string entry = "entry " + std::to_string(problem.entryIndex + 1);
  if (files != nullptr && problem.entryIndex < files->files.size()) {
    entry += " (" + PrintableName(files->files[problem.entryIndex].file) + ")";
  }
  return entry + ": " + text;
}

// The entry files get the names extract gives the same entries: the stored
// name decoded (テスト.CZ1, not the library's ASCII-only _e_X_g.CZ1), made
// safe, and unique without regard to case in any script. A name the
// manifest could not take keeps the library's.
void NameEntryFiles(vesmar::PakManifest& manifest) {
  // Without stored names there is nothing to decode, and the library's file names stay.
  if ((vesmar::PakPartsHeader(manifest.parts).archiveFlags & vesmar::kPakHasNames) == 0) return;
  NameRegistry registry;
  // Claimed first, so an entry stored under the manifest's own name gets a different one and
  // leaves that place free for the manifest.
  registry.Claim(vesmar::kPakManifestFileName);
  // The names lie one after another, each ended by a zero byte, in the order of manifest.files.
  // After "ab" the pointer moves 3 bytes, to the next name. The walk relies on there being one
  // terminated name for each file.
  const char* stored = reinterpret_cast<const char*>(manifest.parts.names.data());
  for (vesmar::ManifestEntryFile& file : manifest.files) {
    const std::string name(stored);
    stored += name.size() + 1;
    std::string listed = DecodedName(name);
    const std::size_t dot = file.file.rfind('.');
    // A stored "bg01" whose library name ends in ".CZ1" becomes "bg01.CZ1"; a stored name that has
    // a dot keeps its own ending.
    if (name.find('.') == std::string::npos && dot != std::string::npos) {
      listed += file.file.substr(dot);  // the extension the entry's first bytes gave
    }
    std::string chosen = registry.Claim(SafeFileName(listed));
    // The fallback is claimed too, because an earlier entry may already have been given that name.
    if (!vesmar::IsPortableFileName(chosen)) chosen = registry.Claim(file.file);
    // UnpackPakEntries and FormatPakManifest both work from this manifest, so the file on disk and
    // the line that names it agree, and pack can find the file again.
    file.file = chosen;
  }
}

int Interrupted(const std::string& what) {
  RemoveAllTemporaries();
  PrintError("interrupted by " + InterruptionName() + ": " + what);
  return FinishInterrupted();
}

}  // namespace

int RunUnpack(const CommandLine& line) {
  if (line.positional.size() != 2) {
    PrintUsageError("unpack takes an ARCHIVE and a DIR", "unpack");
    return ExitUsage;
  }
  const std::string& archivePath = line.positional[0];
  const std::string& folder = line.positional[1];
  WatchForInterruption();
  std::string error;
  if (!CheckInputFile(archivePath, error)) {
    PrintError(error);
    return ExitFailed;
  }
  std::error_code code;
  // With the error code, a folder that is missing or cannot be queried gives false instead of an
  // exception, and EnsureDirectory below deals with it.
  if (std::filesystem::is_directory(PathOf(folder), code) && HoldsFiles(folder)) {
    PrintError(ShownPath(folder) + ": not empty; unpack into a new or empty folder");
    return ExitFailed;
  }
  if (!EnsureDirectory(folder, error)) {
    PrintError(error);
    return ExitFailed;
  }
  std::string reason;
  vesmar::ScopedFile archive(OpenForReading(archivePath, reason));
  if (!archive.IsOpen()) {
    PrintError(ShownPath(archivePath) + ": cannot be opened: " + reason);
    return ExitFailed;
  }
  UnpackFiles files;
  files.folder = folder;
  const vesmar::UnpackOutput output{&files, BeginEntryFile, WriteEntryFile, EndEntryFile};
  vesmar::PakManifest manifest;
  vesmar::PakWriteProblem problem;
  // The order matters: describing fills the manifest, NameEntryFiles changes the names in it, and
  // only then are files created under them.
  bool unpacked = vesmar::DescribePakForUnpack(archive.Get(), manifest, problem);
  if (unpacked) {
    NameEntryFiles(manifest);
    unpacked = vesmar::UnpackPakEntries(archive.Get(), manifest, output, problem);
  }
  AbandonOutput(files.current);
  // Asked before `unpacked`, since a stop can also end the unpacking early and would then be
  // reported as trouble with the archive.
  if (StopRequested()) {
    return Interrupted(std::to_string(files.written) + " entry files written into " + folder +
                       ", no manifest");
  }
  if (!unpacked) {
    // OutputFailed means a callback returned false, and files.error then holds the real reason
    // with its path. Other failures concern the archive and are told by entry.
    PrintError(problem.failure == vesmar::PakWriteFailure::OutputFailed && !files.error.empty()
                   ? files.error
                   : archivePath + ": " + ProblemText(problem, &manifest));
    return ExitFailed;
  }
  const std::string text = vesmar::FormatPakManifest(manifest);
  const WriteOutcome written = WriteOutputFile(JoinPath(folder, vesmar::kPakManifestFileName),
                                               reinterpret_cast<const std::uint8_t*>(text.data()),
                                               text.size(), OverwriteMode::Keep, error);
  if (StopRequested()) return Interrupted("the entry files are written, no manifest");
  if (written != WriteOutcome::Written) {
    PrintError(written == WriteOutcome::Kept
                   ? JoinPath(folder, vesmar::kPakManifestFileName) + ": exists already"
                   : error);
    return ExitFailed;
  }
  if (!line.Has("quiet")) {
    std::printf("%s: %u entry files and %s\n", PrintableName(ShownPath(folder)).c_str(),
                files.written, vesmar::kPakManifestFileName);
  }
  return ExitOk;
}

namespace {

struct PackFiles {
  std::string folder;
};

// The name comes from the manifest and is taken relative to the folder. The reason for a failed
// open is not kept here; RunPack names the file from the problem's entry index.
vesmar::FileHandle OpenEntryFile(void* context, const char* fileName) {
  const auto& files = *static_cast<const PackFiles*>(context);
  return OpenForReading(JoinPath(files.folder, fileName));
}

}  // namespace

int RunPack(const CommandLine& line) {
  if (line.positional.size() != 1) {
    PrintUsageError("pack takes one DIR (made by vesmar unpack)", "pack");
    return ExitUsage;
  }
  const std::string& folder = line.positional[0];
  SingleOutput output;
  if (!SingleOutputFromLine(line, std::string(), output)) return ExitUsage;
  if (output.toStdout) {
    PrintUsageError("the new archive goes to a file, not to standard output", "pack");
    return ExitUsage;
  }
  WatchForInterruption();
  const std::string manifestPath = JoinPath(folder, vesmar::kPakManifestFileName);
  std::string error;
  std::vector<std::uint8_t> text;
  // The manifest is held whole in memory while it is parsed; the limit of 268,435,456 bytes bounds
  // that.
  if (!CheckInputFile(manifestPath, error) ||
      !ReadWholeFile(manifestPath, kMaxManifestBytes, text, error)) {
    PrintError(error + " (a folder made by vesmar unpack holds one)");
    return ExitFailed;
  }
  vesmar::PakManifest manifest;
  vesmar::PakWriteProblem problem;
  if (!vesmar::ParsePakManifest(
          std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), manifest,
          problem)) {
    std::string where;
    // This relies on the order of the enumerators: those from ManifestSyntax to UnsafeFileName are
    // taken to carry a byte position in problem.at. One added between them gets the position
    // printed as well.
    if (problem.failure >= vesmar::PakWriteFailure::ManifestSyntax &&
        problem.failure <= vesmar::PakWriteFailure::UnsafeFileName) {
      where = " (at byte " + std::to_string(problem.at) + ")";
    }
    PrintError(ShownPath(manifestPath) + ": " + ProblemText(problem, nullptr) + where);
    return ExitFailed;
  }
  // The output is looked at after the manifest has parsed, so a folder that cannot be packed fails
  // before the target is touched.
  if (!CheckSingleOutput(output)) return ExitFailed;
  StreamedOutput streamed;
  int status = ExitOk;
  // Once this has succeeded, no path returns before EndStreamedOutput, which must close the output
  // whether packing worked or not.
  if (!BeginStreamedOutput(output, streamed, status)) return status;
  PackFiles files{folder};
  const vesmar::PackInput input{&files, OpenEntryFile};
  vesmar::PakPackSummary summary;
  const bool packed = vesmar::PackPak(manifest, input, SinkOf(streamed), summary, problem);
  std::string failure;
  if (!packed) {
    failure = folder + ": " + ProblemText(problem, &manifest);
    // For a file that cannot be read, its path says more than an entry number, so it replaces the
    // general text.
    if (problem.failure == vesmar::PakWriteFailure::EntryFileUnreadable &&
        problem.entryIndex < manifest.files.size()) {
      failure = JoinPath(folder, manifest.files[problem.entryIndex].file) + ": " +
                vesmar::PakWriteFailureText(problem.failure);
    }
  }
  const std::string done = PrintableName(output.path) + ": " +
                           std::to_string(manifest.files.size()) + " entries, " +
                           std::to_string(summary.changedEntries) + " changed";
  return EndStreamedOutput(output, streamed, packed, failure, done, line.Has("quiet"));
}

}  // namespace vesmar_cli
