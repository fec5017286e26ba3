// Builds .pak archive bytes in code for tests, fixtures and samples: a plain
// archive from a list of entries, plus knobs for the unusual layouts loaders
// must survive. It writes exactly what it is told and validates nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// Aggregate-friendly: `{"bg001", bytes}` is a whole item, `{.names = false,
// .entries = {...}}` a whole plan.
struct PakItem {
  std::string name{};                 // stored name (ignored when the archive has no names)
  std::vector<std::uint8_t> bytes{};  // the entry's data
  // Table overrides: what the entry record claims, whatever the data is.
  std::optional<std::uint32_t> size = std::nullopt;         // default: bytes.size()
  std::optional<std::uint32_t> blockOffset = std::nullopt;  // default: where the data was placed
};

struct PakPlan {
  bool names = true;  // sets the names flag and writes the name table
  std::vector<PakItem> entries{};
  bool extras = false;  // 12-byte records after the table
  // Sets leadStringFlag; the string is written only with names.
  std::optional<std::string> leadString = std::nullopt;
  std::uint32_t blockSize = 16;
  // Bytes between the 36-byte header and the entry table (see LeWords).
  std::vector<std::uint8_t> skipped{};
  // Zero bytes between the end of the index and the data area (before
  // rounding dataOffset up to a whole block).
  std::uint32_t freeSpace = 0;
  // Header overrides; by default the fields follow from the layout.
  // The data still starts at the next whole block from dataOffset.
  std::optional<std::uint32_t> dataOffset = std::nullopt;
  std::optional<std::uint32_t> entryCount = std::nullopt;
  std::optional<std::uint32_t> leadStringFlag = std::nullopt;
  std::optional<std::uint8_t> archiveFlags = std::nullopt;
};

// Where things ended up, for tests that patch or cut the bytes afterwards.
struct PakLayout {
  std::vector<std::uint8_t> bytes;
  std::uint32_t tableOffset = 0;            // first entry record
  std::uint32_t indexEnd = 0;               // first byte after the name table (or what precedes it)
  std::uint32_t dataOffset = 0;             // as written in the header
  std::vector<std::uint64_t> entryOffsets;  // where each entry's data was placed
};

PakLayout BuildPakLayout(const PakPlan& plan);
std::vector<std::uint8_t> BuildPak(const PakPlan& plan);

// Convenience: `count` entries named name00000.., each `bytesPerEntry` bytes
// beginning with "CZ3", a zero and the entry index (u32), for large archives.
PakPlan ManyEntries(std::uint32_t count, bool names, std::uint32_t bytesPerEntry = 16);

// Little-endian helpers for building and patching bytes.
std::vector<std::uint8_t> LeWords(const std::vector<std::uint32_t>& words);
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);
std::vector<std::uint8_t> Bytes(const std::string& text);  // without terminator

// An "OGGPAK" wrapper (15-byte head, payloadLength as given) around `payload`.
std::vector<std::uint8_t> OggPak(const std::vector<std::uint8_t>& payload,
                                 std::optional<std::uint32_t> payloadLength = std::nullopt);

}  // namespace kit
