// Case classes looked up in the generated runs (case_fold_table.cpp) by binary
// search. The classes join every character with its simple upper case, lower
// case and case folding, which is what NTFS's upcase table and case-folding
// file systems apply character by character.
#include "output/case_folding.h"

#include <algorithm>

#include "output/case_fold_table.h"
#include "text/utf8_chars.h"

namespace vesmar_cli {

char32_t CaseClassOf(char32_t c) {
  if (c >= 0x10000) return c;
  const CaseFoldRun* end = kCaseFoldRuns + kCaseFoldRunCount;
  const CaseFoldRun* after =
      std::upper_bound(kCaseFoldRuns, end, c,
                       [](char32_t value, const CaseFoldRun& run) { return value < run.first; });
  if (after == kCaseFoldRuns) return c;
  const CaseFoldRun& run = after[-1];
  if (c > run.last || (c - run.first) % run.step != 0) return c;
  return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
}

std::string CaseFoldedName(std::string_view utf8) {
  std::string folded;
  folded.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Char c = Utf8CharAt(utf8, at);
    if (c.wellFormed) {
      AppendUtf8(folded, CaseClassOf(c.value));
    } else {
      folded += utf8[at];
    }
    at += c.bytes;
  }
  return folded;
}

}  // namespace vesmar_cli
