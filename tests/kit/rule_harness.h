// Running one title's rule function on one request, for the rule-table tests:
// the CZ header carrying the bounds (and tail) a rule reads, the name and path
// as the pipeline prepares them, an archive or a count-only index for the
// probes, and two ways to state what the record should hold afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "composite/composition_rule.h"
#include "kit/cz_writer.h"
#include "kit/entry_positions.h"
#include "kit/open_archive.h"
#include "kit/pak_writer.h"
#include "pak/pak_index.h"
#include "platform/file.h"

namespace kit::rules {

// Only a header: the rules never read pixels. 28 bytes (base and extension)
// up to header length 28, else 36 with the tail.
inline std::vector<std::uint8_t> RuleHeader(std::uint16_t boundsWidth, std::uint16_t boundsHeight,
                                            std::uint32_t headerLength = 28,
                                            std::uint16_t tailValue = 0) {
  CzImage image;
  image.format = 3;
  image.bpp = 32;
  image.width = 16;
  image.height = 16;
  image.headerLength = headerLength;
  image.boundsWidth = boundsWidth;
  image.boundsHeight = boundsHeight;
  image.tailValue = tailValue;
  return WriteCzHeader(image);
}

// An archive whose entries carry `entryNames` (or only numbers), each a
// small CZ header, as the probe lookups need.
inline std::vector<std::uint8_t> ArchiveBytes(const std::vector<std::string>& entryNames,
                                              bool names = true) {
  PakPlan plan;
  plan.names = names;
  for (const std::string& name : entryNames) {
    plan.entries.push_back({name, RuleHeader(1280, 960), {}, {}});
  }
  return BuildPak(plan);
}

// An index that holds only an entry count: enough for the numbered branches,
// which never look anything up.
inline vesmar::PakIndex CountOnlyIndex(std::uint32_t entryCount) {
  vesmar::PakIndex index;
  index.header.entryCount = entryCount;
  return index;
}

// The name as the pipeline prepares it: zero-filled, lower-cased, cut at its
// last '.' (what follows the cut stays in the buffer).
struct NameBuffer {
  char bytes[vesmar::kNameBufferSize] = {};
  explicit NameBuffer(const std::string& name) {
    for (std::size_t i = 0; i < name.size() && i + 1 < sizeof bytes; ++i) {
      bytes[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    char* dot = std::strrchr(bytes, '.');
    if (dot != nullptr) *dot = '\0';
  }
};

using RuleFunction = bool (*)(const vesmar::RuleInputs&, vesmar::TitleProfile,
                              vesmar::CompositionRule&);

// One request to a rule function.
struct RuleRequest {
  std::string name;  // as stored; prepared like the pipeline does
  std::string path;  // lower-cased, cut at its last '.'
  std::uint16_t boundsWidth = 1280;
  std::uint16_t boundsHeight = 820;
  std::optional<std::uint16_t> tail = std::nullopt;  // a 36-byte header carrying tailValue
  std::int32_t virtualNumber = 0;
  std::size_t keep = 0;  // header bytes the entry keeps; 0: all of them
};

struct RuleOutcome {
  bool matched = false;
  vesmar::CompositionRule rule;
  std::string base;  // the base's text, "" for none
};

// Runs `function` on `start` for an entry of `entryBytes`.
inline RuleOutcome RunRuleOn(RuleFunction function, vesmar::TitleProfile profile,
                             const vesmar::PakIndex& index, vesmar::FileHandle file,
                             const std::vector<std::uint8_t>& entryBytes, const std::string& name,
                             const std::string& path, std::int32_t virtualNumber,
                             vesmar::CompositionRule start = {}) {
  NameBuffer buffer(name);
  const vesmar::RuleInputs inputs{file,
                                  &index,
                                  entryBytes.data(),
                                  static_cast<std::uint32_t>(entryBytes.size()),
                                  path.c_str(),
                                  buffer.bytes,
                                  VirtualPosition(virtualNumber)};
  RuleOutcome outcome;
  outcome.rule = start;
  outcome.matched = function(inputs, profile, outcome.rule);
  if (outcome.rule.baseName != nullptr) {
    // The base is constant data, never the caller's buffer.
    EXPECT_TRUE(outcome.rule.baseName < buffer.bytes ||
                outcome.rule.baseName >= buffer.bytes + vesmar::kNameBufferSize);
    outcome.base = outcome.rule.baseName;
  }
  return outcome;
}

// RunRuleOn for a fresh record, the way the row tables read: whether the
// function matched, and the record in `rule`.
inline bool RunRuleInto(RuleFunction function, vesmar::TitleProfile profile,
                        const OpenArchive& archive, const std::string& name, const char* path,
                        const std::vector<std::uint8_t>& entryBytes, std::int32_t virtualNumber,
                        vesmar::CompositionRule& rule) {
  const RuleOutcome got = RunRuleOn(function, profile, archive.index, archive.file.Get(),
                                    entryBytes, name, path, virtualNumber);
  rule = got.rule;
  return got.matched;
}

// The same with the header the request describes.
inline RuleOutcome RunRule(RuleFunction function, vesmar::TitleProfile profile,
                           const RuleRequest& request, const vesmar::PakIndex& index,
                           vesmar::FileHandle file = vesmar::kInvalidFile,
                           vesmar::CompositionRule start = {}) {
  std::vector<std::uint8_t> bytes =
      request.tail.has_value()
          ? RuleHeader(request.boundsWidth, request.boundsHeight, 36, *request.tail)
          : RuleHeader(request.boundsWidth, request.boundsHeight);
  if (request.keep != 0) bytes.resize(request.keep);
  return RunRuleOn(function, profile, index, file, bytes, request.name, request.path,
                   request.virtualNumber, start);
}

// Every field that differs from the pipeline's defaults, in record order,
// e.g. "base cgak10; canvas 960x720; scaleX 3/4; offset 0,15".
inline std::string Describe(const vesmar::CompositionRule& rule) {
  std::string out;
  char part[96];
  auto add = [&out](const char* text) {
    if (!out.empty()) out += "; ";
    out += text;
  };
  if (rule.baseName != nullptr) add(("base " + std::string(rule.baseName)).c_str());
  if (rule.canvasWidth != 0 || rule.canvasHeight != 0) {
    std::snprintf(part, sizeof part, "canvas %dx%d", rule.canvasWidth, rule.canvasHeight);
    add(part);
  }
  if (rule.scaleXNum != 1 || rule.scaleXDen != 1) {
    std::snprintf(part, sizeof part, "scaleX %d/%d", rule.scaleXNum, rule.scaleXDen);
    add(part);
  }
  if (rule.scaleYNum != 0 || rule.scaleYDen != 0) {
    std::snprintf(part, sizeof part, "scaleY %d/%d", rule.scaleYNum, rule.scaleYDen);
    add(part);
  }
  if (rule.offsetX != 0 || rule.offsetY != 0) {
    std::snprintf(part, sizeof part, "offset %d,%d", rule.offsetX, rule.offsetY);
    add(part);
  }
  for (int i = 0; i < 2; ++i) {
    const vesmar::FillRect& f = rule.fillRects[i];
    if (f.color == 0 && f.x == 0 && f.y == 0 && f.width == 0 && f.height == 0) continue;
    std::snprintf(part, sizeof part, "fill%d 0x%08X %d,%d %dx%d", i + 1,
                  static_cast<unsigned>(f.color), f.x, f.y, f.width, f.height);
    add(part);
  }
  if (rule.depthOverride != 0) {
    std::snprintf(part, sizeof part, "depth %d", rule.depthOverride);
    add(part);
  }
  return out;
}

// Compares every field; `base` "" means none.
inline void ExpectRule(const RuleOutcome& got, const std::string& base,
                       const vesmar::CompositionRule& want) {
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

// One row-driven case: the request, then what the rule function reports.
struct RuleCase {
  const char* name;
  const char* path;  // as the pipeline passes it: lower-cased, cut at its last '.'
  std::uint16_t boundsWidth;
  std::uint16_t boundsHeight;
  std::int32_t virtualNumber;
  bool matched;
  const char* rule;  // Describe() of the record afterwards; "" for defaults
};

inline std::string CaseLabel(const RuleCase& c) {
  std::string label = std::string(c.name) + "_in_" + c.path + "_" + std::to_string(c.boundsWidth) +
                      "x" + std::to_string(c.boundsHeight) + "_v" + std::to_string(c.virtualNumber);
  for (char& ch : label) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return label;
}

// How gtest shows a failing case.
inline void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << CaseLabel(c);
}

// The one row-case check of every title: `function` on the case's request
// (a header with its bounds) against `index` and `file`, whose probes the
// rules look up; whether it matched and Describe() of the record must be the
// case's. The record is returned for a title's own further checks.
inline vesmar::CompositionRule ExpectRowCase(RuleFunction function, vesmar::TitleProfile profile,
                                             const vesmar::PakIndex& index, vesmar::FileHandle file,
                                             const RuleCase& c) {
  const RuleOutcome got =
      RunRuleOn(function, profile, index, file, RuleHeader(c.boundsWidth, c.boundsHeight), c.name,
                c.path, c.virtualNumber);
  EXPECT_EQ(got.matched, c.matched);
  EXPECT_EQ(Describe(got.rule), c.rule);
  return got.rule;
}

// The same in an archive on disk.
inline vesmar::CompositionRule ExpectRowCase(RuleFunction function, vesmar::TitleProfile profile,
                                             const OpenArchive& archive, const RuleCase& c) {
  EXPECT_TRUE(archive.loaded);
  return ExpectRowCase(function, profile, archive.index, archive.file.Get(), c);
}

// For INSTANTIATE_TEST_SUITE_P: one readable, unique test name per case.
inline std::string CaseName(const ::testing::TestParamInfo<RuleCase>& param) {
  return CaseLabel(param.param);
}

}  // namespace kit::rules
