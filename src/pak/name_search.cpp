// The name comparison every lookup uses, the plain name-by-name search, and
// the choice of the widest vector search the processor has.
#include "pak/name_search.h"

#include "pak/name_table.h"
#include "platform/name_case.h"

namespace vesmar {

std::string_view CutAtLastDot(std::string_view text) {
  const std::size_t dot = text.rfind('.');
  return dot == std::string_view::npos ? text : text.substr(0, dot);
}

// The cheap tests come first: the cut must end exactly where the key does.
bool StoredNameMatches(std::string_view stored, std::string_view key) {
  if (stored.size() < key.size()) return false;
  if (stored.size() > key.size() && stored[key.size()] != '.') return false;
  // Names in one archive tend to share their start and differ at the end.
  // Folding the last byte alone admits more than the walk does, never less.
  if (!key.empty() && FoldAsciiLetter(stored[key.size() - 1]) != FoldAsciiLetter(key.back()))
    return false;
  if (!EqualNamesFolded(stored.substr(0, key.size()), key)) return false;
  return CutAtLastDot(stored).size() == key.size();
}

std::uint32_t FindStoredNamePlain(const char* table, std::size_t, std::uint32_t count,
                                  std::string_view key) {
  NameWalk names(table);
  std::uint32_t i = 0;
  while (i < count && !StoredNameMatches(names.Next(), key)) ++i;
  return i;
}

std::uint32_t FindStoredName(const char* table, std::size_t length, std::uint32_t count,
                             std::string_view key) {
#if VESMAR_WIDE_VECTOR_CODE
  if (HasAvx2()) return FindStoredNameAvx2(table, length, count, key);
#endif
#if VESMAR_SSE2_CODE
  if (HasSse2()) return FindStoredNameSse2(table, length, count, key);
#endif
  return FindStoredNamePlain(table, length, count, key);
}

bool MeasureAndFindNamePlain(const char* table, std::size_t available, std::uint32_t count,
                             std::uint32_t limit, std::string_view key, std::size_t& length,
                             std::uint32_t& found) {
  found = count;
  if (!MeasureNameTable(table, available, count, limit, length)) return false;
  found = FindStoredNamePlain(table, length, count, key);
  return true;
}

void SearchArrivedNames(const char* table, std::size_t got, std::uint32_t count,
                        std::uint32_t limit, std::string_view key, NameSearchProgress& progress) {
#if VESMAR_WIDE_VECTOR_CODE
  if (HasAvx2()) return SearchArrivedNamesAvx2(table, got, count, limit, key, progress);
#endif
#if VESMAR_SSE2_CODE
  if (HasSse2()) return SearchArrivedNamesSse2(table, got, count, limit, key, progress);
#endif
  // The plain way measures and walks the whole table at the end.
  static_cast<void>(table);
  static_cast<void>(got);
  static_cast<void>(count);
  static_cast<void>(limit);
  static_cast<void>(key);
  static_cast<void>(progress);
}

bool FinishNameSearch(const char* table, std::size_t available, std::uint32_t count,
                      std::uint32_t limit, std::string_view key, NameSearchProgress& progress,
                      std::size_t& length, std::uint32_t& found) {
#if VESMAR_WIDE_VECTOR_CODE
  if (HasAvx2()) {
    return FinishNameSearchAvx2(table, available, count, limit, key, progress, length, found);
  }
#endif
#if VESMAR_SSE2_CODE
  if (HasSse2()) {
    return FinishNameSearchSse2(table, available, count, limit, key, progress, length, found);
  }
#endif
  return MeasureAndFindNamePlain(table, available, count, limit, key, length, found);
}

}  // namespace vesmar
