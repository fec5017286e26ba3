// Loading the archive index: header checks, the scan for the entry table,
// then the table and the name table read into one buffer, each piece looked
// at as it arrives (heads in the file, names ending in time). The inputs
// refused are those of reading the index field by field.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "pak/buffered_reader.h"
#include "pak/head_run.h"
#include "pak/name_search.h"
#include "pak/name_table.h"
#include "pak/pak_index.h"
#include "platform/byte_reader.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

// The header and the words before the table; the table usually follows the
// header directly. The table and the names are then read whole.
constexpr std::uint32_t kScanWindow = 4096;
// Pieces of the table and the names read at a time: each is looked at while
// it is still in the cache.
constexpr std::size_t kReadPiece = 128 * 1024;
constexpr std::uint32_t kEntryRecordSize = 8;
constexpr std::uint32_t kExtraRecordSize = 12;

bool ScanForEntryTable(BufferedReader& reader, const PakHeader& header) {
  const std::uint32_t marker = header.dataOffset / header.blockSize;
  while (reader.Position() < header.dataOffset) {
    std::uint8_t word[4];
    if (!reader.Read(word, 4)) return FailWith(FailureReason::NoEntryTable);  // the file ended
    if (LoadU32Le(word) == marker) {
      reader.MoveTo(reader.Position() - 4);  // rest on the marker: it is entry 0's blockOffset
      return true;
    }
  }
  return true;
}

bool Seek(FileHandle file, std::uint64_t offset) {
  std::uint64_t reached = 0;
  return SeekFile(file, static_cast<std::int64_t>(offset), SeekOrigin::Begin, reached);
}

// Reads `size` bytes in pieces small enough to stay in the cache while
// `digest`(first, end) looks at each piece just read.
template <typename Digest>
bool ReadInPieces(FileHandle file, std::uint8_t* to, std::size_t size, Digest digest) {
  for (std::size_t got = 0; got < size;) {
    const std::size_t piece = std::min(kReadPiece, size - got);
    if (!ReadFileExact(file, to + got, static_cast<std::uint32_t>(piece))) {
      return FailWith(FailureReason::CannotRead);
    }
    got += piece;
    if (!digest(got)) return false;
  }
  return true;
}

// How many entries, from the first, have their 15-byte heads in the file.
struct HeadCheck {
  std::uint64_t lastStart;  // the furthest a head may start
  std::uint32_t blockSize;
  std::uint32_t readable = 0;
  bool stopped = false;

  void Take(const std::uint8_t* table, std::size_t end) {
    if (stopped) return;
    const auto records = static_cast<std::uint32_t>(end / kEntryRecordSize);
    readable += ReadableHeadRun(table + std::size_t{readable} * kEntryRecordSize,
                                records - readable, lastStart, blockSize);
    stopped = readable < records;
  }
};

// A key to find among the names while they are measured, and what was found.
struct KeySearch {
  std::string_view key;
  std::uint32_t match = 0;
};

// The lead string (when there is one) and the entry names in `area`, counted
// piece by piece as they arrive and checked name by name at the end: every
// name must end within kPakNameLimit bytes of its start. With a key to find,
// the names are measured in the pass that searches them, piece by piece.
bool ReadNames(FileHandle file, PakIndex& index, char* area, std::size_t size, KeySearch* search) {
  const std::uint32_t count = index.header.entryCount;
  const bool hasLead = index.header.leadStringFlag != 0;
  bool leadKnown = !hasLead;
  std::size_t lead = 0;
  NameCount progress;
  NameSearchProgress searched;
  const bool read =
      ReadInPieces(file, reinterpret_cast<std::uint8_t*>(area), size, [&](std::size_t got) {
        if (!leadKnown && (got >= kPakNameLimit || got == size)) {
          if (!MeasureNameTable(area, got, 1, kPakNameLimit, lead)) {
            return false;
          }
          leadKnown = true;
        }
        if (leadKnown && search == nullptr) {
          CountNameBlocks(area + lead, got - lead, count, kPakNameLimit, progress);
        } else if (leadKnown) {
          SearchArrivedNames(area + lead, got - lead, count, kPakNameLimit, search->key, searched);
        }
        return true;
      });
  std::size_t names = 0;
  if (!read) return false;
  if (search != nullptr) {
    if (!FinishNameSearch(area + lead, size - lead, count, kPakNameLimit, search->key, searched,
                          names, search->match)) {
      return false;
    }
  } else if (!FinishNameMeasure(area + lead, size - lead, count, kPakNameLimit, progress, names)) {
    return false;
  }
  index.namesAt += lead;
  index.namesLength = names;
  return true;
}

bool LoadInto(FileHandle file, PakIndex& index, KeySearch* search) {
  std::uint64_t start = 0;
  std::uint64_t fileSize = 0;
  if (!TellFile(file, start) || !GetFileSize64(file, fileSize)) {
    return FailWith(FailureReason::CannotRead);
  }
  BufferedReader reader(file, kScanWindow, start);

  std::uint8_t raw[kPakHeaderSize];
  if (!reader.Read(raw, kPakHeaderSize)) {
    return FailWith(fileSize < start + kPakHeaderSize ? FailureReason::ArchiveTooShort
                                                      : FailureReason::CannotRead);
  }
  index.header = ParsePakHeader(raw);
  const PakHeader& header = index.header;
  if (header.dataOffset == 0 || header.entryCount == 0 || header.entryCount > kPakMaxEntries ||
      header.blockSize == 0) {
    return FailWith(FailureReason::BadArchiveHeader);
  }
  if (!ScanForEntryTable(reader, header)) return false;
  // A scan that reached the data area found no table before it; one that
  // stopped past it leaves an index that could only end past it.
  if (reader.Position() >= header.dataOffset) return FailWith(FailureReason::NoEntryTable);

  const std::uint32_t count = header.entryCount;
  const std::uint64_t tableAt = reader.Position();
  const std::uint64_t tableSize = std::uint64_t{count} * kEntryRecordSize;
  // The table must be in the file before it is worth allocating for.
  if (tableAt + tableSize > fileSize) return FailWith(FailureReason::IndexPastEnd);
  std::uint64_t indexEnd = tableAt + tableSize;
  if ((header.archiveFlags & kPakHasExtras) != 0) {
    indexEnd += std::uint64_t{count} * kExtraRecordSize;  // skipped: they need not be in the file
  }
  const bool hasNames = (header.archiveFlags & kPakHasNames) != 0;
  // The names can take no more than the file has left, than the index has
  // before the data area (a name past it fails the load anyway), and than
  // `count` names and a lead string of the longest length.
  std::uint64_t namesArea = 0;
  if (hasNames) {
    const std::uint64_t most = indexEnd + std::uint64_t{count + 1} * kPakNameLimit;
    const std::uint64_t areaEnd = std::min({fileSize, std::uint64_t{header.dataOffset}, most});
    if (areaEnd <= indexEnd) {
      return FailWith(header.dataOffset <= indexEnd ? FailureReason::IndexIntoData
                                                    : FailureReason::IndexPastEnd);
    }
    namesArea = areaEnd - indexEnd;
  } else if (indexEnd > header.dataOffset) {
    return FailWith(FailureReason::IndexIntoData);
  }

  const std::size_t regionSize = static_cast<std::size_t>(tableSize + namesArea);
  index.region = std::make_unique_for_overwrite<std::uint8_t[]>(regionSize + kNameTablePadding);
  std::uint8_t* const region = index.region.get();
  std::memset(region + regionSize, kNameTablePad, kNameTablePadding);
  // Entries whose heads lie in the file are counted while the table is read.
  HeadCheck heads{fileSize < kEntryHeadSize ? 0 : fileSize - kEntryHeadSize, header.blockSize};
  heads.stopped = fileSize < kEntryHeadSize;
  if (!Seek(file, tableAt)) return FailWith(FailureReason::CannotRead);
  if (!ReadInPieces(file, region, static_cast<std::size_t>(tableSize), [&](std::size_t got) {
        heads.Take(region, got);
        return true;
      })) {
    return false;
  }
  index.readableHeads = heads.readable;
  index.tableAt = tableAt;
  if (hasNames) {
    index.namesAt = static_cast<std::size_t>(tableSize);
    if (!Seek(file, indexEnd)) return FailWith(FailureReason::CannotRead);
    if (!ReadNames(file, index, reinterpret_cast<char*>(region + tableSize),
                   static_cast<std::size_t>(namesArea), search)) {
      return false;
    }
  }
  return Seek(file, header.dataOffset) || FailWith(FailureReason::CannotRead);
}

}  // namespace

bool LoadPakIndex(FileHandle file, PakIndex& index) {
  index = PakIndex{};
  PakIndex loaded;
  if (!LoadInto(file, loaded, nullptr)) return false;
  index = std::move(loaded);
  return true;
}

bool LoadPakIndexFinding(FileHandle file, std::string_view key, PakIndex& index,
                         std::uint32_t& keyMatch) {
  index = PakIndex{};
  keyMatch = 0;
  PakIndex loaded;
  KeySearch search{key};
  if (!LoadInto(file, loaded, &search)) return false;
  keyMatch = PakHasNames(loaded) ? search.match : loaded.header.entryCount;
  index = std::move(loaded);
  return true;
}

const char* PakEntryName(const PakIndex& index, std::uint32_t i) {
  NameWalk walk(PakNameTable(index));
  for (std::uint32_t k = 0; k < i; ++k) walk.Next();
  return walk.Next().data();
}

}  // namespace vesmar
