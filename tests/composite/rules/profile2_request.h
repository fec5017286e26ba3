// Running the third title's rule function on one request: a CZ header built by
// the kit, the name and path as the pipeline prepares them, an index that is
// either a real archive's or an in-memory one holding just an entry count.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "composite/composition_rule.h"
#include "kit/cz_writer.h"
#include "kit/entry_positions.h"
#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar::profile2_test {

struct RuleRequest {
  std::string name;  // lower-cased, cut at its last '.'
  std::string path;  // lower-cased, cut at its last '.'
  std::uint16_t boundsWidth = 1280;
  std::uint16_t boundsHeight = 820;
  std::optional<std::uint16_t> tail = std::nullopt;  // a 36-byte header carrying tailValue
  std::int32_t virtualNumber = 0;
  std::size_t keep = 0;  // header bytes the entry keeps; 0: all of them
};

struct RuleOutcome {
  bool matched = false;
  CompositionRule rule;
  std::string base;  // the base's text, "" for none
};

// Only the header: the rules never read pixels. 28 bytes, or 36 with a tail.
inline std::vector<std::uint8_t> HeaderBytes(const RuleRequest& request) {
  kit::CzImage image;
  image.format = 3;
  image.bpp = 32;
  image.headerLength = request.tail.has_value() ? 36 : 28;
  image.boundsWidth = request.boundsWidth;
  image.boundsHeight = request.boundsHeight;
  image.tailValue = request.tail.value_or(0);
  return kit::WriteCzHeader(image);
}

inline RuleOutcome RunProfile2(const RuleRequest& request, const PakIndex& index,
                               FileHandle file = kInvalidFile, CompositionRule start = {}) {
  std::vector<std::uint8_t> bytes = HeaderBytes(request);
  if (request.keep != 0) bytes.resize(request.keep);
  char nameBuffer[kNameBufferSize] = {};
  std::memcpy(nameBuffer, request.name.data(), request.name.size());
  const std::uint32_t position = kit::VirtualPosition(request.virtualNumber);
  RuleInputs inputs{file,
                    &index,
                    bytes.data(),
                    static_cast<std::uint32_t>(bytes.size()),
                    request.path.c_str(),
                    nameBuffer,
                    position};
  RuleOutcome outcome;
  outcome.rule = start;
  outcome.matched = MatchRulesProfile2(inputs, 2, outcome.rule);
  if (outcome.rule.baseName != nullptr) {
    // The base is constant data, never the caller's buffer.
    EXPECT_TRUE(outcome.rule.baseName < nameBuffer ||
                outcome.rule.baseName >= nameBuffer + kNameBufferSize);
    outcome.base = outcome.rule.baseName;
  }
  return outcome;
}

// An index that holds only an entry count: enough for the numbered branches,
// which never look anything up.
inline PakIndex CountOnlyIndex(std::uint32_t entryCount) {
  PakIndex index;
  index.header.entryCount = entryCount;
  return index;
}

// Compares every field; `base` "" means none.
inline void ExpectRule(const RuleOutcome& got, const std::string& base,
                       const CompositionRule& want) {
  EXPECT_EQ(got.base, base);
  EXPECT_EQ(got.rule.scaleXNum, want.scaleXNum);
  EXPECT_EQ(got.rule.scaleXDen, want.scaleXDen);
  EXPECT_EQ(got.rule.scaleYNum, want.scaleYNum);
  EXPECT_EQ(got.rule.scaleYDen, want.scaleYDen);
  EXPECT_EQ(got.rule.canvasWidth, want.canvasWidth);
  EXPECT_EQ(got.rule.canvasHeight, want.canvasHeight);
  EXPECT_EQ(got.rule.offsetX, want.offsetX);
  EXPECT_EQ(got.rule.offsetY, want.offsetY);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(got.rule.fillRects[i].color, want.fillRects[i].color) << "fill " << i;
    EXPECT_EQ(got.rule.fillRects[i].x, want.fillRects[i].x) << "fill " << i;
    EXPECT_EQ(got.rule.fillRects[i].y, want.fillRects[i].y) << "fill " << i;
    EXPECT_EQ(got.rule.fillRects[i].width, want.fillRects[i].width) << "fill " << i;
    EXPECT_EQ(got.rule.fillRects[i].height, want.fillRects[i].height) << "fill " << i;
  }
  EXPECT_EQ(got.rule.depthOverride, want.depthOverride);
}

}  // namespace vesmar::profile2_test
