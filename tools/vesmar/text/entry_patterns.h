// Shell-style patterns over entry names: '*', '?' and bracket sets ("[ab]",
// "[a-z]", "[!x]"), matched character by character on the decoded (UTF-8)
// name, with ASCII letters folded where the plug-in's lookup folds them. No
// escapes: a backslash is an ordinary character, as it may be inside a name.
#pragma once

#include <string>

namespace vesmar_cli {

// Whether `text` uses any pattern character; plain names are looked up instead.
bool IsPattern(const std::string& text);

// Whether the whole of `name` matches `pattern`. Either may hold bytes that
// are not UTF-8: each such byte is one character.
bool MatchesPattern(const std::string& pattern, const std::string& name);

}  // namespace vesmar_cli
