// The W exports called the way a Unicode host calls them (UTF-16 paths and
// names), with the results copied into plain values, and a way to write a
// test file under a UTF-16 path whatever the system's code page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/temp_file.h"
#include "plugin/file_info_record.h"

namespace kit {

struct ListingW {
  std::int32_t result = 0;
  bool listNull = false;
  std::vector<vesmar::FileInfoRecordW> records;  // the terminating zero record included
};

struct DescribedW {
  std::int32_t result = 0;
  vesmar::FileInfoRecordW record{};
};

struct ExtractedW {
  std::int32_t result = 0;
  bool dataNull = false;
  std::vector<std::uint8_t> bytes;
};

ListingW ListArchiveW(const std::u16string& path);
DescribedW DescribeEntryW(const std::u16string& path, const std::u16string& entryName);
// GetFileW with memory output; `position` as a host passes it back.
ExtractedW ExtractEntryW(const std::u16string& path, std::uint32_t position);

// The record's fileName up to its terminator (or all 200 units).
std::u16string NameOfW(const vesmar::FileInfoRecordW& record);

// `text` (ASCII or UTF-8) as UTF-16, for paths and names in tests.
std::u16string Utf16(const std::string& utf8);

// Writes `bytes` at `relative` (UTF-16, folders included) inside `dir`;
// returns the full UTF-16 path.
std::u16string WriteWide(const TempDir& dir, const std::u16string& relative,
                         const std::vector<std::uint8_t>& bytes);

}  // namespace kit
