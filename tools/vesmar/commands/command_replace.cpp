// vesmar replace: a new archive with some entries replaced, through the
// library's RebuildPak (every other entry, the index's uninterpreted parts and
// the layout kept). A PNG or BMP given for a CZ entry is encoded like that
// entry; any other file replaces the entry's bytes as they are. The input
// archive is only read; --in-place renames the new archive over it at the end.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/single_output.h"
#include "cz/cz_encode.h"
#include "cz/cz_header.h"
#include "host/archive_listing.h"
#include "host/stored_names.h"
#include "input/input_files.h"
#include "input/picture_encoding.h"
#include "input/picture_input.h"
#include "pak/rebuild_pak.h"
#include "run/interruption.h"
#include "system/native_files.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {

namespace {

// A replacement file is held whole; the archive cannot pass 4 GiB anyway.
constexpr std::uint64_t kMaxReplacementBytes =
    sizeof(std::size_t) > 4 ? std::uint64_t{0xFFFFFFFF} : std::uint64_t{1} << 30;

// One NAME=FILE on its way through the command: ParseAssignment fills name and file,
// FindEntryToReplace the index, and PrepareReplacement the bytes and `encoded`.
struct Assignment {
  std::string name;  // as typed
  std::string file;
  std::uint32_t entryIndex = 0;
  std::vector<std::uint8_t> bytes;  // what goes into the archive
  // Used for the count in the closing summary; RebuildPak is not told.
  bool encoded = false;
};

// "NAME=FILE"; the name ends at the first '='.
bool ParseAssignment(const std::string& text, Assignment& assignment) {
  const std::size_t equals = text.find('=');
  // "a.cz=x=y.png" gives the name "a.cz" and the file "x=y.png". "a.cz", "=x.png" and "a.cz=" are
  // refused, as each lacks a part.
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) return false;
  assignment.name = text.substr(0, equals);
  assignment.file = text.substr(equals + 1);
  return true;
}

// Compares the files themselves, not the spelling, so "./a.pak" or a link to a.pak is recognised.
// An output that does not exist yet gives false, not an exception.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code code;
  return std::filesystem::equivalent(PathOf(a), PathOf(b), code) && !code;
}

// The entry's first `limit` bytes (all of them when it is shorter).
bool ReadEntry(vesmar::FileHandle archive, const vesmar::PakParts& parts, std::uint32_t index,
               std::uint32_t limit, std::vector<std::uint8_t>& bytes) {
  const vesmar::PakEntry entry = parts.entries[index];
  // The product is taken in 64 bits: block 2,097,152 with blocks of 2,048 bytes starts at
  // 4,294,967,296, which 32 bits cannot hold.
  const std::uint64_t offset =
      std::uint64_t{entry.blockOffset} * vesmar::PakPartsHeader(parts).blockSize;
  std::uint64_t at = 0;
  // The whole entry must lie inside the file, even when a few bytes are wanted. Checking first
  // also keeps the resize below from following a size that the file cannot back.
  if (offset + entry.size > parts.fileSize ||
      !vesmar::SeekFile(archive, static_cast<std::int64_t>(offset), vesmar::SeekOrigin::Begin,
                        at)) {
    return false;
  }
  bytes.resize(entry.size < limit ? entry.size : limit);
  // An empty entry is a success without a read, and leaves `bytes` empty.
  return bytes.empty() ||
         vesmar::ReadFileExact(archive, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// The length is tested first because CzFormatOf gets a bare pointer and cannot know how many bytes
// are behind it.
bool IsCz(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 4 && vesmar::CzFormatOf(bytes.data()) != vesmar::NotCz;
}

// `header` means something only when this returns true.
bool ParseHeaderOf(const std::vector<std::uint8_t>& bytes, vesmar::CzHeader& header) {
  std::size_t position = 0;
  return IsCz(bytes) && vesmar::ParseCzHeader(bytes.data(), bytes.size(), position, header);
}

// Judged by content, not by extension: the 8 bytes of a PNG signature or the "BM" of a BMP. `got`
// guards against a shorter file. A file that cannot be opened gives false, and reading it whole
// later reports the reason.
bool LooksLikePicture(const std::string& path) {
  vesmar::ScopedFile file(OpenForReading(path));
  std::uint8_t head[8] = {};
  std::uint32_t got = 0;
  return file.IsOpen() && vesmar::ReadFileSome(file.Get(), head, sizeof head, got) &&
         (LooksLikePng(head, got) || (got >= 2 && head[0] == 'B' && head[1] == 'M'));
}

std::string SizeText(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The bytes that replace the entry: a picture encoded like the original CZ
// entry, else the file as it is. A picture (or CZ file) of another size than
// the original is refused unless `newSize`.
bool PrepareReplacement(vesmar::FileHandle archive, const vesmar::PakParts& parts, bool newSize,
                        Assignment& assignment, std::string& error) {
  const std::string what = assignment.name + "=" + assignment.file;
  // The head tells a CZ entry; only a picture encoded like it needs all of it.
  std::vector<std::uint8_t> original;
  constexpr std::uint32_t kCzHeadBytes =
      vesmar::kCzBaseHeaderSize + vesmar::kCzExtensionSize + vesmar::kCzTailSize;
  if (!ReadEntry(archive, parts, assignment.entryIndex, kCzHeadBytes, original)) {
    error = what + ": the entry's bytes cannot be read";
    return false;
  }
  vesmar::CzHeader originalHeader;
  const bool czEntry = IsCz(original);
  // An entry can have a CZ signature and still fail here. A picture is then refused, having no
  // size to compare with, while other files can still replace it byte for byte.
  const bool headerRead = ParseHeaderOf(original, originalHeader);
  const std::string sizeHint = "; give --new-size to change the picture's size";
  // A PNG or BMP given for an entry that is not CZ passes this branch by and is stored as it is.
  if (czEntry && LooksLikePicture(assignment.file)) {
    if (!headerRead) {
      error = what + ": the entry is a CZ picture whose header cannot be read";
      return false;
    }
    vesmar::CzPicture picture;
    if (!ReadInputPicture(assignment.file, picture, error)) return false;
    // Compared before the rest of the entry is read and before encoding. With an entry of 800 x
    // 600, a picture of 640 x 480 stops here unless --new-size is given.
    if (!newSize &&
        (picture.width != originalHeader.width || picture.height != originalHeader.height)) {
      error = what + ": the picture is " + SizeText(picture.width, picture.height) +
              ", the entry " + SizeText(originalHeader.width, originalHeader.height) + sizeHint;
      return false;
    }
    // Reads the entry again, now without a practical limit: `original` held the head alone, and
    // the encoder is given the complete entry to follow.
    if (!ReadEntry(archive, parts, assignment.entryIndex, 0xFFFFFFFF, original)) {
      error = what + ": the entry's bytes cannot be read";
      return false;
    }
    vesmar::CzEncodeOptions options;
    options.like = original;
    assignment.encoded = true;
    return EncodePicture(picture, options, what, "the entry " + assignment.name, assignment.bytes,
                         error);
  }
  if (!ReadWholeFile(assignment.file, kMaxReplacementBytes, assignment.bytes, error)) return false;
  vesmar::CzHeader header;
  // Sizes are compared when both sides have a readable CZ header. If either has none there is
  // nothing to compare, and the bytes go in unchecked.
  if (headerRead && !newSize && ParseHeaderOf(assignment.bytes, header) &&
      (header.width != originalHeader.width || header.height != originalHeader.height)) {
    error = what + ": the CZ picture is " + SizeText(header.width, header.height) + ", the entry " +
            SizeText(originalHeader.width, originalHeader.height) + sizeHint;
    return false;
  }
  return true;
}

std::string ProblemText(const vesmar::PakWriteProblem& problem,
                        const std::vector<Assignment>& assignments) {
  std::string text = vesmar::PakWriteFailureText(problem.failure);
  // Looks for the assignment that aimed at the failing entry, so the message shows the name the
  // user typed. An entry that was not being replaced is shown by number, counted from 1, and a
  // failure tied to no entry gets the bare text.
  for (const Assignment& assignment : assignments) {
    if (assignment.entryIndex == problem.entryIndex) return assignment.name + ": " + text;
  }
  if (problem.entryIndex != vesmar::kNoProblemEntry) {
    text = "entry " + std::to_string(problem.entryIndex + 1) + ": " + text;
  }
  return text;
}

}  // namespace

int RunReplace(const CommandLine& line) {
  if (line.positional.size() < 2) {
    PrintUsageError("replace takes an ARCHIVE and at least one NAME=FILE", "replace");
    return ExitUsage;
  }
  const std::string& archivePath = line.positional[0];
  // One slot for each argument after the archive; argument i fills slot i - 1.
  std::vector<Assignment> assignments(line.positional.size() - 1);
  for (std::size_t i = 1; i < line.positional.size(); ++i) {
    if (!ParseAssignment(line.positional[i], assignments[i - 1])) {
      PrintUsageError("'" + line.positional[i] + "' is not NAME=FILE", "replace");
      return ExitUsage;
    }
  }
  const bool inPlace = line.Has("in-place");
  SingleOutput output;
  if (inPlace) {
    if (line.Has("output") || line.Has("keep-old-files")) {
      PrintUsageError("--in-place writes over ARCHIVE: give neither -o nor -k with it", "replace");
      return ExitUsage;
    }
    output.path = archivePath;
    if (line.Has("overwrite")) output.mode = OverwriteMode::Force;
  } else {
    if (!SingleOutputFromLine(line, std::string(), output)) return ExitUsage;
    if (output.toStdout) {
      PrintUsageError("the new archive goes to a file, not to standard output", "replace");
      return ExitUsage;
    }
    // Caught here because the archive is still being read while the new one is written; replacing
    // it has to be asked for with --in-place.
    if (SameFile(output.path, archivePath)) {
      PrintUsageError(output.path + " is ARCHIVE itself; give --in-place to replace it", "replace");
      return ExitUsage;
    }
  }
  WatchForInterruption();
  std::string error;
  if (!CheckInputFile(archivePath, error) || !CheckSingleOutput(output)) {
    // `error` is filled by CheckInputFile alone. When it is empty the failure came from
    // CheckSingleOutput, which is not given this string.
    if (!error.empty()) PrintError(error);
    return ExitFailed;
  }
  // These outlive the block below because EndStreamedOutput needs them after the archive has been
  // closed.
  StreamedOutput streamed;
  bool wrote = false;
  std::string failure;
  std::uint32_t entryCount = 0;
  {
    // Closed before the new archive is moved into place: Windows cannot
    // rename over an open file.
    std::string reason;
    vesmar::ScopedFile archive(OpenForReading(archivePath, reason));
    vesmar::PakParts parts;
    vesmar::PakWriteProblem problem;
    if (!archive.IsOpen()) {
      PrintError(ShownPath(archivePath) + ": cannot be opened: " + reason);
      return ExitFailed;
    }
    if (!vesmar::ReadPakParts(archive.Get(), parts, problem)) {
      PrintError(ShownPath(archivePath) + ": " + vesmar::PakWriteFailureText(problem.failure));
      return ExitFailed;
    }
    entryCount = static_cast<std::uint32_t>(parts.entries.size());
    for (Assignment& assignment : assignments) {
      std::string stored;
      // StoredNameOf does not touch `problem`, so a name it cannot convert leaves the failure at
      // None; the message then says that the entry is unknown.
      if (!StoredNameOf(assignment.name, stored) ||
          !vesmar::FindEntryToReplace(parts, stored, assignment.entryIndex, problem)) {
        PrintError(ShownPath(archivePath) + ": " + assignment.name + ": " +
                   vesmar::PakWriteFailureText(problem.failure == vesmar::PakWriteFailure::None
                                                   ? vesmar::PakWriteFailure::UnknownEntry
                                                   : problem.failure));
        return ExitFailed;
      }
      // Replacements are prepared before any output is begun, so a bad picture or a missing file
      // ends the command with the target untouched.
      if (!PrepareReplacement(archive.Get(), parts, line.Has("new-size"), assignment, error)) {
        PrintError(error);
        return ExitFailed;
      }
      // Assignments after this one stay without bytes. The StopRequested checks below keep such a
      // half-filled list from reaching RebuildPak.
      if (StopRequested()) break;
    }
    std::vector<vesmar::PakReplacement> replacements;
    for (const Assignment& assignment : assignments) {
      replacements.push_back({assignment.entryIndex, assignment.bytes});
    }
    int status = ExitOk;
    // After a stop no output is begun, and `streamed` goes to EndStreamedOutput as it was
    // constructed, with `wrote` false.
    if (!StopRequested() && !BeginStreamedOutput(output, streamed, status)) return status;
    vesmar::PakRebuildSummary summary;
    // Asked once more, since a stop can arrive while the output is being opened.
    wrote = !StopRequested() &&
            vesmar::RebuildPak(archive.Get(), replacements, SinkOf(streamed), summary, problem);
    if (!wrote) failure = archivePath + ": " + ProblemText(problem, assignments);
  }
  std::size_t encoded = 0;
  for (const Assignment& assignment : assignments) encoded += assignment.encoded ? 1 : 0;
  // Reads like "new.pak: 2 of 40 entries replaced (1 encoded as CZ)"; an archive with a single
  // entry gives "1 of 1 entry replaced". The part in brackets is left out when nothing was
  // encoded.
  const std::string summary =
      PrintableName(output.path) + ": " + std::to_string(assignments.size()) + " of " +
      std::to_string(entryCount) + (entryCount == 1 ? " entry" : " entries") + " replaced" +
      (encoded != 0 ? " (" + std::to_string(encoded) + " encoded as CZ)" : std::string());
  return EndStreamedOutput(output, streamed, wrote, failure, summary, line.Has("quiet"));
}

}  // namespace vesmar_cli
