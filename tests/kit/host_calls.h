// The archive exports called the way a host calls them, with the results
// copied into plain values, so tests read records and bytes instead of raw
// blocks. Every block received is released here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/file_info_record.h"

namespace kit {

struct Listing {
  std::int32_t result = 0;
  bool listNull = false;                        // listOut was null afterwards
  std::vector<vesmar::FileInfoRecord> records;  // the terminating zero record included
};

// GetArchiveInfo with file input.
Listing ListArchive(const std::string& path);

struct Extracted {
  std::int32_t result = 0;
  bool dataNull = false;  // dataOut was null afterwards
  std::vector<std::uint8_t> bytes;
};

// GetFile with memory output.
Extracted ExtractEntry(const std::string& path, std::uint32_t position);

struct Described {
  std::int32_t result = 0;
  vesmar::FileInfoRecord record{};
};

// GetFileInfo with file input.
Described DescribeEntry(const std::string& path, const char* entryName);

// The record's fileName as a string (up to its terminator or 200 bytes).
std::string NameOf(const vesmar::FileInfoRecord& record);
// The record's 8 method bytes as a string, zeros included.
std::string MethodOf(const vesmar::FileInfoRecord& record);

}  // namespace kit
