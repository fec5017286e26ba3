// The host's own reading of an archive's index and heads, for information
// only. It opens the file with the host's wide-path open, so it sees the same
// file as the exports whatever the name.
#include "host/archive_inspection.h"

#include <algorithm>
#include <cstring>

#include "composite/compose_entry.h"
#include "composite/conversion_memory.h"
#include "composite/text_buffers.h"
#include "composite/title_profile.h"
#include "cz/cz_header.h"
#include "host/stored_names.h"
#include "output/picture_files.h"
#include "pak/entry_lookup.h"
#include "pak/name_table.h"
#include "pak/position_bits.h"
#include "platform/byte_reader.h"
#include "platform/failure_reason.h"
#include "platform/file.h"
#include "system/native_files.h"

namespace vesmar_cli {

namespace {

constexpr const char* kKindNames[] = {"", "charcg", "bgcg", "eventcg", "syscg"};

// At most what loading the index takes, as every request does: the entry
// table, the area the names are read into (bounded by the data offset, the
// file and the longest names), its padding and the reading window.
std::uint64_t IndexLoadBytes(const ArchiveInspection& inspection) {
  const vesmar::PakIndex& index = inspection.index;
  const std::uint64_t count = vesmar::PakEntryCount(index);
  std::uint64_t names = 0;
  if (vesmar::PakHasNames(index)) {
    names = std::min({inspection.fileSize, std::uint64_t{index.header.dataOffset},
                      (count + 1) * vesmar::kPakNameLimit});
  }
  constexpr std::uint64_t kReadingWindow = 64 << 10;
  return count * 8 + names + vesmar::kNameTablePadding + kReadingWindow;
}

}  // namespace

bool InspectArchive(const std::string& path, ArchiveInspection& inspection) {
  inspection = ArchiveInspection{};
  inspection.path = path;
  vesmar::ScopedFile file(OpenForReading(path));
  if (!file.IsOpen() || !vesmar::GetFileSize64(file.Get(), inspection.fileSize)) return false;
  std::uint64_t ignored = 0;
  if (!vesmar::SeekFile(file.Get(), 0, vesmar::SeekOrigin::Begin, ignored) ||
      !vesmar::LoadPakIndex(file.Get(), inspection.index)) {
    return false;
  }
  const vesmar::PakIndex& index = inspection.index;
  inspection.heads.resize(vesmar::PakEntryCount(index));
  for (std::uint32_t i = 0; i < vesmar::PakEntryCount(index); ++i) {
    EntryHead& head = inspection.heads[i];
    head.offset = vesmar::PakEntryOffset(index, i);
    head.size = vesmar::PakEntryAt(index, i).size;
    head.pastEnd = !vesmar::RangeInFile(head.offset, head.size, inspection.fileSize);
    std::uint64_t available =
        head.offset < inspection.fileSize ? inspection.fileSize - head.offset : 0;
    auto want =
        static_cast<std::uint32_t>(std::min<std::uint64_t>({kHeadBytes, head.size, available}));
    if (want > 0 && vesmar::ReadAtOffset(file.Get(), head.offset, head.bytes, want)) {
      head.length = want;
    }
  }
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

bool SummarizeCz(const std::uint8_t* bytes, std::size_t length, CzSummary& summary) {
  summary = CzSummary{};
  vesmar::CzHeader header;
  std::size_t position = 0;
  vesmar::ClearFailure();
  if (!vesmar::ParseCzHeader(bytes, length, position, header)) return false;
  // The extension and tail only when present in full; the palette is not needed.
  vesmar::CzHeader full;
  vesmar::CzPalette palette;
  position = 0;
  std::vector<std::uint8_t> padded(bytes, bytes + length);
  if (header.bitsPerPixel == 8) padded.resize(length + vesmar::kCzPaletteSize, 0);
  {
    vesmar::FailureTrial partial;  // a header without all of its extension is summarized still
    if (vesmar::ReadCzHeader(padded.data(), padded.size(), position, full, palette)) header = full;
  }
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

void EstimateRequests(const ArchiveInspection& inspection, std::uint64_t unknown,
                      std::vector<RequestEstimate>& requests) {
  const vesmar::PakIndex& index = inspection.index;
  const std::uint64_t indexBytes = IndexLoadBytes(inspection);
  vesmar::ScopedFile file(OpenForReading(inspection.path));
  // The names the rules read, walked once rather than once per entry.
  std::vector<std::string> names;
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
    if (!file.IsOpen() || (!stored && request.entry >= 0)) {
      request.bytes = unknown;
      continue;
    }
    vesmar::ConversionMemory memory;
    if (stored) {
      const auto entry = static_cast<std::uint32_t>(request.entry);
      vesmar::StoredPicture picture;
      if (vesmar::ReadStoredPicture(file.Get(), index, entry, picture)) {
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
    if (finished.imageSize != 0) {
      delivered = std::uint64_t{finished.imageSize} + vesmar::kDibPixelOffset;
      if (request.png) {
        delivered +=
            PngEncodingBytes(static_cast<std::uint32_t>(finished.width),
                             static_cast<std::uint32_t>(finished.height), finished.bitsPerPixel);
      }
    }
    request.bytes = std::max(indexBytes + memory.peak, delivered);
  }
}

std::string RecordedReasonText() {
  std::string text = vesmar::FailureReasonText(vesmar::RecordedFailure());
  const std::size_t mark = text.find("{}");
  if (mark != std::string::npos) {
    text.replace(mark, 2, DecodedName(std::string(vesmar::RecordedFailureSubject())));
  }
  return text;
}

}  // namespace vesmar_cli
