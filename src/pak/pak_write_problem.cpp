// The fixed texts of the archive writer's failure reasons.
#include "pak/pak_write_problem.h"

namespace vesmar {

// Each text is a string literal, so the pointer stays valid for the whole run and the caller frees
// nothing. The entry index and manifest offset are not in it; a caller that wants them takes them
// from PakWriteProblem.
const char* PakWriteFailureText(PakWriteFailure failure) {
  switch (failure) {
    case PakWriteFailure::None:
      return "no problem";
    // ReadInto also reports this when the index loads but the extra records, which the loader
    // skips, cannot be read.
    case PakWriteFailure::ArchiveUnreadable:
      return "the archive's index could not be read";
    case PakWriteFailure::ArchiveReadFailed:
      return "reading the archive failed";
    case PakWriteFailure::EntryOutsideArchive:
      return "an entry's bytes run past the end of the archive";
    case PakWriteFailure::UnknownEntry:
      return "the archive has no entry of that name";
    case PakWriteFailure::AmbiguousEntry:
      return "several entries answer to that name; give the stored name in full";
    case PakWriteFailure::EntryIndexOutOfRange:
      return "the archive has no entry of that number";
    case PakWriteFailure::DuplicateReplacement:
      return "the same entry is replaced twice";
    case PakWriteFailure::EmptyReplacement:
      return "an empty file cannot replace an entry: entries of 0 bytes cannot be read";
    case PakWriteFailure::TooLarge:
      return "the archive would grow past 4 GiB";
    case PakWriteFailure::EntryInsideIndex:
      return "an entry's bytes lie inside the archive's index, which would change";
    case PakWriteFailure::SharedFirstEntry:
      return "the first entry shares bytes with an entry before it and cannot be moved";
    // The loader's scan steps in 4-byte words from byte 36, so a 6-byte stretch would put the
    // table at 42, between the words tested at 40 and 44.
    case PakWriteFailure::StretchMisaligned:
      return "the bytes before the entry table are not whole 4-byte words";
    // The scan stops at the first word equal to dataOffset / blockSize: with 4096 and 2048, a
    // stretch word of 2 ends it early. A new dataOffset can change that marker.
    case PakWriteFailure::MarkerInStretch:
      return "a word before the entry table would be taken for its start";
    case PakWriteFailure::IndexPastDataArea:
      return "the index would end after the data area begins";
    case PakWriteFailure::LayoutUnsupported:
      return "the archive's layout cannot be kept with this change";
    case PakWriteFailure::ManifestSyntax:
      return "the manifest is not well-formed JSON";
    case PakWriteFailure::ManifestNotOurs:
      return "the file is not a vesmar archive manifest";
    case PakWriteFailure::ManifestVersion:
      return "the manifest was written by a newer vesmar";
    case PakWriteFailure::ManifestField:
      return "a manifest member is missing, repeated, of the wrong kind or out of range";
    case PakWriteFailure::ManifestLayout:
      return "the layout the manifest records contradicts itself";
    case PakWriteFailure::UnsafeFileName:
      return "an entry's file name is not a plain, portable file name";
    case PakWriteFailure::EntryFileUnreadable:
      return "an entry's file could not be read";
    case PakWriteFailure::OutputFailed:
      return "writing the output failed";
    case PakWriteFailure::OutOfMemory:
      return "not enough memory";
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // when a new reason has no text.
  return "unknown problem";
}

}  // namespace vesmar
