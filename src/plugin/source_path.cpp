// Opening the host's source by whichever path it gave.
#include "plugin/source_path.h"

#include <string_view>

#include "platform/utf_text.h"

namespace vesmar {

// Keeps the host's pointer, not a copy, so the path must outlive the record. A null path is kept
// as null.
SourcePath AnsiSource(const char* path) {
  SourcePath source;
  source.ansi = path;
  return source;
}

// The record is reset first, and `wide` is set only after the conversion succeeds, so a refused
// path never leaves a wide pointer behind.
bool WideSource(const SusieWideChar* path, SourcePath& source) {
  source = SourcePath{};
  if (path == nullptr) return false;
  const auto* text = reinterpret_cast<const char16_t*>(path);
  if (!Utf16ToUtf8(std::u16string_view(text), source.utf8)) return false;
  source.wide = text;
  return true;
}

FileHandle OpenSource(const SourcePath& source) {
  return source.wide != nullptr ? OpenFileForReadW(source.wide) : OpenFileForRead(source.ansi);
}

// The result points into `source` or the host's own string, so it must not outlive either.
const char* MatchPathOf(const SourcePath& source) {
  if (source.wide != nullptr) return source.utf8.c_str();
  return source.ansi != nullptr ? source.ansi : "";
}

}  // namespace vesmar
