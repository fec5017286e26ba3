// Host-side wrappers over the archive exports; they release what they receive
// with LocalFree, as a host does.
#include "kit/host_calls.h"

#include <cstring>

#include "plugin/exports.h"

namespace kit {

Listing ListArchive(const std::string& path) {
  Listing listing;
  void* list = nullptr;
  listing.result = GetArchiveInfo(path.c_str(), 0, 0, &list);
  listing.listNull = list == nullptr;
  if (listing.result == 0 && list != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(list);
    // The block carries no count, so its size gives the number of records; a remainder smaller
    // than a record is ignored.
    const std::size_t count = LocalSize(list) / vesmar::kFileInfoRecordSize;
    listing.records.resize(count);
    std::memcpy(listing.records.data(), bytes, count * vesmar::kFileInfoRecordSize);
  }
  // Runs after the copy, and also when the call failed but still set the pointer.
  if (list != nullptr) LocalFree(list);
  return listing;
}

Extracted ExtractEntry(const std::string& path, std::uint32_t position) {
  Extracted extracted;
  void* data = nullptr;
  // The cast keeps the bit pattern, so a position with its top bit set, as for virtual entry -1,
  // arrives as a negative number.
  extracted.result =
      GetFile(path.c_str(), static_cast<std::int32_t>(position), &data, 0x100, nullptr, 0);
  extracted.dataNull = data == nullptr;
  if (extracted.result == 0 && data != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // An empty entry with a block gives no bytes but leaves dataNull false, which tells it from a
    // missing block.
    extracted.bytes.assign(bytes, bytes + LocalSize(data));
  }
  if (data != nullptr) LocalFree(data);
  return extracted;
}

Described DescribeEntry(const std::string& path, const char* entryName) {
  Described described;
  // The record starts zeroed, so fields the call does not write read as zero.
  described.result = GetFileInfo(path.c_str(), 0, entryName, 0, &described.record);
  return described;
}

std::string NameOf(const vesmar::FileInfoRecord& record) {
  return std::string(record.fileName, strnlen(record.fileName, vesmar::kRecordNameSize));
}

std::string MethodOf(const vesmar::FileInfoRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.method), sizeof record.method);
}

}  // namespace kit
