// Whether two file names are one file on a case-insensitive file system (NTFS,
// and the case-insensitive ones elsewhere), so that entries whose names differ
// only in case, in any script, are given names of their own. Deliberately
// coarse: a few more names judged alike only cost a "~2".
#pragma once

#include <string>
#include <string_view>

namespace vesmar_cli {

// The smallest member of `c`'s case class (A for a, Σ for σ and ς, I for ı);
// characters beyond the Basic Multilingual Plane are their own class.
char32_t CaseClassOf(char32_t c);

// The name with every character replaced by its class: equal for two names
// exactly when a case-insensitive file system may take them for one file.
// Bytes that are not UTF-8 stay as they are.
std::string CaseFoldedName(std::string_view utf8);

}  // namespace vesmar_cli
