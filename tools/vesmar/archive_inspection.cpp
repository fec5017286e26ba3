// The host's own reading of an archive's index and heads, for information and
// diagnosis only. It opens the file with the host's wide-path open, so it sees
// the same file as the exports whatever the name.
#include "archive_inspection.h"

#include <algorithm>
#include <cstring>

#include "composite/compose_entry.h"
#include "composite/text_buffers.h"
#include "composite/title_profile.h"
#include "cz/cz_header.h"
#include "native_files.h"
#include "pak/entry_lookup.h"
#include "pak/position_bits.h"
#include "platform/byte_reader.h"
#include "platform/file.h"
#include "stored_names.h"

namespace vesmar_cli {

namespace {

constexpr const char* kKindNames[] = {"", "charcg", "bgcg", "eventcg", "syscg"};

}  // namespace

bool InspectArchive(const std::string& path, ArchiveInspection& inspection, std::string& error) {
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
  if (!vesmar::ParseCzHeader(bytes, length, position, header)) return false;
  // The extension and tail only when present in full; the palette is not needed.
  vesmar::CzHeader full;
  vesmar::CzPalette palette;
  position = 0;
  std::vector<std::uint8_t> padded(bytes, bytes + length);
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

std::uint64_t EstimatedRequestBytes(const ArchiveInspection& inspection, std::size_t index,
                                    bool converted, bool png) {
  if (index >= inspection.heads.size()) return 64ull << 20;  // a virtual picture
  const EntryHead& head = inspection.heads[index];
  // Raw requests, unwrapped audio included, never exceed the stored size.
  if (!converted) return head.size;
  CzSummary cz;
  if (!SummarizeCz(head.bytes, head.length, cz)) return head.size;
  const std::uint64_t width = std::max(cz.width, cz.boundsWidth);
  const std::uint64_t height = std::max(cz.height, cz.boundsHeight);
  const std::uint64_t picture = width * height * 4;
  // The entry, a base and the picture drawn on it, the result; and for PNG
  // the encoder's copy and output.
  return head.size + 3 * picture + (png ? 2 * picture : 0);
}

std::string DiagnoseFailure(const ArchiveInspection& inspection, std::size_t index, bool converted,
                            bool placed) {
  if (index >= inspection.heads.size()) return std::string();
  const EntryHead& head = inspection.heads[index];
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
  const vesmar::RuleInputs inputs{file.Get(),
                                  &inspection.index,
                                  head.bytes,
                                  head.length,
                                  pathText.c_str(),
                                  nameBuffer,
                                  static_cast<std::uint32_t>(index) | vesmar::kPlacedBit};
  vesmar::CompositionRule rule;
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
