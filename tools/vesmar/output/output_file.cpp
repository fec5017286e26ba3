// Temporary-then-rename writes. The temporary is made by the per-system file
// layer with O_EXCL / CREATE_NEW under a name drawn from a random source, so
// neither another vesmar run nor a planted link can be written through, and
// recorded with the run's other temporaries (interruption.h) until it is
// moved into place or removed.
#include "output/output_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "run/interruption.h"
#include "system/native_files.h"
#include "system/terminal.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {

namespace fs = std::filesystem;

namespace {

std::uint64_t Mix(std::uint64_t x) {  // splitmix64
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The seed is drawn once per process, and the atomic counter gives each call its own input, so
// threads can draw names at the same time. Mix spreads neighbouring counts over all 64 bits, which
// matters because TemporaryNameFor keeps only the low 48.
std::uint64_t NextRandom() {
  static const std::uint64_t seed = [] {
    std::random_device device;
    std::uint64_t value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    return value ^
           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }();
  static std::atomic<std::uint64_t> counter{0};
  return Mix(seed + counter.fetch_add(1));
}

std::string ParentOf(const std::string& path) {
  return TextOf(PathOf(path).parent_path());
}

std::string FileNameOf(const std::string& path) {
  return TextOf(PathOf(path).filename());
}

// Written in pieces so that an interruption stops a large file within one.
constexpr std::size_t kWritePiece = std::size_t{1} << 20;

// True only when owner, group and others all lack the write bit; one write bit anywhere makes the
// file replaceable without --overwrite.
bool IsReadOnly(fs::perms perms) {
  return (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
         fs::perms::none;
}

}  // namespace

std::string TemporaryNameFor(const std::string& finalName, std::uint64_t random) {
  constexpr std::size_t kRoom = 255 - 1 - 13 - 12;  // "." + ".XXXXXXXXXXXX" + ".vesmar-part"
  std::string name = finalName;
  if (name.size() > kRoom) {
    // kRoom is 229, so a 300-byte name is first cut to 229 bytes. If the byte at 229 continues a
    // character, the cut moves back to where that character starts and drops it whole.
    std::size_t cut = kRoom;
    // Never split a UTF-8 sequence: the name must stay valid for wide APIs.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  char suffix[24];
  // The mask keeps 48 bits and %012llx pads them, so the result is exactly twelve lower-case
  // digits, the form IsTemporaryName looks for.
  std::snprintf(suffix, sizeof suffix, ".%012llx",
                static_cast<unsigned long long>(random) & 0xFFFFFFFFFFFFull);
  return "." + name + suffix + ".vesmar-part";
}

// Written here means "go ahead", also when the lookup itself fails: creating the temporary then
// reports the reason. The lookup does not follow links, so a dangling link counts as an existing
// file and Keep leaves it alone. A folder in the way is an error under every mode, which is why it
// is tested before Keep.
WriteOutcome CheckOutputPath(const std::string& path, OverwriteMode mode, std::string& error) {
  std::error_code code;
  fs::file_status status = fs::symlink_status(PathOf(path), code);
  if (code || !fs::exists(status)) return WriteOutcome::Written;
  if (fs::is_directory(status)) {
    error = "cannot write " + ShownPath(path) + ": a folder of that name is in the way";
    return WriteOutcome::Failed;
  }
  if (mode == OverwriteMode::Keep) return WriteOutcome::Kept;
  if (mode == OverwriteMode::Replace && fs::is_regular_file(status) &&
      IsReadOnly(status.permissions())) {
    error = "not replacing " + ShownPath(path) + ": it is read-only (--overwrite replaces it)";
    return WriteOutcome::Failed;
  }
  return WriteOutcome::Written;
}

OutputInProgress::~OutputInProgress() {
  AbandonOutput(*this);
}

void AbandonOutput(OutputInProgress& output) {
  if (!output.open) return;
  // Cleared first, so the destructor finds nothing to do after an explicit call.
  output.open = false;
  ReleaseNewFile(output.file);
  DiscardTemporary(output.file.path);
}

WriteOutcome BeginOutput(const std::string& path, OverwriteMode mode, OutputInProgress& output,
                         std::string& error) {
  // An `output` used for a second file first gives up the unfinished temporary of the one before.
  AbandonOutput(output);
  WriteOutcome allowed = CheckOutputPath(path, mode, error);
  if (allowed != WriteOutcome::Written) return allowed;
  const std::string folder = ParentOf(path);
  const std::string finalName = FileNameOf(path);
  output.file = NewFile{};
  std::string reason;
  CreateOutcome created = CreateOutcome::NameTaken;
  // Only a taken name is worth another draw; any other failure ends the loop at once.
  for (int attempt = 0; attempt < 64 && created == CreateOutcome::NameTaken; ++attempt) {
    created = CreateTemporary(JoinPath(folder, TemporaryNameFor(finalName, NextRandom())),
                              output.file, reason);
  }
  if (created != CreateOutcome::Created) {
    // Asked before an error is composed, so an interrupted run reports Stopped rather than a
    // failure to write.
    if (StopRequested()) return WriteOutcome::Stopped;
    if (created == CreateOutcome::NameTaken) reason = "no free temporary name";
    error = "cannot write " + ShownPath(path) + ": " + reason;
    return WriteOutcome::Failed;
  }
  output.path = path;
  output.mode = mode;
  // From here on AbandonOutput has a temporary to remove; the earlier returns leave `open` false.
  output.open = true;
  return WriteOutcome::Written;
}

WriteOutcome ContinueOutput(OutputInProgress& output, const std::uint8_t* bytes, std::size_t size,
                            std::string& error) {
  std::string reason;
  while (size > 0) {
    // Asked before each piece: 2.5 MiB goes out as 1, 1 and 0.5 MiB with three chances to stop.
    // With size 0 the loop is skipped and an empty file stays in progress.
    if (StopRequested()) {
      AbandonOutput(output);
      return WriteOutcome::Stopped;
    }
    const std::size_t piece = size < kWritePiece ? size : kWritePiece;
    if (!WriteNewFile(output.file, bytes, piece, reason)) {
      // An entry beyond the file-size limit fails and stops the run.
      StopIfFileSizeLimitHit();
      error = "cannot write " + ShownPath(output.path) + ": " + reason;
      AbandonOutput(output);
      return WriteOutcome::Failed;
    }
    bytes += piece;
    size -= piece;
  }
  return WriteOutcome::Written;
}

WriteOutcome FinishOutput(OutputInProgress& output, std::string& error) {
  std::string reason;
  // Closing comes before the move because a close can still report a write error, and by then the
  // final name must not have changed.
  if (!FinishNewFile(output.file, reason)) {
    error = "cannot write " + ShownPath(output.path) + ": " + reason;
    AbandonOutput(output);
    return WriteOutcome::Failed;
  }
  // Needed only for Force; under Replace, CheckOutputPath has already refused a read-only file.
  if (output.mode == OverwriteMode::Force) AllowReplacing(output.path);
  // Moved while still held, so that no other run takes it for abandoned. A
  // whole file is moved into place even when the run is being stopped.
  const MoveOutcome moved =
      CommitTemporary(output.file.path, output.path, output.mode != OverwriteMode::Keep, reason);
  if (moved == MoveOutcome::Moved) {
    // The temporary's name no longer exists after the move, so the destructor must not try to
    // discard it.
    output.open = false;
    ReleaseNewFile(output.file);
    return WriteOutcome::Written;
  }
  AbandonOutput(output);
  // Reached under Keep when a file took the final name after BeginOutput had checked it.
  if (moved == MoveOutcome::TargetExists) return WriteOutcome::Kept;
  error = "cannot write " + ShownPath(output.path) + ": " + reason;
  return WriteOutcome::Failed;
}

// Each step runs only if the one before returned Written, so Kept, Failed or Stopped passes
// straight to the caller.
WriteOutcome WriteOutputFile(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                             OverwriteMode mode, std::string& error) {
  OutputInProgress output;
  WriteOutcome outcome = BeginOutput(path, mode, output, error);
  if (outcome == WriteOutcome::Written) outcome = ContinueOutput(output, bytes, size, error);
  if (outcome == WriteOutcome::Written) outcome = FinishOutput(output, error);
  return outcome;
}

bool IsTemporaryName(const std::string& name) {
  // "." NAME "." twelve hex digits ".vesmar-part"
  static const std::string kTail = ".vesmar-part";
  constexpr std::size_t kRandom = 12;
  // The length test must come first: it keeps the offsets below from running under zero. For
  // ".a.0123456789ab.vesmar-part", 27 bytes long, the digits start at 27 - 12 - 12 = 3 and the dot
  // before them is at 2.
  if (name.size() < 1 + 1 + kRandom + kTail.size() || name[0] != '.' ||
      name.compare(name.size() - kTail.size(), kTail.size(), kTail) != 0) {
    return false;
  }
  const std::size_t random = name.size() - kTail.size() - kRandom;
  if (name[random - 1] != '.') return false;
  for (std::size_t i = random; i < random + kRandom; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void RemoveStaleTemporaries(const std::string& folder) {
  for (const std::string& name : NamesInFolder(folder)) {
    // The name shows only the shape; RemoveIfUnused decides whether the file may go.
    if (IsTemporaryName(name)) RemoveIfUnused(JoinPath(folder, name));
  }
}

bool EnsureDirectory(const std::string& directory, std::string& error) {
  std::error_code code;
  const fs::path path = PathOf(directory);
  if (fs::is_directory(path, code)) return true;
  // Looks at the name itself without following it, so a dangling link is reported here too.
  if (fs::exists(fs::symlink_status(path, code))) {
    error = "cannot use " + ShownPath(directory) + " as the output folder: it is not a folder";
    return false;
  }
  fs::create_directories(path, code);
  // Checked again because the call can end without an error code and still leave no folder.
  if (code || !fs::is_directory(path, code)) {
    error = "cannot create the output folder " + ShownPath(directory) + ": " +
            (code ? code.message() : std::string("it is not a folder once made"));
    return false;
  }
  return true;
}

bool MayGoToStdout(const std::uint8_t* bytes, std::size_t size, bool force, std::string& error) {
  if (force || !StdoutIsTerminal()) return true;
  // A zero byte after the first 8192 goes unnoticed; empty output holds none and passes.
  const std::size_t head = std::min<std::size_t>(size, 8192);
  if (std::find(bytes, bytes + head, std::uint8_t{0}) == bytes + head) return true;
  error =
      "binary output can mess up the terminal: redirect it to a file or a pipe, or give "
      "--force to write it anyway";
  return false;
}

bool WriteToStdout(const std::uint8_t* bytes, std::size_t size, std::string& error) {
  SetStdoutBinary();
  // Reset so that a failure which sets no errno reads "write error" instead of an older reason.
  errno = 0;
  bool ok = size == 0 || std::fwrite(bytes, 1, size, stdout) == size;
  // The flush stands left of && so that it runs even after a short fwrite; buffered bytes may fail
  // only here.
  ok = std::fflush(stdout) == 0 && ok;
  if (!ok) {
    if (errno == EFBIG) StopIfFileSizeLimitHit();
    error = std::string("cannot write to standard output: ") +
            (errno != 0 ? std::generic_category().message(errno) : "write error");
  }
  return ok;
}

}  // namespace vesmar_cli
