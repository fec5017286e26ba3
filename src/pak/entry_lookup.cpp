// Finding an entry by name or number, and reading a whole entry. A lookup in
// an archive with names walks the table in order; whether each earlier
// entry's 15-byte head could be read is decided from the file size, and only
// the entry found has its head actually read.
#include <cstring>
#include <new>
#include <string_view>

#include "pak/entry_lookup.h"
#include "pak/entry_number.h"

namespace vesmar {
namespace {

// The text up to its last '.', or all of it.
std::string_view CutAtLastDot(std::string_view text) {
  const std::size_t dot = text.rfind('.');
  return dot == std::string_view::npos ? text : text.substr(0, dot);
}

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// Whether the stored name, cut at its last '.', equals `key`. The cheap tests
// come first: the cut must end exactly where the key does.
bool StoredNameMatches(std::string_view stored, std::string_view key) {
  if (stored.size() < key.size()) return false;
  if (stored.size() > key.size() && stored[key.size()] != '.') return false;
  // Names in one archive tend to share their start and differ at the end.
  if (!key.empty() && FoldAscii(stored[key.size() - 1]) != FoldAscii(key.back())) return false;
  if (!EqualFolded(stored.substr(0, key.size()), key)) return false;
  return CutAtLastDot(stored).size() == key.size();
}

}  // namespace

bool ReadAtOffset(FileHandle file, std::uint64_t offset, void* buffer, std::uint32_t count) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
  std::uint64_t reached = 0;
  return SeekFile(file, static_cast<std::int64_t>(offset), SeekOrigin::Begin, reached) &&
         ReadFileExact(file, buffer, count);
}

bool ReadEntryHead(FileHandle file, const PakIndex& index, std::uint32_t i,
                   std::uint8_t (&entryHead)[kEntryHeadSize]) {
  return ReadAtOffset(file, PakEntryOffset(index, i), entryHead, kEntryHeadSize);
}

bool FindEntry(FileHandle file, const char* name, const PakIndex& index,
               std::uint8_t (&entryHead)[kEntryHeadSize], std::uint32_t& entryIndex) {
  entryIndex = 0;
  const std::string_view key = CutAtLastDot(name == nullptr ? std::string_view() : name);
  const std::uint32_t count = static_cast<std::uint32_t>(index.entries.size());

  if (!PakHasNames(index)) {
    const std::int32_t number = ParseEntryNumberText(key.data(), key.size());
    if (number < 1 || static_cast<std::uint32_t>(number) > count) return false;
    entryIndex = static_cast<std::uint32_t>(number - 1);
    return true;
  }

  std::uint64_t fileSize = 0;
  if (!GetFileSize64(file, fileSize)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t offset = PakEntryOffset(index, i);
    // An unreadable head ends the lookup, even if a later entry would match.
    if (!RangeInFile(offset, kEntryHeadSize, fileSize)) return false;
    const std::string_view stored(PakEntryName(index, i), index.nameLengths[i] - 1u);
    if (!StoredNameMatches(stored, key)) continue;
    if (!ReadAtOffset(file, offset, entryHead, kEntryHeadSize)) return false;
    entryIndex = i;
    return true;
  }
  return false;
}

bool ReadEntry(FileHandle file, const PakIndex& index, const char* name,
               std::vector<std::uint8_t>& bytes, std::uint32_t& entryIndex) {
  bytes.clear();
  entryIndex = kNoEntry;
  std::uint8_t head[kEntryHeadSize];
  std::uint32_t found = 0;
  if (!FindEntry(file, name, index, head, found)) return false;
  const std::uint32_t size = index.entries[found].size;
  if (size == 0) return false;
  const std::uint64_t offset = PakEntryOffset(index, found);
  std::uint64_t fileSize = 0;
  // The claimed size must be in the file before it is worth allocating for.
  if (!GetFileSize64(file, fileSize) || !RangeInFile(offset, size, fileSize)) return false;
  try {
    std::vector<std::uint8_t> data(size);
    if (!ReadAtOffset(file, offset, data.data(), size)) return false;
    bytes = std::move(data);
  } catch (const std::bad_alloc&) {
    return false;
  }
  entryIndex = found;
  return true;
}

}  // namespace vesmar
