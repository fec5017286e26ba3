// glibc: blocks below the largest mmap threshold it accepts (32 MiB on 64-bit;
// a 1280x720 bitmap is 3.7 MB) come from the heap instead of fresh mappings,
// and up to 256 MiB of free heap per arena is kept instead of trimmed, so a
// batch stops faulting in every picture's buffers anew. Other C libraries:
// nothing is set.
#include "memory_settings.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vesmar_cli {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  constexpr int kLargestMmapThreshold = 4 * 1024 * 1024 * static_cast<int>(sizeof(long));
  constexpr int kTrimThreshold = 256 * 1024 * 1024;
  // Best effort: a refused setting leaves glibc's default, which is correct,
  // only slower.
  ::mallopt(M_MMAP_THRESHOLD, kLargestMmapThreshold);
  ::mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

}  // namespace vesmar_cli
