// The rule lookup: each title's rule function in turn, over one record that is
// deliberately not reset between them.
#include "composite/compose_entry.h"

namespace vesmar {
namespace {

using RuleFunction = bool (*)(const RuleInputs&, TitleProfile, CompositionRule&);

constexpr RuleFunction kRuleFunctions[kTitleProfileCount] = {
    MatchRulesProfile0,
    MatchRulesProfile1,
    MatchRulesProfile2,
};

}  // namespace

bool FindCompositionRule(const RuleInputs& inputs, CompositionRule& rule) {
  rule = CompositionRule{};
  for (TitleProfile profile = 0; profile < kTitleProfileCount; ++profile) {
    if (kRuleFunctions[profile](inputs, profile, rule)) return true;
  }
  return false;
}

}  // namespace vesmar
