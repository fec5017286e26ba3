// Host-side wrappers over the W exports; blocks are released with LocalFree.
#include "kit/wide_host_calls.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "plugin/exports.h"

namespace kit {
namespace {

// Passes a host's UTF-16 strings to the wide exports and copies what comes back into plain
// structs, so a caller never holds a returned block. Listing and extraction keep one order: start
// from a null pointer, call, record whether it is still null, copy by LocalSize, then free. The
// remaining functions convert names and write the files that such calls open.
const SusieWideChar* Wide(const std::u16string& text) {
  return reinterpret_cast<const SusieWideChar*>(text.c_str());
}

}  // namespace

ListingW ListArchiveW(const std::u16string& path) {
  ListingW listing;
  void* list = nullptr;
  listing.result = GetArchiveInfoW(Wide(path), 0, 0, &list);
  listing.listNull = list == nullptr;
  if (listing.result == 0 && list != nullptr) {
    // The export gives no count, so it comes from the block's size; the division drops a tail
    // shorter than one record.
    const std::size_t count = LocalSize(list) / sizeof(vesmar::FileInfoRecordW);
    listing.records.resize(count);
    std::memcpy(listing.records.data(), list, count * sizeof(vesmar::FileInfoRecordW));
  }
  // Tests the pointer alone, so a block returned along with a failing result is released too.
  if (list != nullptr) LocalFree(list);
  return listing;
}

DescribedW DescribeEntryW(const std::u16string& path, const std::u16string& entryName) {
  DescribedW described;
  described.result = GetFileInfoW(Wide(path), 0, Wide(entryName), 0, &described.record);
  return described;
}

ExtractedW ExtractEntryW(const std::u16string& path, std::uint32_t position) {
  ExtractedW extracted;
  void* data = nullptr;
  extracted.result =
      GetFileW(Wide(path), static_cast<SusieLongPtr>(position), &data, 0x100, nullptr, 0);
  extracted.dataNull = data == nullptr;
  if (extracted.result == 0 && data != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    extracted.bytes.assign(bytes, bytes + LocalSize(data));
  }
  if (data != nullptr) LocalFree(data);
  return extracted;
}

std::u16string NameOfW(const vesmar::FileInfoRecordW& record) {
  // The bound is tested before the unit is read, so a name without a terminator stops at
  // kRecordNameSize.
  std::size_t length = 0;
  while (length < vesmar::kRecordNameSize && record.fileName[length] != 0) ++length;
  return std::u16string(record.fileName, length);
}

std::u16string Utf16(const std::string& utf8) {
  // The char8_t string makes path read the bytes as UTF-8; a plain std::string would be read in
  // the system's narrow encoding on Windows.
  const std::u8string text(utf8.begin(), utf8.end());
  return std::filesystem::path(text).u16string();
}

std::u16string WriteWide(const TempDir& dir, const std::u16string& relative,
                         const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path full = std::filesystem::path(dir.path()) / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write a test file under a UTF-16 path");
  return full.u16string();
}

}  // namespace kit
