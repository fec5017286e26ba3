// The archives behind the pack target's seeds. Both the seed writer and the
// target unpack them the same way into one folder (each file name prefixed by
// its archive's, so they live side by side), so every seed manifest finds its
// files with the recorded digests and the fuzzer starts from packs that work.
#pragma once

#include <string>
#include <vector>

namespace fuzz {

struct PackSeed {
  std::string name;
  std::string manifest;  // the manifest's JSON text
};

// Unpacks every seed archive into `dir` (which exists); aborts on failure.
std::vector<PackSeed> UnpackPackSeeds(const std::string& dir);

}  // namespace fuzz
