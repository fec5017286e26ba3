// Writing one output file so that a final name never holds a partial file:
// the bytes go to a new hidden file in the same folder, created exclusively
// under a random name (never through a link planted there), which is renamed
// to the final name only when everything was written and closed. On failure,
// or when the run is interrupted, nothing is left under either name; what an
// earlier run could not remove (it was killed) the next run into the folder
// removes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "output/overwrite_mode.h"
#include "system/native_files.h"

namespace vesmar_cli {

enum class WriteOutcome {
  Written,
  Kept,     // -k kept the existing file
  Failed,   // `error` says why
  Stopped,  // the run was interrupted before or while writing; nothing written
};

// Whether `path` may be written under `mode`, before any work is done for it:
// Written when it may, Kept when -k keeps what is there, Failed with `error`.
WriteOutcome CheckOutputPath(const std::string& path, OverwriteMode mode, std::string& error);

// Writes `bytes` to `path` (its folder must exist). `error` names the path and
// the system's reason on failure.
WriteOutcome WriteOutputFile(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                             OverwriteMode mode, std::string& error);

// A file written in pieces, for outputs too large to hold at once (a rebuilt
// archive, the files of an unpacked one), under the same rules: Begin makes
// the temporary, Continue appends, Finish moves it into place. A Stopped or
// Failed step has already removed the temporary; so does the destructor of
// one never finished.
struct OutputInProgress {
  NewFile file;
  std::string path;  // the final name
  OverwriteMode mode = OverwriteMode::Replace;
  bool open = false;

  OutputInProgress() = default;
  OutputInProgress(const OutputInProgress&) = delete;
  OutputInProgress& operator=(const OutputInProgress&) = delete;
  ~OutputInProgress();
};

WriteOutcome BeginOutput(const std::string& path, OverwriteMode mode, OutputInProgress& output,
                         std::string& error);
WriteOutcome ContinueOutput(OutputInProgress& output, const std::uint8_t* bytes, std::size_t size,
                            std::string& error);
WriteOutcome FinishOutput(OutputInProgress& output, std::string& error);
// Removes the temporary of an output that will not be finished.
void AbandonOutput(OutputInProgress& output);

// The hidden temporary's name for `finalName`: ".NAME.XXXXXXXXXXXX.vesmar-part"
// with NAME cut (at a character boundary) so the whole stays within 255 bytes.
std::string TemporaryNameFor(const std::string& finalName, std::uint64_t random);

// Whether `name` has the shape TemporaryNameFor gives.
bool IsTemporaryName(const std::string& name);

// Removes the temporaries that earlier runs left in `folder` (they were
// killed, or the system went down), leaving any that a live run still writes.
void RemoveStaleTemporaries(const std::string& folder);

// Creates the output folder (and its parents) when missing.
bool EnsureDirectory(const std::string& directory, std::string& error);

// Whether these bytes may go to standard output: not when it is a terminal
// and they hold a zero byte in their first 8 KiB (binary, as curl judges it),
// unless `force`; `error` then says how to get them.
bool MayGoToStdout(const std::uint8_t* bytes, std::size_t size, bool force, std::string& error);

// Writes to standard output, switched to binary first; `error` on failure.
bool WriteToStdout(const std::uint8_t* bytes, std::size_t size, std::string& error);

}  // namespace vesmar_cli
