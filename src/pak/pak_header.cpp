// Field decoding of the 36-byte archive header. Checking the values is the
// loader's job (and the probe's, with its own rules), not this one's.
#include <cstring>

#include "pak/pak_index.h"
#include "platform/byte_reader.h"

namespace vesmar {

PakHeader ParsePakHeader(const std::uint8_t* bytes) {
  PakHeader header;
  std::memcpy(header.raw, bytes, kPakHeaderSize);
  header.dataOffset = LoadU32Le(bytes + 0);
  header.entryCount = LoadU32Le(bytes + 4);
  header.blockSize = LoadU32Le(bytes + 12);
  header.leadStringFlag = LoadU32Le(bytes + 16);
  header.archiveFlags = bytes[33];
  return header;
}

}  // namespace vesmar
