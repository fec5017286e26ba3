// The archive side of the library's own interface for programs that are not
// Susie hosts (the mount, viewers' loaders, the thumbnailer): an archive opened
// once with its index and listing kept, and entries read as GetFile gives them.
// No state outside the record; one caller at a time per record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar::api {

struct ArchiveEntry {
  std::uint32_t index = 0;       // in the entry table
  std::string listedName;        // the name's bytes as GetArchiveInfo lists them
  std::string name;              // the same decoded (code page 932) to UTF-8
  std::uint8_t method[8] = {};   // as the listing's record holds it
  std::uint32_t storedSize = 0;  // bytes in the archive
  std::uint32_t size = 0;        // bytes ReadEntryBytes gives: GetFile's raw output
  std::uint64_t dataAt = 0;      // where those bytes start in the file
  bool picture = false;          // a CZ0..CZ4 image, offered as a picture
};

// A picture the archive's title offers by name only (#kuro.bmp4d and the
// like), when the archive holds what it is made from.
struct VirtualPicture {
  std::string name;            // as the plug-in spells it
  std::uint32_t position = 0;  // what GetFileInfo reports for it
};

struct Archive {
  std::string path;                  // as given: the title rules match it
  std::unique_ptr<ScopedFile> file;  // open for the record's lifetime
  std::uint64_t fileSize = 0;
  PakIndex index;
  std::vector<ArchiveEntry> entries;  // table order, as the plug-in lists them
  std::vector<VirtualPicture> virtualPictures;
};

// Opens `path`, loads its index and lists it as GetArchiveInfo does (failing
// where it fails: every entry's head must lie in the file), then asks the
// title profiles for each virtual picture (kept when it needs no stored entry
// or its stored entry is there). On failure `archive` is empty and
// `error` says why.
bool OpenArchive(const std::string& path, Archive& archive, std::string& error);

// Up to `count` bytes of entry i's raw output from `offset` on; `got` is how
// many (0 at or past its end). False when the file cannot give them.
bool ReadEntryBytes(const Archive& archive, std::uint32_t i, std::uint64_t offset, void* buffer,
                    std::uint32_t count, std::uint32_t& got);

// The whole raw output of entry i, the bytes GetFile returns for it.
bool ReadWholeEntry(const Archive& archive, std::uint32_t i, std::vector<std::uint8_t>& bytes);

}  // namespace vesmar::api
