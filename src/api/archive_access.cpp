// Opening and listing an archive once, and reading entries' raw bytes by
// range. Names, methods and sizes come from the helpers GetArchiveInfo uses,
// so the listing here and the plug-in's are the same by construction.
#include "api/archive_access.h"

#include <algorithm>
#include <cstring>

#include "api/api_guard.h"
#include "composite/virtual_entry.h"
#include "names/name_codec.h"
#include "pak/buffered_reader.h"
#include "pak/entry_lookup.h"
#include "platform/utf_text.h"
#include "plugin/entry_naming.h"
#include "plugin/file_info_record.h"
#include "plugin/raw_extraction.h"

namespace vesmar::api {
namespace {

// Heads of consecutive small entries usually share one window.
constexpr std::uint32_t kHeadWindow = 4096;

bool IsCzMethod(const std::uint8_t (&method)[8]) {
  return method[0] == 'C' && method[1] == 'Z' && method[2] >= '0' && method[2] <= '4';
}

std::string Utf8Name(const std::string& listed) {
  std::string utf8;
  Utf16ToUtf8(DecodeEntryName(listed), utf8);  // never fails: the codec pairs every surrogate
  return utf8;
}

bool ListEntries(Archive& archive, std::string& error) {
  const PakIndex& index = archive.index;
  const std::uint32_t count = PakEntryCount(index);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!RangeInFile(PakEntryOffset(index, i), kEntryHeadSize, archive.fileSize)) {
      error = "entry " + std::to_string(i + 1) + " starts past the end of the archive";
      return false;
    }
  }
  archive.entries.resize(count);
  BufferedReader reader(archive.file->Get(), kHeadWindow, 0);
  const char* stored = PakHasNames(index) ? PakNameTable(index) : nullptr;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t head[kEntryHeadSize];
    reader.MoveTo(PakEntryOffset(index, i));
    if (!reader.Read(head, kEntryHeadSize)) {
      error = "the archive cannot be read";
      return false;
    }
    ArchiveEntry& entry = archive.entries[i];
    entry.index = i;
    FillMethod(head, entry.method);
    entry.storedSize = PakEntryAt(index, i).size;
    entry.size = RawExtractedSize(head, entry.storedSize);
    entry.dataAt =
        PakEntryOffset(index, i) + (IsWrappedAudio(head, entry.storedSize) ? kOggPakHeadSize : 0);
    char listed[kRecordNameSize] = {};
    entry.listedName.assign(listed, FormListedName(index, i, stored, head, listed));
    entry.name = Utf8Name(entry.listedName);
    entry.picture = IsCzMethod(entry.method);
  }
  return true;
}

// The title offers all of them by name; the ones built from a stored entry
// exist only where that entry does.
void FindVirtualPictures(Archive& archive) {
  for (const VirtualEntry& known : kVirtualEntries) {
    VirtualEntryInfo info;
    if (!LookUpVirtualEntry(known.name, archive.path.c_str(), archive.file->Get(), archive.index,
                            info)) {
      continue;
    }
    std::uint8_t head[kEntryHeadSize];
    std::uint32_t found = 0;
    if (known.sourceEntry != nullptr &&
        !FindEntry(archive.file->Get(), known.sourceEntry, archive.index, head, found)) {
      continue;
    }
    archive.virtualPictures.push_back({known.name, info.position});
  }
}

}  // namespace

bool OpenArchive(const std::string& path, Archive& archive, std::string& error) {
  return GuardApi(
      &error, [&] { archive = Archive{}; },
      [&] {
        Archive opened;
        opened.path = path;
        opened.file = std::make_unique<ScopedFile>(OpenFileForRead(path.c_str()));
        if (!opened.file->IsOpen()) {
          error = "cannot open the archive";
          return false;
        }
        if (!GetFileSize64(opened.file->Get(), opened.fileSize)) {
          error = "cannot read the archive's size";
          return false;
        }
        if (!LoadPakIndex(opened.file->Get(), opened.index)) {
          error = "not an archive this plug-in reads (its index does not load)";
          return false;
        }
        if (!ListEntries(opened, error)) return false;
        FindVirtualPictures(opened);
        archive = std::move(opened);
        return true;
      });
}

bool ReadEntryBytes(const Archive& archive, std::uint32_t i, std::uint64_t offset, void* buffer,
                    std::uint32_t count, std::uint32_t& got) {
  return GuardApi(
      nullptr, [&] { got = 0; },
      [&] {
        if (!archive.file || i >= archive.entries.size()) return false;
        const ArchiveEntry& entry = archive.entries[i];
        if (offset >= entry.size) return true;
        const auto length =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(count, entry.size - offset));
        // GetFile refuses an entry whose bytes run past the file, so every range of it fails.
        if (!RangeInFile(entry.dataAt, entry.size, archive.fileSize)) return false;
        if (!ReadAtOffset(archive.file->Get(), entry.dataAt + offset, buffer, length)) return false;
        got = length;
        return true;
      });
}

bool ReadWholeEntry(const Archive& archive, std::uint32_t i, std::vector<std::uint8_t>& bytes) {
  return GuardApi(
      nullptr, [&] { bytes.clear(); },
      [&] {
        if (i >= archive.entries.size()) return false;
        // The claimed size must be in the file before it is worth allocating for.
        const ArchiveEntry& entry = archive.entries[i];
        if (!RangeInFile(entry.dataAt, entry.size, archive.fileSize)) return false;
        std::vector<std::uint8_t> read(entry.size);
        std::uint32_t got = 0;
        if (!ReadEntryBytes(archive, i, 0, read.data(), static_cast<std::uint32_t>(read.size()),
                            got) ||
            got != read.size()) {
          return false;
        }
        bytes = std::move(read);
        return true;
      });
}

}  // namespace vesmar::api
