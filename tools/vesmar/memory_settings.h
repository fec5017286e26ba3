// How the host's process allocator treats the large blocks every picture
// takes and gives back. The plug-in releases all it took on each call; the
// settings only decide whether the process keeps that memory mapped for the
// next call or returns it to the system and faults it in again.
#pragma once

namespace vesmar_cli {

// Called once, as the host starts and before any worker thread does.
void KeepFreedMemoryForReuse();

}  // namespace vesmar_cli
