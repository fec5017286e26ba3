// Safe output names. Replaces rather than rejects: every entry still gets a
// file, and a person can recognise it. It does not check the length of the
// whole path; a path the system refuses is reported when it is written.
#include "output/output_names.h"

#include <cstring>

#include "output/case_folding.h"
#include "text/utf8_chars.h"

namespace vesmar_cli {

namespace {

// An extension of up to this many characters (dot included) survives cutting.
constexpr std::size_t kKeptExtensionCharacters = 8;

// Characters Windows forbids in names, path separators and drive colons included.
bool IsForbidden(char32_t c) {
  return c < 0x20 || c == 0x7F || (c < 0x80 && std::strchr("<>:\"/\\|?*", static_cast<int>(c)));
}

std::string AsciiLowered(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// CON, NUL, COM1 ... name devices on Windows whatever extension follows.
bool IsDeviceName(const std::string& name) {
  std::string stem = AsciiLowered(name.substr(0, name.find('.')));
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
  static constexpr const char* kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const char* device : kDevices) {
    if (stem == device) return true;
  }
  if (stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) &&
      stem[3] >= '0' && stem[3] <= '9') {
    return true;
  }
  return false;
}

struct Measure {
  std::size_t utf16Units = 0;
  std::size_t utf8Bytes = 0;
  std::size_t characters = 0;
};

Measure MeasureOf(const std::string& text) {
  Measure measure;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = Utf8CharAt(text, at);
    measure.utf16Units += Utf16UnitsOf(c);
    measure.utf8Bytes += c.bytes;
    ++measure.characters;
    at += c.bytes;
  }
  return measure;
}

bool Fits(const Measure& measure, NameLimit limit) {
  return measure.utf16Units <= limit.utf16Units && measure.utf8Bytes <= limit.utf8Bytes;
}

// The longest start of `text` that ends at a character and leaves `room` for
// what follows it.
std::string CutToFit(const std::string& text, const Measure& room, NameLimit limit) {
  Measure used = room;
  std::size_t at = 0;
  while (at < text.size()) {
    const Utf8Char c = Utf8CharAt(text, at);
    used.utf16Units += Utf16UnitsOf(c);
    used.utf8Bytes += c.bytes;
    if (!Fits(used, limit)) break;
    at += c.bytes;
  }
  return text.substr(0, at);
}

// `name` with `suffix` ("" or "~N") before its extension, cut at a character
// to fit `limit`: the stem gives way first, a long extension with it.
std::string Fitted(const std::string& name, const std::string& suffix, NameLimit limit) {
  const std::size_t dot = name.rfind('.');
  const bool split = dot != std::string::npos && dot > 0;
  const std::string stem = split ? name.substr(0, dot) : name;
  const std::string extension = split ? name.substr(dot) : std::string();
  std::string whole = stem + suffix + extension;
  if (Fits(MeasureOf(whole), limit)) return whole;
  const Measure extensionSize = MeasureOf(extension);
  std::string tail = suffix + extension;
  std::string cut;
  if (extensionSize.characters <= kKeptExtensionCharacters) {
    cut = CutToFit(stem, MeasureOf(tail), limit);
  }
  if (cut.empty()) {  // a long extension, or one that leaves the stem no room
    tail = suffix;
    cut = CutToFit(name, MeasureOf(tail), limit);
  }
  // Windows drops trailing dots and spaces; a cut must not leave one at the end.
  if (tail.empty() && !cut.empty() && (cut.back() == '.' || cut.back() == ' ')) cut.back() = '_';
  return cut + tail;
}

}  // namespace

std::string SafeFileName(const std::string& entryName, NameLimit limit) {
  std::string name;
  for (std::size_t at = 0; at < entryName.size();) {
    const Utf8Char c = Utf8CharAt(entryName, at);
    // A byte that is not UTF-8 could not be named on Windows, nor shown.
    if (!c.wellFormed || IsForbidden(c.value)) {
      name += '_';
    } else {
      name.append(entryName, at, c.bytes);
    }
    at += c.bytes;
  }
  // Windows drops trailing dots and spaces, which would merge or escape names.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.back() = '_';
  // A leading dot would hide the file (and "." / ".." are handled above).
  if (!name.empty() && name[0] == '.') name[0] = '_';
  if (name.empty()) name.assign(1, '_');
  if (IsDeviceName(name)) name.insert(0, 1, '_');
  return Fitted(name, std::string(), limit);
}

std::string StemOf(const std::string& name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string NameRegistry::Claim(const std::string& safeName) {
  std::string candidate = Fitted(safeName, std::string(), limit_);
  for (int n = 2; !taken_.insert(CaseFoldedName(candidate)).second; ++n) {
    std::string suffix(1, '~');
    suffix += std::to_string(n);
    candidate = Fitted(safeName, suffix, limit_);
  }
  return candidate;
}

}  // namespace vesmar_cli
