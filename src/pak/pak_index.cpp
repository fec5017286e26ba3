// Loading the archive index: header checks, the scan for the entry table, the
// table, the skipped extras and the name table. Everything up to the data area
// is read through one read-ahead window; the bytes consumed and the inputs
// refused are those of reading it piece by piece.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "pak/buffered_reader.h"
#include "pak/pak_index.h"
#include "platform/byte_reader.h"

namespace vesmar {
namespace {

// Large enough that a 100000-entry named index costs a few dozen reads.
constexpr std::uint32_t kIndexWindow = 64 * 1024;
constexpr std::uint32_t kEntryRecordSize = 8;
constexpr std::uint32_t kExtraRecordSize = 12;

bool ScanForEntryTable(BufferedReader& reader, const PakHeader& header) {
  const std::uint32_t marker = header.dataOffset / header.blockSize;
  while (reader.Position() < header.dataOffset) {
    std::uint8_t word[4];
    if (!reader.Read(word, 4)) return false;
    if (LoadU32Le(word) == marker) {
      reader.MoveTo(reader.Position() - 4);  // rest on the marker: it is entry 0's blockOffset
      return true;
    }
  }
  return true;
}

bool ReadString(BufferedReader& reader, std::uint32_t limit, char* buffer, std::uint32_t& length) {
  if (reader.ReadTerminated(buffer, limit, length)) return true;
  length = 0;
  return false;
}

bool ReadEntryTable(BufferedReader& reader, std::uint64_t fileSize, PakIndex& index) {
  const std::uint32_t count = index.header.entryCount;
  // The table must be in the file before it is worth allocating for.
  const std::uint64_t tableEnd = reader.Position() + std::uint64_t{count} * kEntryRecordSize;
  if (tableEnd > fileSize) return false;
  index.entries.resize(count);
  // A few hundred records per read: the same bytes as one read per record.
  constexpr std::uint32_t kChunk = 512;
  std::uint8_t records[kChunk * kEntryRecordSize];
  for (std::uint32_t first = 0; first < count; first += kChunk) {
    const std::uint32_t n = std::min(kChunk, count - first);
    if (!reader.Read(records, n * kEntryRecordSize)) return false;
    for (std::uint32_t k = 0; k < n; ++k) {
      index.entries[first + k].blockOffset = LoadU32Le(records + k * kEntryRecordSize);
      index.entries[first + k].size = LoadU32Le(records + k * kEntryRecordSize + 4);
    }
  }
  return true;
}

// The first zero byte in [p, stop), or stop. Names are short, so a call to
// memchr per name costs more than the search: eight bytes are tested at a
// time (the lowest byte flagged is always a real zero; bytes load in
// little-endian order on every target).
const char* FindZeroByte(const char* p, const char* stop) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  while (stop - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t zeros = (word - kOnes) & ~word & kHighs;
    if (zeros != 0) return p + (std::countr_zero(zeros) >> 3);
    p += 8;
  }
  while (p != stop && *p != 0) ++p;
  return p;
}

bool ReadNameTable(BufferedReader& reader, std::uint64_t fileSize, PakIndex& index) {
  char name[kPakNameLimit];
  std::uint32_t length = 0;
  if (index.header.leadStringFlag != 0 && !ReadString(reader, kPakNameLimit, name, length)) {
    return false;
  }
  const std::uint32_t count = index.header.entryCount;
  // Every name takes at least its terminator: refuse a file too short for that.
  if (reader.Position() + count > fileSize) return false;
  // Names are read straight into the blob. It is sized once for the most the
  // table can hold: no more than the file has left, no more than the index
  // has before the data area (a name reaching past it fails the load anyway),
  // and no more than `count` names of the longest length.
  const std::uint64_t position = reader.Position();
  if (position >= index.header.dataOffset) return false;
  const std::uint64_t room = std::min({fileSize - position, index.header.dataOffset - position,
                                       std::uint64_t{count} * kPakNameLimit});
  std::vector<char>& blob = index.nameBlob;
  blob.resize(static_cast<std::size_t>(room));
  index.nameOffsets.resize(count);
  index.nameLengths.resize(count);
  // The table is copied a window at a time and split at its terminators in
  // one pass. It fails where reading name by name would: a name without a
  // terminator within kPakNameLimit bytes, or the file ending first.
  std::uint32_t used = 0;       // bytes of the table copied into the blob
  std::uint32_t nameStart = 0;  // where the name being split begins
  std::uint32_t i = 0;
  std::uint32_t* const offsets = index.nameOffsets.data();
  std::uint16_t* const lengths = index.nameLengths.data();
  while (i < count) {
    std::uint32_t available = 0;
    const std::uint8_t* bytes = reader.Peek(available);
    if (bytes == nullptr) return false;
    const std::uint32_t take =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(available, blob.size() - used));
    if (take == 0) return false;  // the table would run past the room it can have
    std::memcpy(blob.data() + used, bytes, take);
    std::uint32_t at = used;
    const std::uint32_t end = used + take;
    const char* table = blob.data();
    while (at < end && i < count) {
      // A name's terminator must come within kPakNameLimit bytes of its start.
      const std::uint32_t limit = nameStart + kPakNameLimit;
      const std::uint32_t searchEnd = std::min(end, limit);
      const char* const stop = table + searchEnd;
      const char* p = FindZeroByte(table + at, stop);
      if (p == stop) {
        if (searchEnd == limit) return false;  // no terminator in time
        at = end;                              // the name goes on in the next window
        break;
      }
      at = static_cast<std::uint32_t>(p - table);
      offsets[i] = nameStart;
      lengths[i] = static_cast<std::uint16_t>(at + 1 - nameStart);
      ++i;
      nameStart = ++at;
    }
    reader.Skip(at - used);
    used = at;
  }
  blob.resize(used);
  return true;
}

bool LoadInto(FileHandle file, PakIndex& index) {
  std::uint64_t start = 0;
  std::uint64_t fileSize = 0;
  if (!TellFile(file, start) || !GetFileSize64(file, fileSize)) return false;
  BufferedReader reader(file, kIndexWindow, start);

  std::uint8_t raw[kPakHeaderSize];
  if (!reader.Read(raw, kPakHeaderSize)) return false;
  index.header = ParsePakHeader(raw);
  const PakHeader& header = index.header;
  if (header.dataOffset == 0 || header.entryCount == 0 || header.entryCount > kPakMaxEntries ||
      header.blockSize == 0) {
    return false;
  }

  if (!ScanForEntryTable(reader, header)) return false;
  if (reader.Position() == header.dataOffset) return false;  // no marker before the data area
  if (!ReadEntryTable(reader, fileSize, index)) return false;
  if ((header.archiveFlags & kPakHasExtras) != 0) {
    reader.Skip(std::uint64_t{header.entryCount} * kExtraRecordSize);
  }
  if ((header.archiveFlags & kPakHasNames) != 0 && !ReadNameTable(reader, fileSize, index)) {
    return false;
  }

  if (reader.Position() > header.dataOffset) return false;  // index runs into the data area
  reader.MoveTo(header.dataOffset);
  return reader.Sync();
}

}  // namespace

bool LoadPakIndex(FileHandle file, PakIndex& index) {
  index = PakIndex{};
  try {
    PakIndex loaded;
    if (!LoadInto(file, loaded)) return false;
    index = std::move(loaded);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool FindEntryTable(FileHandle file, const PakHeader& header) {
  if (header.blockSize == 0) return false;
  std::uint64_t start = 0;
  if (!TellFile(file, start)) return false;
  BufferedReader reader(file, kIndexWindow, start);
  const bool found = ScanForEntryTable(reader, header);
  // Leave the file where the scan stopped, found or not.
  return reader.Sync() && found;
}

bool ReadPakString(FileHandle file, std::uint32_t limit, char* buffer, std::uint32_t& length) {
  length = 0;
  std::uint64_t start = 0;
  if (!TellFile(file, start)) return false;
  BufferedReader reader(file, 256, start);
  const bool read = ReadString(reader, limit, buffer, length);
  if (!reader.Sync() || !read) {
    length = 0;
    return false;
  }
  return true;
}

}  // namespace vesmar
