// The lower-cased texts the composite code matches against: archive paths of
// any length (held in a std::string, never cut to a fixed buffer) and the
// fixed, zero-filled entry-name buffer the rule patterns index into.
#pragma once

#include <string>

#include "composite/composition_rule.h"

namespace vesmar {

// `text` with every A-Z folded to a-z and nothing else changed; null gives
// "". For paths: UTF-8 (the W exports, Linux) or the host's ANSI code page,
// where a letter is a letter wherever it stands.
std::string LowerCasedText(const char* text);

// The archive path as the rules see it: lower-cased, ended at its last '.'.
std::string RulePathText(const char* archivePath);

// Zero-fills `buffer`, copies the name in, lower-cases its single-byte letters
// (a trail byte stays, so no pattern mistakes it for a letter) and replaces
// its last '.' by a zero byte (the bytes after it stay, patterns may reach them).
// Fails, leaving the buffer all zero, for a null name or one that does not
// fit with its terminator (200 characters or more).
bool FillNameBuffer(const char* entryName, char (&buffer)[kNameBufferSize]);

// Equal as whole names, folded as every lookup folds them.
bool EqualIgnoringCase(const char* a, const char* b);

}  // namespace vesmar
