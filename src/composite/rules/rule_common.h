// The guard and the tail that the three rule functions share, so each title's
// table code states only what differs between the titles.
#pragma once

#include "composite/composition_rule.h"
#include "cz/cz_header.h"

namespace vesmar {

// The guard shared by the rule functions: a valid CZ header whose extension
// (where the bounds are) is announced and present. The tail is optional.
bool ReadRuleHeader(const RuleInputs& inputs, CzHeader& header);

// The tail shared by the rule functions: no match when nothing was set; an
// image is never its own base.
bool FinishRuleMatch(CompositionRule& rule, const char* nameBuffer);

}  // namespace vesmar
