// Unpacking an archive: every entry into a file of its own (raw: the stored
// bytes, or the Ogg stream inside an "OGGPAK" wrapper when the wrapper can be
// put back exactly) and a manifest of everything else a rebuild needs. The
// library never creates files: the caller's output places them in the folder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pak/pak_manifest.h"
#include "pak/pak_write_problem.h"
#include "platform/file.h"

namespace vesmar {

struct UnpackOutput {
  void* context = nullptr;
  // Starts the file `fileName` (a portable plain name) in the unpacked folder.
  bool (*begin)(void* context, const char* fileName) = nullptr;
  // The next bytes of the file begun last.
  bool (*write)(void* context, const std::uint8_t* bytes, std::size_t size) = nullptr;
  // Ends the file begun last; `complete` is false when it must be discarded.
  // Called once for every begin that succeeded.
  bool (*end)(void* context, bool complete) = nullptr;
};

// Everything but the digests: the parts, each entry's default file name and
// wrapper, the fillers. A caller may rename files before UnpackPakEntries.
bool DescribePakForUnpack(FileHandle archive, PakManifest& manifest, PakWriteProblem& problem);

// Writes every entry's file through `output` and records its digest. The
// file names must be portable and unique without regard to case.
bool UnpackPakEntries(FileHandle archive, PakManifest& manifest, const UnpackOutput& output,
                      PakWriteProblem& problem);

// Both steps; write FormatPakManifest(manifest) as kPakManifestFileName after.
bool UnpackPak(FileHandle archive, const UnpackOutput& output, PakManifest& manifest,
               PakWriteProblem& problem);

}  // namespace vesmar
