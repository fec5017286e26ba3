// The file a host names in `source`: its ANSI path as passed, or the UTF-16
// path of a W export. One record so the A and W exports share their bodies:
// it opens itself, and gives the narrow text the composite rules match path
// substrings in (the UTF-8 form of a UTF-16 path, so ASCII parts match alike).
#pragma once

#include <string>

#include "platform/file.h"
#include "plugin/exports.h"

namespace vesmar {

struct SourcePath {
  const char* ansi = nullptr;      // the ANSI exports' path
  const char16_t* wide = nullptr;  // the W exports' path
  std::string utf8;                // `wide` as UTF-8
};

SourcePath AnsiSource(const char* path);

// False for a null path or one that is not well-formed UTF-16 (an unpaired
// surrogate), which no rule could be matched against.
bool WideSource(const SusieWideChar* path, SourcePath& source);

FileHandle OpenSource(const SourcePath& source);

// The narrow text for path matching; never null.
const char* MatchPathOf(const SourcePath& source);

}  // namespace vesmar
