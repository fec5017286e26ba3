// Windows: nothing to set. The plug-in's blocks come from LocalAlloc and the
// host's from the C runtime, both on the process heap, which hands blocks
// above about 512 KiB (1 MiB in 64-bit processes) straight to VirtualAlloc and
// back to VirtualFree on release; no heap option open to a host changes that.
// What smaller blocks leave free, the heaps decommit when asked.
#include <malloc.h>
#include <windows.h>

#include "run/memory_settings.h"

namespace vesmar_cli {

void KeepFreedMemoryForReuse() {}

void GiveFreedMemoryBack() {
  ::_heapmin();                          // the C runtime's heap
  ::HeapCompact(::GetProcessHeap(), 0);  // LocalAlloc's
}

void ReturnFreedMemory() {}

}  // namespace vesmar_cli
