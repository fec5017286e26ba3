// Safe output names. Replaces rather than rejects: every entry still gets a
// file, and a person can recognise it. It does not check the length of the
// whole path; a path the system refuses is reported when it is written.
#include "output_names.h"

#include <cstring>

namespace vesmar_cli {

namespace {

constexpr std::size_t kMaxNameBytes = 240;  // below the usual 255-byte limit, room for "~N"

// Characters Windows forbids in names, path separators and drive colons included.
bool IsForbidden(unsigned char c) {
  return c < 0x20 || c == 0x7F || std::strchr("<>:\"/\\|?*", c) != nullptr;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = Lower(c);
  return text;
}

// CON, NUL, COM1 ... name devices on Windows whatever extension follows.
bool IsDeviceName(const std::string& name) {
  std::string stem = Lowered(name.substr(0, name.find('.')));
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

}  // namespace

std::string SafeFileName(const std::string& entryName) {
  std::string name;
  for (char c : entryName) name += IsForbidden(static_cast<unsigned char>(c)) ? '_' : c;
  // Windows drops trailing dots and spaces, which would merge or escape names.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.back() = '_';
  // A leading dot would hide the file (and "." / ".." are handled above).
  if (!name.empty() && name[0] == '.') name[0] = '_';
  if (name.empty()) name.assign(1, '_');
  if (IsDeviceName(name)) name.insert(0, 1, '_');
  if (name.size() > kMaxNameBytes) {
    std::size_t dot = name.rfind('.');
    std::string extension =
        (dot != std::string::npos && name.size() - dot <= 8) ? name.substr(dot) : std::string();
    name = name.substr(0, kMaxNameBytes - extension.size()) + extension;
  }
  return name;
}

std::string StemOf(const std::string& name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string NameRegistry::Claim(const std::string& safeName) {
  if (taken_.insert(Lowered(safeName)).second) return safeName;
  std::size_t dot = safeName.rfind('.');
  std::string stem = dot == std::string::npos ? safeName : safeName.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : safeName.substr(dot);
  for (int n = 2;; ++n) {
    std::string candidate = stem + "~" + std::to_string(n) + extension;
    if (taken_.insert(Lowered(candidate)).second) return candidate;
  }
}

}  // namespace vesmar_cli
