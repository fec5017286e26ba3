// Widening a record: fields copied, the listed name decoded.
#include "plugin/wide_record.h"

#include <cstring>
#include <string_view>

#include "names/name_codec.h"

namespace vesmar {

void CopyRecordFields(const FileInfoRecord& from, FileInfoRecordW& to) {
  // Clears the whole record first, which is what leaves the two texts zeroed.
  to = FileInfoRecordW{};
  std::memcpy(to.method, from.method, sizeof to.method);
  to.position = from.position;
  to.packedSize = from.packedSize;
  to.unpackedSize = from.unpackedSize;
  to.timestamp = from.timestamp;
  to.crc = from.crc;
}

void WidenListedRecord(const FileInfoRecord& from, FileInfoRecordW& to) {
  CopyRecordFields(from, to);
  // Bounded by the field, so a name that fills it without a terminator is not read past its end.
  const std::size_t length = strnlen(from.fileName, kRecordNameSize);
  char16_t name[kRecordNameSize];
  const std::size_t units = DecodeEntryNameInto(std::string_view(from.fileName, length), name);
  // Copies only the decoded units; the zeros CopyRecordFields left behind them end the name, so
  // that call has to come first.
  std::memcpy(to.fileName, name, units * sizeof(char16_t));
}

}  // namespace vesmar
