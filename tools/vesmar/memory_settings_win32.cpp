// Windows: nothing to set. The plug-in's blocks come from LocalAlloc and the
// host's from the C runtime, both on the process heap, which hands blocks
// above about 512 KiB straight to VirtualAlloc and back to VirtualFree on
// release; no heap option a host can set changes that.
#include "memory_settings.h"

namespace vesmar_cli {

void KeepFreedMemoryForReuse() {}

}  // namespace vesmar_cli
