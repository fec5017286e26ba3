// Shared by the rule-table tests: an archive on disk holding chosen probe
// entries, a CZ header carrying the bounds a rule reads, name buffers filled
// the way the pipeline fills them, and a one-line description of a rule so
// expectations can be written straight from the rows. Runs no rule itself.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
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

namespace rulecases {

// The 28-byte header of a CZ3 image (base and extension) carrying the
// bounds the rules read.
inline std::vector<std::uint8_t> CzHead(std::uint16_t boundsWidth, std::uint16_t boundsHeight,
                                        std::uint32_t headerLength = 28) {
  kit::CzImage image;
  image.width = 16;
  image.height = 16;
  image.headerLength = headerLength;
  image.boundsWidth = boundsWidth;
  image.boundsHeight = boundsHeight;
  return kit::WriteCzHeader(image);
}

// An archive whose entries carry `entryNames` (or only numbers), each a
// small CZ header, as the probe lookups need.
inline std::vector<std::uint8_t> ArchiveBytes(const std::vector<std::string>& entryNames,
                                              bool names = true) {
  kit::PakPlan plan;
  plan.names = names;
  for (const std::string& name : entryNames) {
    plan.entries.push_back({name, CzHead(1280, 960), {}, {}});
  }
  return kit::BuildPak(plan);
}

using OpenArchive = kit::OpenArchive;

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

using RuleFunction = bool (*)(const vesmar::RuleInputs&, vesmar::TitleProfile,
                              vesmar::CompositionRule&);

// Runs `function` on a fresh record for the named entry with `entryBytes`.
inline bool RunRule(RuleFunction function, vesmar::TitleProfile profile, const OpenArchive& archive,
                    const std::string& name, const char* path,
                    const std::vector<std::uint8_t>& entryBytes, std::int32_t virtualNumber,
                    vesmar::CompositionRule& rule) {
  rule = vesmar::CompositionRule{};
  NameBuffer buffer(name);
  const vesmar::RuleInputs inputs{archive.file.Get(),
                                  &archive.index,
                                  entryBytes.data(),
                                  static_cast<std::uint32_t>(entryBytes.size()),
                                  path,
                                  buffer.bytes,
                                  kit::VirtualPosition(virtualNumber)};
  return function(inputs, profile, rule);
}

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

// For INSTANTIATE_TEST_SUITE_P: one readable, unique test name per case.
inline std::string CaseName(const ::testing::TestParamInfo<RuleCase>& param) {
  return CaseLabel(param.param);
}

}  // namespace rulecases
