// glibc: blocks below the largest mmap threshold it accepts (32 MiB on 64-bit;
// a 1280x720 bitmap is 3.7 MB) come from the heap instead of fresh mappings,
// and up to 256 MiB of free heap per arena is kept instead of trimmed, so a
// batch stops faulting in every picture's buffers anew; as the last batch
// runs out, each worker trims its own arena. Other C libraries: nothing is set.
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

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  constexpr int kDefaultTrimThreshold = 128 * 1024;
  // glibc gives back the free top of an arena when a large block in it is
  // freed and the top exceeds the threshold; a thread allocates from its own
  // arena, so this block trims the calling thread's. (Volatile: compilers
  // drop a malloc whose block is only freed.)
  constexpr std::size_t kTrimmingBlock = 256 * 1024;
  ::mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
  void* volatile block = std::malloc(kTrimmingBlock);
  std::free(block);
#endif
}

}  // namespace vesmar_cli
