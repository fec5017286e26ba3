// An unpacked archive: its parts, one file per entry, and the bytes of the
// original that no entry covers and that are not zero. Together they are
// everything a rebuild cannot infer, so packing an unchanged folder gives the
// original back byte for byte. Stored as versioned JSON (docs/manifest.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pak/ogg_wrapper.h"
#include "pak/pak_parts.h"
#include "pak/pak_write_problem.h"
#include "pak/sha256.h"

namespace vesmar {

inline constexpr std::uint32_t kPakManifestVersion = 1;
inline constexpr char kPakManifestFormat[] = "vesmar pak manifest";
// The manifest's own name in the unpacked folder; no entry file takes it.
inline constexpr char kPakManifestFileName[] = "manifest.json";

struct ManifestEntryFile {
  std::string file;       // a plain file name in the unpacked folder (UTF-8)
  Sha256Digest sha256{};  // of that file
  // The file holds only the payload of an "OGGPAK" entry; the archive stores
  // `wrapper` in front of it, its payloadLength set to the file's length.
  bool unwrapped = false;
  std::uint8_t wrapper[kOggPakHeadSize] = {};
};

struct FillerRun {
  std::uint64_t at = 0;             // offset in the original
  std::vector<std::uint8_t> bytes;  // not empty
};

struct PakManifest {
  PakParts parts;
  std::vector<ManifestEntryFile> files;  // one per entry, in table order
  // Ascending, apart from each other, after the index and clear of every
  // entry's bytes. Every other byte no entry covers was zero.
  std::vector<FillerRun> fillers;
};

// Whether the manifest can be packed at all: the header agrees with the parts
// (entry count, flags, block size), names and strings end in time, every
// recorded range lies in the recorded file, fillers are where no entry is,
// and every file name is portable. Parsing runs it; PackPak runs it again.
bool CheckPakManifest(const PakManifest& manifest, PakWriteProblem& problem);

}  // namespace vesmar
