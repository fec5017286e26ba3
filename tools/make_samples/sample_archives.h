// The sample archives of the demo and the end-to-end tests: for each of the
// three title profiles archives whose paths and entries make its composite
// rules fire, plus an archive without names and one with wrapped Ogg audio.
// Each archive is built on demand, so a test pays only for what it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/pak_writer.h"
#include "sample_pictures.h"

namespace samples {

struct SampleEntry {
  std::string name;  // stored name (the archive may not store it)
  bool isPicture = false;
  Picture picture;                  // when isPicture
  CzPlacement placement;            // when isPicture
  std::vector<std::uint8_t> bytes;  // the entry's data as stored
};

struct SampleArchive {
  std::string path;  // relative to the samples directory, '/' separated
  bool names = true;
  std::vector<SampleEntry> entries;

  const SampleEntry* Find(const std::string& name) const;  // exact stored name
  std::vector<std::uint8_t> PakBytes() const;
};

// Every sample archive's relative path, in a fixed order.
std::vector<std::string> SampleArchivePaths();
// One archive; throws for an unknown path. Without `encode` the pictures are
// drawn but not encoded (entry bytes stay empty), which is much quicker.
SampleArchive BuildSampleArchive(const std::string& path, bool encode = true);

}  // namespace samples
