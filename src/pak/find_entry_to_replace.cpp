// Resolving a name given for replacement. Stricter than the plug-in's lookup,
// which takes the first match: a replacement that could mean two entries is
// refused instead of changing the wrong one.
#include <cstring>

#include "pak/entry_number.h"
#include "pak/rebuild_pak.h"
#include "platform/name_case.h"

namespace vesmar {
namespace {

// Resolves a requested name to one entry index, or fails with entryIndex left at kNoProblemEntry.
// Without stored names, the request's stem is parsed as a 1-based number. With them, one pass over
// the whole name table counts exact and looser matches separately, and the decision waits until
// both counts are complete.
std::string_view StemOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

}  // namespace

bool FindEntryToReplace(const PakParts& parts, std::string_view name, std::uint32_t& entryIndex,
                        PakWriteProblem& problem) {
  entryIndex = kNoProblemEntry;
  const std::uint32_t count = static_cast<std::uint32_t>(parts.entries.size());
  if ((PakPartsHeader(parts).archiveFlags & kPakHasNames) == 0) {
    // The extension is dropped before parsing, so "12.ogg" means number 12, index 11.
    const std::string_view key = StemOf(name);
    const std::int32_t number = ParseEntryNumberText(key.data(), key.size());
    if (key.empty() || number < 1 || static_cast<std::uint32_t>(number) > count) {
      return Fail(problem, PakWriteFailure::UnknownEntry);
    }
    entryIndex = static_cast<std::uint32_t>(number - 1);
    return true;
  }
  std::uint32_t exact = kNoProblemEntry, exactCount = 0;
  std::uint32_t folded = kNoProblemEntry, foldedCount = 0;
  const std::string_view key = StemOf(name);
  const char* at = reinterpret_cast<const char*>(parts.names.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string_view stored(at);
    at += stored.size() + 1;
    // An exact match compares the full name, extension and case included, and is not counted as a
    // folded one too.
    if (stored == name) {
      if (exactCount++ == 0) exact = i;
    } else if (EqualNamesFolded(StemOf(stored), key)) {
      if (foldedCount++ == 0) folded = i;
    }
  }
  // A single exact match wins over any number of folded ones. With "a.ogg" and "A.wav" stored,
  // "a.ogg" picks the first, while "a.bin" matches both stems and is ambiguous.
  if (exactCount > 1 || (exactCount == 0 && foldedCount > 1)) {
    return Fail(problem, PakWriteFailure::AmbiguousEntry);
  }
  if (exactCount == 0 && foldedCount == 0) return Fail(problem, PakWriteFailure::UnknownEntry);
  entryIndex = exactCount == 1 ? exact : folded;
  return true;
}

}  // namespace vesmar
