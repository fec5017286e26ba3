// Lays out a .pak archive: header, skipped stretch, entry table, extras, lead
// string, names, free space, then each entry's data at the next whole block.
// Fields nobody interprets carry a pattern so a reader that looks at them shows.
#include "kit/pak_writer.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace kit {
namespace {

constexpr std::uint32_t kHeaderSize = 36;

// Divides instead of masking, so any unit but 0 works, powers of two or not: 141 with unit 16
// gives 144, and 144 stays 144.
std::uint64_t AlignUp(std::uint64_t value, std::uint32_t unit) {
  return (value + unit - 1) / unit * unit;
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendString(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

}  // namespace

// Works front to back, leaving the header and table as placeholders and filling them in by offset
// once the positions are known. Overrides change only what the fields claim, except `dataOffset`,
// which can also move the data.
PakLayout BuildPakLayout(const PakPlan& plan) {
  // A zero block size would make AlignUp and the block offsets divide by zero.
  if (plan.blockSize == 0) throw std::invalid_argument("blockSize 0: patch the header instead");
  PakLayout layout;
  // Grows throughout the function, so positions are kept as offsets; a pointer into it could be
  // left dangling by the next append.
  std::vector<std::uint8_t>& out = layout.bytes;
  out.assign(kHeaderSize, 0xA5);
  Append(out, plan.skipped);

  layout.tableOffset = static_cast<std::uint32_t>(out.size());
  const std::size_t count = plan.entries.size();
  out.resize(out.size() + 8 * count, 0);  // filled in once the data is placed
  if (plan.extras) out.resize(out.size() + 12 * count, 0xEE);
  if (plan.names) {
    if (plan.leadString) AppendString(out, *plan.leadString);
    for (const PakItem& item : plan.entries) AppendString(out, item.name);
  }
  layout.indexEnd = static_cast<std::uint32_t>(out.size());

  const std::uint64_t naturalData = AlignUp(layout.indexEnd + plan.freeSpace, plan.blockSize);
  layout.dataOffset = plan.dataOffset ? *plan.dataOffset : static_cast<std::uint32_t>(naturalData);
  // Data never starts before the index ends, even if the override says so. With the index ending
  // at 141 and 16-byte blocks, an override of 0 still places data at 144, while the header keeps
  // the 0.
  std::uint64_t cursor =
      AlignUp(std::max<std::uint64_t>(layout.dataOffset, layout.indexEnd), plan.blockSize);
  for (std::size_t i = 0; i < count; ++i) {
    const PakItem& item = plan.entries[i];
    cursor = AlignUp(cursor, plan.blockSize);
    layout.entryOffsets.push_back(cursor);
    // Fills the gap up to the block start with zeros: an entry ending at 188 is followed by four
    // of them, and the next starts at 192.
    out.resize(static_cast<std::size_t>(cursor), 0);
    Append(out, item.bytes);
    // Counted in blocks from the start of the file, not of the data area: offset 144 is block 9.
    const std::uint64_t blockOffset =
        item.blockOffset ? *item.blockOffset : cursor / plan.blockSize;
    const std::uint64_t size = item.size ? *item.size : item.bytes.size();
    PutU32(out, layout.tableOffset + 8 * i, static_cast<std::uint32_t>(blockOffset));
    PutU32(out, layout.tableOffset + 8 * i + 4, static_cast<std::uint32_t>(size));
    // Advances by the real byte count, not the claimed size, so an override never shifts later
    // entries. An empty entry shares its offset with the one after it.
    cursor += item.bytes.size();
  }

  std::uint8_t flags =
      static_cast<std::uint8_t>((plan.extras ? 0x01 : 0) | (plan.names ? 0x02 : 0));
  if (plan.archiveFlags) flags = *plan.archiveFlags;
  // Follows `leadString` even when names are off, so the flag can be set with no string in the
  // file.
  const std::uint32_t leadFlag =
      plan.leadStringFlag ? *plan.leadStringFlag : (plan.leadString ? 1 : 0);
  PutU32(out, 0, layout.dataOffset);
  PutU32(out, 4, plan.entryCount ? *plan.entryCount : static_cast<std::uint32_t>(count));
  PutU32(out, 8, 0x12345678);
  PutU32(out, 12, plan.blockSize);
  PutU32(out, 16, leadFlag);
  out[33] = flags;
  return layout;
}

std::vector<std::uint8_t> BuildPak(const PakPlan& plan) {
  return BuildPakLayout(plan).bytes;
}

PakPlan ManyEntries(std::uint32_t count, bool names, std::uint32_t bytesPerEntry) {
  PakPlan plan;
  plan.names = names;
  plan.entries.resize(count);
  char name[32];
  for (std::uint32_t i = 0; i < count; ++i) {
    PakItem& item = plan.entries[i];
    // Five digits is a minimum width: index 100000 takes six. The buffer has room for any 32-bit
    // index.
    std::snprintf(name, sizeof name, "name%05u", i);
    item.name = name;
    item.bytes.assign(bytesPerEntry, 0);
    const std::uint8_t head[8] = {'C',
                                  'Z',
                                  '3',
                                  0,
                                  static_cast<std::uint8_t>(i),
                                  static_cast<std::uint8_t>(i >> 8),
                                  static_cast<std::uint8_t>(i >> 16),
                                  static_cast<std::uint8_t>(i >> 24)};
    // Entries shorter than 8 bytes get only the start of the head. With 5 bytes just the lowest
    // index byte fits, so entries 0 and 256 hold the same data.
    for (std::size_t k = 0; k < sizeof head && k < item.bytes.size(); ++k) item.bytes[k] = head[k];
  }
  return plan;
}

std::vector<std::uint8_t> LeWords(const std::vector<std::uint32_t>& words) {
  std::vector<std::uint8_t> out(words.size() * 4);
  for (std::size_t i = 0; i < words.size(); ++i) PutU32(out, i * 4, words[i]);
  return out;
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  // Grows the vector with zeros when the field runs past its end; OggPak relies on this to append
  // its length field.
  if (bytes.size() < offset + 4) bytes.resize(offset + 4, 0);
  for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::vector<std::uint8_t> OggPak(const std::vector<std::uint8_t>& payload,
                                 std::optional<std::uint32_t> payloadLength) {
  std::vector<std::uint8_t> out = Bytes("OGGPAK");
  out.insert(out.end(), {0x01, 0x02, 0x03, 0x04, 0x05});
  // The 6-byte magic and 5 filler bytes put the length at offset 11 and the payload at 15. The
  // length is written as given, even if it disagrees with the payload: the "odd" entry of the
  // variants claims 5 of 20 bytes.
  PutU32(out, 11, payloadLength ? *payloadLength : static_cast<std::uint32_t>(payload.size()));
  Append(out, payload);
  return out;
}

}  // namespace kit
