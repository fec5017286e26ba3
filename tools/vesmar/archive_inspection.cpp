// The host's own reading of an archive's index and heads, for information and
// diagnosis only. It opens the file with the host's wide-path open, so it sees
// the same file as the exports whatever the name.
#include "archive_inspection.h"

#include <algorithm>
#include <cstring>

#include "composite/compose_entry.h"
#include "composite/conversion_memory.h"
#include "composite/text_buffers.h"
#include "composite/title_profile.h"
#include "cz/cz_header.h"
#include "native_files.h"
#include "pak/entry_lookup.h"
#include "pak/name_table.h"
#include "pak/position_bits.h"
#include "picture_files.h"
#include "platform/byte_reader.h"
#include "platform/file.h"
#include "stored_names.h"

namespace vesmar_cli {

namespace {

// Reads an archive's index and the first bytes of each entry into an ArchiveInspection, then uses
// that snapshot to estimate the memory of requests and to explain failures. InspectArchive has to
// succeed before the other functions have anything to work on. The inspection keeps the path, not
// an open file, so EstimateRequests and DiagnoseFailure open the archive again. The diagnosis
// functions return an empty string when they find no cause to name. This table is indexed by
// ArchiveKind, so its order must follow that enumeration.
constexpr const char* kKindNames[] = {"", "charcg", "bgcg", "eventcg", "syscg"};

// At most what loading the index takes, as every request does: the entry
// table, the area the names are read into (bounded by the data offset, the
// file and the longest names), its padding and the reading window.
std::uint64_t IndexLoadBytes(const ArchiveInspection& inspection) {
  const vesmar::PakIndex& index = inspection.index;
  const std::uint64_t count = vesmar::PakEntryCount(index);
  std::uint64_t names = 0;
  if (vesmar::PakHasNames(index)) {
    // The smallest of the three bounds is enough, since each one limits the area by itself.
    // `count` is 64 bits wide, which keeps the product from wrapping.
    names = std::min({inspection.fileSize, std::uint64_t{index.header.dataOffset},
                      (count + 1) * vesmar::kPakNameLimit});
  }
  constexpr std::uint64_t kReadingWindow = 64 << 10;
  // An archive of 100 entries without names comes to 800 + 65536 bytes plus the padding.
  return count * 8 + names + vesmar::kNameTablePadding + kReadingWindow;
}

}  // namespace

bool InspectArchive(const std::string& path, ArchiveInspection& inspection, std::string& error) {
  // Reset first, so a reused object carries nothing over from an earlier archive. After a failure
  // the path, and perhaps the size, are already filled in.
  inspection = ArchiveInspection{};
  inspection.path = path;
  vesmar::ScopedFile file(OpenForReading(path));
  if (!file.IsOpen()) {
    error = "cannot be opened for reading";
    return false;
  }
  if (!vesmar::GetFileSize64(file.Get(), inspection.fileSize)) {
    error = "cannot be read";
    return false;
  }
  std::uint64_t ignored = 0;
  // LoadPakIndex is given no offset, so the file is put at its start beforehand.
  if (!vesmar::SeekFile(file.Get(), 0, vesmar::SeekOrigin::Begin, ignored) ||
      !vesmar::LoadPakIndex(file.Get(), inspection.index)) {
    error = inspection.fileSize < vesmar::kPakHeaderSize ? "too short to be an archive"
                                                         : "its index is damaged or cut short";
    return false;
  }
  const vesmar::PakIndex& index = inspection.index;
  inspection.heads.resize(vesmar::PakEntryCount(index));
  for (std::uint32_t i = 0; i < vesmar::PakEntryCount(index); ++i) {
    EntryHead& head = inspection.heads[i];
    head.offset = vesmar::PakEntryOffset(index, i);
    head.size = vesmar::PakEntryAt(index, i).size;
    head.pastEnd = !vesmar::RangeInFile(head.offset, head.size, inspection.fileSize);
    // The test keeps the unsigned subtraction from wrapping when an offset lies beyond the end. In
    // a 1000-byte file, an entry at 990 with size 50 has 10 bytes available, so at most 10 are
    // read.
    std::uint64_t available =
        head.offset < inspection.fileSize ? inspection.fileSize - head.offset : 0;
    auto want =
        static_cast<std::uint32_t>(std::min<std::uint64_t>({kHeadBytes, head.size, available}));
    // The length is set only after a successful read, so it never counts bytes that were not read.
    if (want > 0 && vesmar::ReadAtOffset(file.Get(), head.offset, head.bytes, want)) {
      head.length = want;
    }
  }
  // The first profile that recognises the archive wins, so their order matters. Finding none is
  // not an error: the inspection still succeeds, and DiagnoseFailure skips its composite checks
  // when the profile is negative.
  for (vesmar::TitleProfile profile = 0; profile < vesmar::kTitleProfileCount; ++profile) {
    vesmar::ArchiveKind kind = vesmar::KindNone;
    if (vesmar::DetectArchiveKind(file.Get(), path.c_str(), index, profile, kind)) {
      inspection.profile = profile;
      inspection.kind = kKindNames[kind];
      break;
    }
  }
  return true;
}

// Reads the header twice: the first, basic parse alone decides success, and the second adds the
// optional fields if it can.
bool SummarizeCz(const std::uint8_t* bytes, std::size_t length, CzSummary& summary) {
  summary = CzSummary{};
  vesmar::CzHeader header;
  std::size_t position = 0;
  if (!vesmar::ParseCzHeader(bytes, length, position, header)) return false;
  // The extension and tail only when present in full; the palette is not needed.
  vesmar::CzHeader full;
  vesmar::CzPalette palette;
  position = 0;
  std::vector<std::uint8_t> padded(bytes, bytes + length);
  // The bytes passed in may stop before the end of an 8-bit picture's palette. Zeros make up the
  // length in a private copy, and the palette read from them is thrown away.
  if (header.bitsPerPixel == 8) padded.resize(length + vesmar::kCzPaletteSize, 0);
  if (vesmar::ReadCzHeader(padded.data(), padded.size(), position, full, palette)) header = full;
  summary.format = vesmar::CzFormatOf(header.magic);
  summary.width = header.width;
  summary.height = header.height;
  summary.bitsPerPixel = header.bitsPerPixel;
  summary.headerLength = header.headerLength;
  summary.hasExtension = header.hasExtension;
  summary.offsetX = header.offsetX;
  summary.offsetY = header.offsetY;
  summary.cropWidth = header.cropWidth;
  summary.cropHeight = header.cropHeight;
  summary.boundsWidth = header.boundsWidth;
  summary.boundsHeight = header.boundsHeight;
  return true;
}

// Sorts requests into three cases: a stored entry, a virtual one (negative entry, identified by
// its position) and an entry number beyond the index, which gets `unknown`. With 10 entries, 3 is
// stored, -1 is virtual and 12 is unknown.
void EstimateRequests(const ArchiveInspection& inspection, std::uint64_t unknown,
                      std::vector<RequestEstimate>& requests) {
  const vesmar::PakIndex& index = inspection.index;
  const std::uint64_t indexBytes = IndexLoadBytes(inspection);
  vesmar::ScopedFile file(OpenForReading(inspection.path));
  // The names the rules read, walked once rather than once per entry.
  std::vector<std::string> names;
  // Without names the list stays empty, which the loop below takes as the sign to use entry
  // numbers instead.
  if (vesmar::PakHasNames(index)) {
    names.reserve(vesmar::PakEntryCount(index));
    vesmar::NameWalk walk(vesmar::PakNameTable(index));
    for (std::uint32_t i = 0; i < vesmar::PakEntryCount(index); ++i) {
      names.emplace_back(walk.Next());
    }
  }
  for (RequestEstimate& request : requests) {
    const bool stored =
        request.entry >= 0 && static_cast<std::size_t>(request.entry) < inspection.heads.size();
    if (stored && !request.picture) {
      // Raw requests, unwrapped audio included, never exceed the stored size.
      request.bytes = indexBytes + inspection.heads[static_cast<std::size_t>(request.entry)].size;
      continue;
    }
    // Comes after the raw case on purpose: raw estimates need no file, so they still work when the
    // archive cannot be opened again.
    if (!file.IsOpen() || (!stored && request.entry >= 0)) {
      request.bytes = unknown;
      continue;
    }
    // Fresh for each request, so one picture's peak does not leak into the next estimate.
    vesmar::ConversionMemory memory;
    if (stored) {
      const auto entry = static_cast<std::uint32_t>(request.entry);
      vesmar::StoredPicture picture;
      if (vesmar::ReadStoredPicture(file.Get(), index, entry, picture)) {
        // The rules see entry numbers counted from 1, so entry 0 goes by the name "1".
        const std::string name = names.empty() ? std::to_string(entry + 1) : names[entry];
        vesmar::ComposeEntryMemory(inspection.path.c_str(), file.Get(), index, picture,
                                   name.c_str(), request.position, memory);
      }
    } else {
      vesmar::VirtualEntryMemory(inspection.path.c_str(), file.Get(), index, request.position,
                                 memory);
    }
    // GetFile's index, entries, bitmaps and buffers; then the block alone in
    // the host, with the PNG encoder's buffers beside it.
    const vesmar::DecodedBitmap& finished = memory.finished;
    std::uint64_t delivered = 0;
    // A zero image size means no finished bitmap; `delivered` then stays 0 and the conversion peak
    // decides.
    if (finished.imageSize != 0) {
      delivered = std::uint64_t{finished.imageSize} + vesmar::kDibPixelOffset;
      if (request.png) {
        delivered +=
            PngEncodingBytes(static_cast<std::uint32_t>(finished.width),
                             static_cast<std::uint32_t>(finished.height), finished.bitsPerPixel);
      }
    }
    // The larger, not the sum, because the two moments do not overlap. With 70,000 for the index,
    // a peak of 5,000,000 and 6,000,000 delivered, the result is 6,000,000.
    request.bytes = std::max(indexBytes + memory.peak, delivered);
  }
}

// Runs from the plainest cause to the one that needs the file, and the first match is returned.
// `index` counts from 0. `converted` enables the CZ checks, and `placed` the search for the
// composite's base picture.
std::string DiagnoseFailure(const ArchiveInspection& inspection, std::size_t index, bool converted,
                            bool placed) {
  if (index >= inspection.heads.size()) return std::string();
  const EntryHead& head = inspection.heads[index];
  // Tested before the range, so an empty entry is called empty even if its offset lies past the
  // end.
  if (head.size == 0) return "the entry is empty";
  if (head.pastEnd) return "entry runs past the end of the file (the archive is cut short)";
  if (!converted) return std::string();
  CzSummary cz;
  if (!SummarizeCz(head.bytes, head.length, cz)) return "its CZ header is not valid";
  if (cz.format == 2) return "CZ2 pictures are not decoded";
  if (!placed || inspection.profile < 0) return std::string();
  // The composite's base, as the title's rules name it for the stored name
  // (or the plain entry number in an archive without names).
  const auto entry = static_cast<std::uint32_t>(index);
  const std::string name = vesmar::PakHasNames(inspection.index)
                               ? std::string(vesmar::PakEntryName(inspection.index, entry))
                               : std::to_string(index + 1);
  vesmar::ScopedFile file(OpenForReading(inspection.path));
  char nameBuffer[vesmar::kNameBufferSize];
  if (!file.IsOpen() || !vesmar::FillNameBuffer(name.c_str(), nameBuffer)) return std::string();
  const std::string pathText = vesmar::RulePathText(inspection.path.c_str());
  // Holds pointers to the local path text, name buffer and file, so these must stay alive until
  // the rule has been found.
  const vesmar::RuleInputs inputs{file.Get(),
                                  &inspection.index,
                                  head.bytes,
                                  head.length,
                                  pathText.c_str(),
                                  nameBuffer,
                                  static_cast<std::uint32_t>(index) | vesmar::kPlacedBit};
  vesmar::CompositionRule rule;
  // A rule without a base name has no base picture to look for, so there is nothing more to
  // report.
  if (!vesmar::FindCompositionRule(inputs, rule) || rule.baseName == nullptr) return std::string();
  std::uint8_t entryHead[vesmar::kEntryHeadSize];
  std::uint32_t found = 0;
  if (!vesmar::FindEntry(file.Get(), rule.baseName, inspection.index, entryHead, found)) {
    return std::string("base picture `") + rule.baseName + "` is missing from the archive";
  }
  if (found < inspection.heads.size() && inspection.heads[found].pastEnd) {
    return std::string("base picture `") + rule.baseName + "` runs past the end of the file";
  }
  return std::string();
}

std::string DiagnoseListing(const ArchiveInspection& inspection) {
  for (std::size_t i = 0; i < inspection.heads.size(); ++i) {
    const EntryHead& head = inspection.heads[i];
    // A short head alone may come from a failed read, so the index must confirm the cause. An
    // entry of size 100 with 10 bytes left in the file is reported as cut short, and a complete
    // one of size 9 as too short.
    if (head.length < 15 && (head.pastEnd || head.size < 15)) {
      std::string which = "entry " + std::to_string(i + 1);
      if (vesmar::PakHasNames(inspection.index)) {
        which +=
            " (" +
            DecodedName(vesmar::PakEntryName(inspection.index, static_cast<std::uint32_t>(i))) +
            ")";
      }
      if (head.pastEnd) return which + " runs past the end of the file (the archive is cut short)";
      return which + " is shorter than the 15 bytes every entry begins with";
    }
  }
  return std::string();
}

}  // namespace vesmar_cli
