// The file-name limit on Windows: NTFS, FAT32 and exFAT take 255 UTF-16 units.
// Wine keeps files under their UTF-8 names on the Unix file system beneath it,
// which takes 255 bytes and silently cuts longer names (even inside a
// character), so there the byte limit holds as well.
#include <windows.h>

#include <cstdint>

#include "output/output_names.h"

namespace vesmar_cli {

namespace {

bool RunsUnderWine() {
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

NameLimit NativeNameLimit() {
  static const NameLimit limit{255, RunsUnderWine() ? std::size_t{255} : SIZE_MAX};
  return limit;
}

}  // namespace vesmar_cli
