// The guard and the tail that the three rule functions share.
#include <cstring>

#include "composite/composition_rule.h"
#include "cz/cz_header.h"

namespace vesmar {
namespace {
// Pulls the bounds and an optional tail value out of an entry's raw little-endian bytes, and
// settles at the end whether a rule matched. The two byte readers check no length, so
// ReadRuleHeader tests the entry size before it uses them.
std::uint16_t U16At(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
std::uint32_t U32At(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}
}  // namespace

bool ReadRuleHeader(const RuleInputs& inputs, RuleHeader& header) {
  header = {};
  const std::uint8_t* bytes = inputs.entryBytes;
  // The extension ends at byte 28; an entry too short to hold it gets no rule.
  if (bytes == nullptr || inputs.entrySize < 28) return false;
  if (CzFormatOf(bytes) == NotCz) return false;
  const std::uint32_t headerLength = U32At(bytes, 4);
  if (headerLength <= 15) return false;
  header.boundsWidth = U16At(bytes, 24);
  header.boundsHeight = U16At(bytes, 26);
  // An entry of 28 to 31 bytes still succeeds, only without the tail: reading two bytes at offset
  // 30 takes 32.
  if (headerLength >= 29 && inputs.entrySize >= 32) {
    header.hasTail = true;
    header.tailValue = U16At(bytes, 30);
  }
  return true;
}

bool FinishRuleMatch(CompositionRule& rule, const char* nameBuffer) {
  // The vertical scale and the fills are not tested, so a rule that set only those counts as no
  // match.
  if (rule.baseName == nullptr && rule.canvasWidth == 0 && rule.canvasHeight == 0 &&
      rule.scaleXNum == 1 && rule.scaleXDen == 1 && rule.offsetX == 0 && rule.offsetY == 0) {
    return false;
  }
  if (rule.baseName != nullptr && std::strcmp(rule.baseName, nameBuffer) == 0) {
    rule.baseName = nullptr;
  }
  return true;
}

}  // namespace vesmar
