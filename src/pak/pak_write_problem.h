// Why rebuilding, unpacking or packing an archive failed: one reason with a
// fixed text, and where it applies (an entry, a byte of the manifest), so a
// command can say more than "failed". Nothing is written when a check fails.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

namespace vesmar {

enum class PakWriteFailure : std::uint8_t {
  None,
  ArchiveUnreadable,     // the archive's index does not load, or a part of it is missing
  ArchiveReadFailed,     // reading the archive failed part way
  EntryOutsideArchive,   // an entry's bytes run past the end of the archive
  UnknownEntry,          // no entry has that name or number
  AmbiguousEntry,        // several entries answer to that name
  EntryIndexOutOfRange,  // a replacement names an entry the archive does not have
  DuplicateReplacement,  // one entry replaced twice
  EmptyReplacement,      // entries of 0 bytes cannot be read back
  TooLarge,              // the result (or one entry) would pass 4 GiB
  EntryInsideIndex,      // an entry's bytes lie in the index, which changes
  SharedFirstEntry,      // entry 1 must open the data area but shares bytes before it
  StretchMisaligned,     // the bytes before the table are not whole 4-byte words
  MarkerInStretch,       // a reader would take a word before the table for its start
  IndexPastDataArea,     // the index would end after the data area begins
  LayoutUnsupported,     // the original's layout cannot be kept with this change
  ManifestSyntax,        // not well-formed JSON
  ManifestNotOurs,       // not a vesmar archive manifest
  ManifestVersion,       // written by a newer vesmar
  ManifestField,         // a member is missing, repeated, of the wrong kind or out of range
  ManifestLayout,        // the recorded layout contradicts itself
  UnsafeFileName,        // a file name that could leave its folder or is not portable
  EntryFileUnreadable,   // an entry's file cannot be opened or read
  OutputFailed,          // the output refused bytes
  OutOfMemory,
};

inline constexpr std::uint32_t kNoProblemEntry = 0xFFFFFFFF;

struct PakWriteProblem {
  PakWriteFailure failure = PakWriteFailure::None;
  std::uint32_t entryIndex = kNoProblemEntry;  // 0-based, when one entry is concerned
  std::uint64_t at = 0;                        // byte offset in the manifest, for its failures
};

// A short fixed sentence for each reason ("the archive's index could not be read").
const char* PakWriteFailureText(PakWriteFailure failure);

// Records a failure and returns false, for `return Fail(...)`.
inline bool Fail(PakWriteProblem& problem, PakWriteFailure failure,
                 std::uint32_t entryIndex = kNoProblemEntry, std::uint64_t at = 0) {
  problem = {failure, entryIndex, at};
  return false;
}

// The writers' one way with running out of memory: `build` fills a fresh T,
// which reaches `out` only on success, so `out` is empty after any failure
// and std::bad_alloc is a failure like the others.
template <typename T, typename Build>
bool BuildOrFail(T& out, PakWriteProblem& problem, Build build) {
  out = T{};
  T made;
  try {
    if (!build(made)) return false;
  } catch (const std::bad_alloc&) {
    return Fail(problem, PakWriteFailure::OutOfMemory);
  }
  out = std::move(made);
  return true;
}

}  // namespace vesmar
