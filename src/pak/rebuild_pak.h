// Replacing entries of an archive: the archive is rebuilt into the caller's
// sink with the same entries in the same order, every part of the index the
// loader skips copied verbatim, and every untouched entry's bytes kept
// exactly. The source is only read; write the sink to a temporary file in the
// target folder and rename it when RebuildPak succeeds (never to the source;
// to replace the source itself, close it first, then rename over it).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pak/byte_sink.h"
#include "pak/pak_parts.h"
#include "pak/pak_write_problem.h"
#include "platform/file.h"

namespace vesmar {

struct PakReplacement {
  std::uint32_t entryIndex = 0;
  // What raw extraction is to give back: for an entry stored in an "OGGPAK"
  // wrapper, bytes that are not wrapped themselves get the original's head
  // (its uninterpreted bytes kept, payloadLength set to their length).
  std::span<const std::uint8_t> bytes;
};

struct PakRebuildSummary {
  std::uint64_t outputSize = 0;
  std::uint32_t wrappedEntries = 0;  // replacements given an "OGGPAK" head
};

// Checks everything (entries exist, once each, not empty; the result readable
// and within 4 GiB) before the first byte goes to `output`.
bool RebuildPak(FileHandle source, std::span<const PakReplacement> replacements,
                const ByteSink& output, PakRebuildSummary& summary, PakWriteProblem& problem);

// The entry `name` stands for. With names: the entry stored under exactly
// that name, else the one entry whose name matches as the plug-in matches
// (extension ignored, letters A-Z without case); several of either are
// ambiguous. Without names: the 1-based number, extension ignored.
bool FindEntryToReplace(const PakParts& parts, std::string_view name, std::uint32_t& entryIndex,
                        PakWriteProblem& problem);

}  // namespace vesmar
