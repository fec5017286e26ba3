// glibc: blocks below the largest mmap threshold it accepts (32 MiB on 64-bit;
// a 1280x720 bitmap is 3.7 MB) come from the heap instead of fresh mappings,
// and up to 256 MiB of free heap is kept instead of trimmed, so a batch stops
// faulting in every picture's buffers anew. One arena for every thread: what
// one job frees, the next reuses whichever thread runs it (per-thread arenas
// each kept their own jobs' memory, several times the budget with many
// jobs), and malloc_trim reaches all of it, the top of the heap included,
// which it does not in the other arenas. The heap grows 64 MiB at a time:
// each growth holds the process's memory map for writing, and every worker
// that faults in a page meanwhile waits for it, so many small growths
// serialised the workers' first touches. As the last batch runs out, each
// worker trims the heap once more. Other C libraries: nothing is set.
#include "run/memory_settings.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vesmar_cli {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  constexpr int kLargestMmapThreshold = 4 * 1024 * 1024 * static_cast<int>(sizeof(long));
  constexpr int kTrimThreshold = 256 * 1024 * 1024;
  constexpr int kTopPad = 64 * 1024 * 1024;  // below the trim threshold: kept, not trimmed
  // Best effort: a refused setting leaves glibc's default, which is correct,
  // only slower or, for the arenas, less frugal.
  ::mallopt(M_ARENA_MAX, 1);
  ::mallopt(M_MMAP_THRESHOLD, kLargestMmapThreshold);
  ::mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  ::mallopt(M_TOP_PAD, kTopPad);
#endif
}

void GiveFreedMemoryBack() {
#if defined(__GLIBC__)
  // Trims the top of the heap and releases the whole pages of free chunks.
  ::malloc_trim(0);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  constexpr int kDefaultTrimThreshold = 128 * 1024;
  constexpr int kDefaultTopPad = 128 * 1024;  // a trim keeps this much
  // glibc gives back the free top of the heap when a large block in it is
  // freed and the top exceeds the threshold, so this block trims what the
  // finished jobs left while other workers still run. (Volatile: compilers
  // drop a malloc whose block is only freed.)
  constexpr std::size_t kTrimmingBlock = 256 * 1024;
  ::mallopt(M_TOP_PAD, kDefaultTopPad);
  ::mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
  void* volatile block = std::malloc(kTrimmingBlock);
  std::free(block);
#endif
}

}  // namespace vesmar_cli
