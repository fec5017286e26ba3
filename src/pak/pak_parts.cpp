// Laying out an index from its parts: the inverse of reading it, so that the
// parts of any archive the loader accepts give back its index byte for byte.
#include "pak/pak_parts.h"

namespace vesmar {
namespace {

void PutU32Le(std::uint8_t* at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<std::uint8_t>(value >> (8 * k));
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::uint64_t PakIndexLength(const PakParts& parts) {
  return kPakHeaderSize + parts.stretch.size() +
         std::uint64_t{kPakEntryRecordSize} * parts.entries.size() + parts.extras.size() +
         parts.leadString.size() + parts.names.size();
}

std::vector<std::uint8_t> LayOutPakIndex(const PakParts& parts, std::span<const PakEntry> table,
                                         std::uint32_t dataOffset) {
  std::vector<std::uint8_t> out(parts.header, parts.header + kPakHeaderSize);
  out.reserve(static_cast<std::size_t>(PakIndexLength(parts)));
  PutU32Le(out.data(), dataOffset);
  Append(out, parts.stretch);
  for (const PakEntry& entry : table) {
    std::uint8_t record[kPakEntryRecordSize];
    PutU32Le(record, entry.blockOffset);
    PutU32Le(record + 4, entry.size);
    out.insert(out.end(), record, record + kPakEntryRecordSize);
  }
  Append(out, parts.extras);
  Append(out, parts.leadString);
  Append(out, parts.names);
  return out;
}

}  // namespace vesmar
