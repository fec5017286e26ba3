// Default names for unpacked entries and the test every file name of a
// manifest must pass. Bytes outside printable ASCII become '_': stored names
// are code page 932 bytes, not UTF-8, and the manifest keeps them exactly.
#include "pak/entry_file_names.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "pak/entry_extension.h"
#include "pak/pak_manifest.h"
#include "platform/name_case.h"
#include "platform/utf_text.h"

namespace vesmar {
namespace {

// Makes one file name per entry, and separately accepts or rejects a given name without changing
// it. An entry's listed name comes from the name table or its number and gains an extension from
// the head bytes if it has no dot. SafeForm then replaces unsuitable bytes, and Unique settles
// clashes against one set of case-folded names kept for the whole run. Table order therefore
// decides which of two clashing entries keeps the plain name.
constexpr std::string_view kReservedBytes = "/\\:*?\"<>|";
constexpr const char* kDeviceNames[] = {"con",  "prn",  "aux",  "nul",    "com0",   "com1", "com2",
                                        "com3", "com4", "com5", "com6",   "com7",   "com8", "com9",
                                        "lpt0", "lpt1", "lpt2", "lpt3",   "lpt4",   "lpt5", "lpt6",
                                        "lpt7", "lpt8", "lpt9", "conin$", "conout$"};

bool IsDeviceName(std::string_view name) {
  // The stem ends at the first dot and spaces before that dot don't count, so "con .tar.gz" is
  // tested as "con".
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (const char* device : kDeviceNames) {
    if (EqualNamesFolded(stem, device)) return true;
  }
  return false;
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldAsciiLetter(c);
  return folded;
}

std::string SafeForm(std::string_view listed) {
  std::string name;
  for (char c : listed) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Works byte by byte, so the length stays the same and a two-byte character is not treated as
    // a unit: 0x83 0x41 becomes "_A".
    const bool keep =
        byte >= 0x20 && byte < 0x7F && kReservedBytes.find(c) == std::string_view::npos;
    name.push_back(keep ? c : '_');
  }
  if (name.find_first_not_of('.') == std::string::npos) name.assign(name.size(), '_');
  // Walks back until a byte that is neither dot nor space: "a. ." becomes "a___".
  for (std::size_t end = name.size(); end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ');
       --end) {
    name[end - 1] = '_';
  }
  if (name.empty()) name.push_back('_');
  if (!IsDeviceName(name)) return name;
  std::string prefixed(1, '_');
  prefixed.append(name);
  return prefixed;
}

// "name~2.ext", "name~3.ext", ...: the first that is free.
std::string Unique(const std::string& name, std::set<std::string>& taken) {
  if (taken.insert(Folded(name)).second) return name;
  const std::size_t dot = name.rfind('.');
  // A leading dot does not start an extension here: a second ".ogg" becomes ".ogg~2", not
  // "~2.ogg".
  const std::size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
  // Candidates are claimed in the set as well. After "a.ogg" and "A.ogg" gave "a.ogg" and
  // "A~2.ogg", a stored "a~2.ogg" finds its name taken and becomes "a~2~2.ogg".
  for (std::uint32_t n = 2;; ++n) {
    std::string candidate(name, 0, cut);
    candidate.push_back('~');
    candidate.append(std::to_string(n));
    candidate.append(name, cut, std::string::npos);
    if (taken.insert(Folded(candidate)).second) return candidate;
  }
}

}  // namespace

bool IsPortableFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the 0x20 test;
    // unsigned, they pass on to the UTF-8 check below.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || kReservedBytes.find(c) != std::string_view::npos) {
      return false;
    }
  }
  if (name.back() == '.' || name.back() == ' ' || IsDeviceName(name)) return false;
  // Only the success of the conversion matters; the converted text is dropped.
  std::u16string utf16;
  return Utf8ToUtf16(name, utf16);
}

std::vector<std::string> DefaultEntryFileNames(
    const std::vector<std::uint8_t>& names,
    const std::vector<std::array<std::uint8_t, kEntryHeadSize>>& heads) {
  std::vector<std::string> files;
  files.reserve(heads.size());
  std::set<std::string> taken{kPakManifestFileName};
  const char* stored = reinterpret_cast<const char*>(names.data());
  for (std::size_t i = 0; i < heads.size(); ++i) {
    std::string listed;
    if (!names.empty()) {
      // Reads up to the terminator and then steps over it, so the table must hold a terminated
      // name for each head, in the same order.
      listed = stored;
      stored += listed.size() + 1;
    } else {
      char number[16];
      std::snprintf(number, sizeof number, "%05u", static_cast<unsigned>(i + 1));
      listed = number;
    }
    if (listed.find('.') == std::string::npos) {
      char extension[4];
      std::uint8_t head[kEntryHeadSize];
      std::memcpy(head, heads[i].data(), kEntryHeadSize);
      const std::size_t length = EntryExtension(head, extension);
      if (length > 0) {
        listed.push_back('.');
        // The extension has no terminator, so its length must be passed. Its raw bytes are cleaned
        // by SafeForm along with the rest of the name.
        listed.append(extension, length);
      }
    }
    files.push_back(Unique(SafeForm(listed), taken));
  }
  return files;
}

}  // namespace vesmar
