// The record the rule tables fill in for one entry and the pipeline reads, and
// what every rule function is given. Rule functions only assign fields.
#pragma once

#include <cstdint>
#include <string>

#include "bitmap/dib.h"
#include "composite/title_profile.h"
#include "cz/cz_header.h"
#include "pak/pak_index.h"
#include "pak/position_bits.h"
#include "platform/file.h"

namespace vesmar {

// Entry names are at most 199 characters; the buffer is zero-filled first, so
// patterns testing past the end of a name see zeros (or a cut extension).
inline constexpr std::size_t kNameBufferSize = 200;

struct CompositionRule {
  // What to draw under the entry.
  const char* baseName = nullptr;  // a constant string of a rule table, or none
  // Scale as fractions; a vertical 0 takes the horizontal value.
  std::int32_t scaleXNum = 1;
  std::int32_t scaleXDen = 1;
  std::int32_t scaleYNum = 0;
  std::int32_t scaleYDen = 0;
  // Layout: 0 derives the size from the image; negative mirrors/flips.
  std::int32_t canvasWidth = 0;
  std::int32_t canvasHeight = 0;
  std::int32_t offsetX = 0;  // unscaled pixels
  std::int32_t offsetY = 0;  // unscaled pixels, downwards
  // After rendering.
  FillRect fillRects[2] = {};
  std::int16_t depthOverride = 0;  // 0: the image's own depth
};

// Everything a rule function looks at for one request.
struct RuleInputs {
  FileHandle file;                 // the open archive, for probe lookups
  const PakIndex* index;           // its loaded index
  const std::uint8_t* entryBytes;  // the entry's CZ bytes
  std::uint32_t entrySize;         // how many of them there are
  const char* pathBuffer;          // archive path, lower-cased, cut at its last '.'
  const char* nameBuffer;          // kNameBufferSize bytes: entry name, lower-cased, cut
  std::uint32_t position;          // the EntryPosition of the request
};

bool MatchRulesProfile0(const RuleInputs& inputs, TitleProfile profile, CompositionRule& rule);
bool MatchRulesProfile1(const RuleInputs& inputs, TitleProfile profile, CompositionRule& rule);
bool MatchRulesProfile2(const RuleInputs& inputs, TitleProfile profile, CompositionRule& rule);

}  // namespace vesmar
