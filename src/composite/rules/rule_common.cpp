// The guard and the tail that the three rule functions share.
#include <cstring>

#include "composite/composition_rule.h"
#include "cz/cz_header.h"
#include "platform/little_endian.h"

namespace vesmar {

bool ReadRuleHeader(const RuleInputs& inputs, RuleHeader& header) {
  header = {};
  const std::uint8_t* bytes = inputs.entryBytes;
  // The extension ends at byte 28; an entry too short to hold it gets no rule.
  if (bytes == nullptr || inputs.entrySize < 28) return false;
  if (CzFormatOf(bytes) == NotCz) return false;
  const std::uint32_t headerLength = LoadU32Le(bytes + 4);
  if (headerLength <= 15) return false;
  header.boundsWidth = LoadU16Le(bytes + 24);
  header.boundsHeight = LoadU16Le(bytes + 26);
  if (headerLength >= 29 && inputs.entrySize >= 32) {
    header.hasTail = true;
    header.tailValue = LoadU16Le(bytes + 30);
  }
  return true;
}

bool FinishRuleMatch(CompositionRule& rule, const char* nameBuffer) {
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
