// Shell-style patterns over entry names: '*', '?' and bracket sets ("[ab]",
// "[a-z]", "[!x]"), matched with A-Z folded as the plug-in folds names. No
// escapes: a backslash is an ordinary byte, as it may be inside a stored name.
#pragma once

#include <string>

namespace vesmar_cli {

// Whether `text` uses any pattern character; plain names are looked up instead.
bool IsPattern(const std::string& text);

// Whether the whole of `name` matches `pattern`.
bool MatchesPattern(const std::string& pattern, const std::string& name);

}  // namespace vesmar_cli
