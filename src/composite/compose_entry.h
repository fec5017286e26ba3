// Turning one CZ entry into the bitmap a converted request asks for: find its
// composition rule, draw it over its base, lay it out on the canvas.
#pragma once

#include <cstdint>

#include "bitmap/dib.h"
#include "composite/composition_rule.h"
#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar {

// `entryName` is the stored name, or the entry's 1-based number in decimal for
// archives without names; names of 200 characters or more are refused. On
// failure `out` is empty.
bool ComposeEntry(const char* archivePath, FileHandle file, const PakIndex& index,
                  const std::uint8_t* entryBytes, std::uint32_t entrySize, const char* entryName,
                  std::uint32_t position, Dib& out);

// Everything after the rule lookup: settle the rule for the request (laid
// out or at its own size), render, fill, mirror, flip. On failure `out` is
// empty.
bool ComposeWithRule(FileHandle file, const PakIndex& index, const std::uint8_t* entryBytes,
                     std::uint32_t entrySize, std::uint32_t position, CompositionRule rule,
                     Dib& out);

// What ComposeWithRule does to the rule before rendering: a ".bmp4d" request
// (kPlacedBit in `position`) keeps the layout, sizes made positive and the
// vertical scale taken from the horizontal where unset; any other request
// drops canvas, scale and offsets but keeps base, fills, depth and mirroring.
void SettleRuleForRequest(std::uint32_t position, CompositionRule& rule);

// Sets `rule` to its defaults and asks profiles 0, 1, 2 in turn, stopping at
// the first match. The record is not reset between them, so a profile that
// does not match may leave fields for the next.
bool FindCompositionRule(const RuleInputs& inputs, CompositionRule& rule);

// The four-tile 960x720 picture of virtual entries 11 and 12. On failure
// `out` is empty.
bool ComposeMosaic(FileHandle file, const PakIndex& index, std::int32_t virtualNumber, Dib& out);

}  // namespace vesmar
