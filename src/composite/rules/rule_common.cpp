// The guard and the tail that the three rule functions share.
#include <cstring>

#include "composite/rules/rule_common.h"
#include "cz/cz_header.h"

namespace vesmar {

// Accepts an entry only when ParseCzHeader, started at position 0, succeeds and reports the
// extension, and after the rows have run decides whether the rule counts as a match.
bool ReadRuleHeader(const RuleInputs& inputs, CzHeader& header) {
  std::size_t position = 0;
  return ParseCzHeader(inputs.entryBytes, inputs.entrySize, position, header) &&
         header.hasExtension;
}

bool FinishRuleMatch(CompositionRule& rule, const char* nameBuffer) {
  if (rule.baseName == nullptr && rule.canvasWidth == 0 && rule.canvasHeight == 0 &&
      rule.scaleXNum == 1 && rule.scaleXDen == 1 && rule.offsetX == 0 && rule.offsetY == 0) {
    return false;
  }
  // Comes after the test above, so a rule whose only change was its own name still returns true.
  if (rule.baseName != nullptr && std::strcmp(rule.baseName, nameBuffer) == 0) {
    rule.baseName = nullptr;
  }
  return true;
}

}  // namespace vesmar
