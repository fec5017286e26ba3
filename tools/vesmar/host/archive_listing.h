// The host's view of an archive: the records GetArchiveInfo and GetFileInfo
// return, decoded from this build's layouts, and the checks a host makes on
// the archive file before it asks the plug-in (so errors can say what is wrong).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/plugin_api.h"
#include "host/stored_names.h"
#include "plugin/file_info_record.h"

namespace vesmar_cli {

using vesmar::kFileInfoRecordSize;   // this build's ANSI record: 428 bytes (448 in 64-bit Windows)
using vesmar::kFileInfoRecordWSize;  // and its Unicode twin: 828 (848)

struct EntryRecord {
  std::size_t listIndex = 0;  // place in the listing, 0-based
  std::uint8_t method[8] = {};
  std::uint32_t position = 0;
  std::uint32_t packedSize = 0;
  std::uint32_t unpackedSize = 0;
  std::string rawName;   // the name's bytes as listed: at most 200, up to the first zero
  std::string fileName;  // the same decoded (code page 932) to UTF-8, for people and files
};

// A record of the ANSI exports (name as stored bytes) or of the Unicode ones
// (name decoded by the plug-in); both give the same EntryRecord.
EntryRecord DecodeFileInfoRecord(const std::uint8_t* record);
EntryRecord DecodeFileInfoRecordW(const std::uint8_t* record);

// The method bytes for people: up to the last nonzero byte, unprintable bytes as \xNN.
std::string MethodText(const EntryRecord& entry);
// A name safe to print on a terminal: control bytes shown as \xNN.
std::string PrintableName(const std::string& name);

bool IsCzPicture(const EntryRecord& entry);  // method begins with CZ0..CZ4

// Host-side checks of an input path: a file, not a folder, that opens. On
// failure `error` is a message for the user with the system's reason.
bool CheckInputFile(const std::string& path, std::string& error);

// The first 2,048 bytes of the file, zero-padded, as IsSupported wants them;
// `length` is how many the file had.
bool ReadHead(const std::string& path, std::vector<std::uint8_t>& head, std::size_t& length,
              std::string& error);

// IsSupported, then GetArchiveInfo; the records in listing order. `error`
// names the archive and the plug-in's reason.
bool ListArchive(const PluginApi& api, const std::string& path, std::vector<EntryRecord>& entries,
                 std::string& error);

// Whether `path` is an existing regular file the plug-in takes for an archive
// (IsSupported); for telling archives from patterns on the command line.
bool IsArchiveFile(const PluginApi& api, const std::string& path);

std::string ResultCodeText(std::int32_t code);  // "result 8, failure"

}  // namespace vesmar_cli
