// What the title rule tables are written in: the fields a row assigns (canvas,
// scales, offsets set or added, fills), rows keyed by name patterns, and the
// branch table each title starts from, with the evaluators that apply them.
// No title's data lives here; each title's file holds its own tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "bitmap/dib.h"
#include "composite/composition_rule.h"

namespace vesmar {

// An offset is left alone, set to `value`, or moved by `value` from what it
// holds at that moment (what a placement set, else the default).
enum class OffsetStep : std::uint8_t { Keep, Set, Add };
struct OffsetChange {
  OffsetStep step = OffsetStep::Keep;
  std::int32_t value = 0;
};

struct CanvasChange {
  std::int32_t width = 0;  // 0 x 0: left alone (no row sets a zero canvas)
  std::int32_t height = 0;
};
struct ScaleChange {
  std::int32_t num = 0;
  std::int32_t den = 0;  // 0: left alone
};
struct FillChange {
  bool set = false;
  FillRect rect;
};

// The fields one row or placement assigns; what it does not name stays as
// the rule holds it. Written as a chain in the tables, in the words of the
// rows: Fields().Canvas(960, 720).ScaleX(3, 4).AddOffsetX(-5).
struct RuleFields {
  CanvasChange canvas;
  ScaleChange scaleX;
  ScaleChange scaleY;
  OffsetChange offsetX;
  OffsetChange offsetY;
  FillChange fill1;  // fillRects[0]
  FillChange fill2;  // fillRects[1]

  constexpr RuleFields Canvas(std::int32_t width, std::int32_t height) const {
    RuleFields f = *this;
    f.canvas = {width, height};
    return f;
  }
  constexpr RuleFields ScaleX(std::int32_t num, std::int32_t den) const {
    RuleFields f = *this;
    f.scaleX = {num, den};
    return f;
  }
  constexpr RuleFields ScaleY(std::int32_t num, std::int32_t den) const {
    RuleFields f = *this;
    f.scaleY = {num, den};
    return f;
  }
  constexpr RuleFields OffsetX(std::int32_t value) const {
    RuleFields f = *this;
    f.offsetX = {OffsetStep::Set, value};
    return f;
  }
  constexpr RuleFields OffsetY(std::int32_t value) const {
    RuleFields f = *this;
    f.offsetY = {OffsetStep::Set, value};
    return f;
  }
  constexpr RuleFields AddOffsetX(std::int32_t value) const {
    RuleFields f = *this;
    f.offsetX = {OffsetStep::Add, value};
    return f;
  }
  constexpr RuleFields AddOffsetY(std::int32_t value) const {
    RuleFields f = *this;
    f.offsetY = {OffsetStep::Add, value};
    return f;
  }
  // `color` is written 0xAARRGGBB, as a FillRect holds it.
  constexpr RuleFields Fill1(std::uint32_t color, std::int32_t x, std::int32_t y,
                             std::int32_t width, std::int32_t height) const {
    RuleFields f = *this;
    f.fill1 = {true, {color, x, y, width, height}};
    return f;
  }
  constexpr RuleFields Fill2(std::uint32_t color, std::int32_t x, std::int32_t y,
                             std::int32_t width, std::int32_t height) const {
    RuleFields f = *this;
    f.fill2 = {true, {color, x, y, width, height}};
    return f;
  }
};

// The start of a chain: assigns nothing.
constexpr RuleFields Fields() {
  return {};
}

void ApplyRuleFields(const RuleFields& fields, CompositionRule& rule);

// Virtual numbers come from a sign-propagating shift, so any int8 value can
// arrive; this one cannot.
inline constexpr std::int32_t kAnyVirtualNumber = std::numeric_limits<std::int32_t>::min();

// One row: it fits when any of its patterns fits the name (from `offset`,
// see ApplyFirstNameRow) and, when it names one, the virtual number is equal.
struct NameRow {
  // Up to four patterns, written {"05b", "05c"}; unused ones null.
  struct Names {
    const char* patterns[4] = {};
    constexpr Names(const char* a, const char* b = nullptr, const char* c = nullptr,
                    const char* d = nullptr)
        : patterns{a, b, c, d} {}
  };

  constexpr NameRow(Names rowNames, const char* rowBase, RuleFields rowFields = {},
                    std::int32_t rowVirtualNumber = kAnyVirtualNumber)
      : names(rowNames), baseName(rowBase), fields(rowFields), virtualNumber(rowVirtualNumber) {}

  Names names;
  const char* baseName;        // null: left alone
  RuleFields fields;           // what else the row assigns
  std::int32_t virtualNumber;  // kAnyVirtualNumber, or the one it requires
};

bool NameRowFits(const NameRow& row, const char* nameBuffer, std::size_t offset,
                 std::int32_t virtualNumber);

// Applies the first row that fits, with its patterns tested from `offset` of
// the name; false when none fits (nothing is assigned then).
bool ApplyFirstNameRow(std::span<const NameRow> rows, const char* nameBuffer, std::size_t offset,
                       std::int32_t virtualNumber, CompositionRule& rule);

// Rows keyed by the first characters of a name: the first group whose
// pattern fits hands the rest of the name to its rows.
struct NameGroup {
  const char* names;  // a pattern such as "fgay*"
  std::span<const NameRow> rows;
};

// Applies the first fitting row of the first group that fits, with the rows'
// patterns tested from `restOffset`; false when nothing fits.
bool ApplyGroupRows(std::span<const NameGroup> groups, const char* nameBuffer,
                    std::size_t restOffset, std::int32_t virtualNumber, CompositionRule& rule);

// A suffix pattern (the rest of a name from a fixed offset) and the base it
// selects; "" is a name that ends there. A list ends at the first null suffix.
struct SuffixBase {
  const char* suffix = nullptr;
  const char* baseName = nullptr;
};

// The base of the first suffix that fits the name from `offset`, or null.
const char* FirstSuffixBase(std::span<const SuffixBase> suffixes, const char* nameBuffer,
                            std::size_t offset);

// What a branch does once taken: assigns fields from its rows, given the
// request and the header the guard read.
using BranchHandler = void (*)(const RuleInputs& inputs, const CzHeader& header,
                               CompositionRule& rule);

// One branch of a title's branch table: the names it takes, the archive kind
// (a row of kArchiveKinds) whose path substring selects it and whose probe
// entry confirms it, and what it does.
struct RuleBranch {
  const char* names;  // a pattern such as "cg*"
  std::int32_t kindRow;
  BranchHandler apply;
};

// A handler that applies the first row of `kRows` that fits the whole name.
template <const auto& kRows>
void ApplyNameRows(const RuleInputs& inputs, const CzHeader& /*header*/, CompositionRule& rule) {
  ApplyFirstNameRow(kRows, inputs.nameBuffer, 0, VirtualNumberOf(inputs.position), rule);
}

// The first branch whose names fit and whose kind name the path contains, or
// null. Later branches are never tried once one is taken.
const RuleBranch* SelectRuleBranch(std::span<const RuleBranch> branches, const RuleInputs& inputs,
                                   TitleProfile profile);

// Whether the probe entry of `kindRow` for `profile` is in the archive.
bool HasBranchProbe(const RuleInputs& inputs, std::int32_t kindRow, TitleProfile profile);

// The guard, the branch selection and the probe together: the branch the
// request takes when its probe is in the archive, else null. The first branch
// taken is the only one, even when its probe is missing. `header` holds the
// fields the rows read.
const RuleBranch* TakeConfirmedBranch(std::span<const RuleBranch> branches,
                                      const RuleInputs& inputs, TitleProfile profile,
                                      CzHeader& header);

// The whole rule function of a title whose branches are all RuleBranch rows:
// the confirmed branch's handler, then the shared finish.
bool MatchRuleBranches(std::span<const RuleBranch> branches, const RuleInputs& inputs,
                       TitleProfile profile, CompositionRule& rule);

// The bounds test most background and event placements share.
inline bool IsWide1280By720Or960(const CzHeader& header) {
  return header.boundsWidth == 1280 && (header.boundsHeight == 720 || header.boundsHeight == 960);
}

}  // namespace vesmar
