// Unpacking the pack target's seed archives: the kit's layouts, small enough
// for the fuzzer's input limit.
#include "pack_corpus.h"

#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "kit/pak_variants.h"
#include "kit/pak_writer.h"
#include "pak/manifest_json.h"
#include "pak/unpack_pak.h"

namespace fuzz {
namespace {

// The context handed to the three callbacks below. It holds one open file at a time: Begin sets
// it, Write appends to it and End closes it.
struct Folder {
  std::string dir;
  std::FILE* file = nullptr;
};

bool Begin(void* context, const char* fileName) {
  Folder& folder = *static_cast<Folder*>(context);
  folder.file = std::fopen((folder.dir + "/" + fileName).c_str(), "wb");
  return folder.file != nullptr;
}

bool Write(void* context, const std::uint8_t* bytes, std::size_t size) {
  return std::fwrite(bytes, 1, size, static_cast<Folder*>(context)->file) == size;
}

// The flag is ignored and a partial file is left in place, because UnpackPackSeeds aborts when
// unpacking fails.
bool End(void* context, bool) {
  return std::fclose(static_cast<Folder*>(context)->file) == 0;
}

}  // namespace

std::vector<PackSeed> UnpackPackSeeds(const std::string& dir) {
  std::vector<kit::PakVariant> archives;
  for (kit::PakVariant& variant : kit::PakVariants()) {
    // The kit's own "many_entries" is left out; a numbered archive of 200 entries, added below,
    // stands in for it.
    if (variant.name != "many_entries") archives.push_back(std::move(variant));
  }
  archives.push_back({"many_numbered", kit::BuildPak(kit::ManyEntries(200, false, 20))});
  std::vector<PackSeed> seeds;
  for (const kit::PakVariant& archive : archives) {
    const std::string path = dir + "/" + archive.name + ".pak";
    WriteWholeFile(path, archive.bytes.data(), archive.bytes.size());
    vesmar::ScopedFile file(vesmar::OpenFileForRead(path.c_str()));
    vesmar::PakManifest manifest;
    vesmar::PakWriteProblem problem;
    Folder folder{dir};
    const vesmar::UnpackOutput output{&folder, Begin, Write, End};
    bool ok = vesmar::DescribePakForUnpack(file.Get(), manifest, problem);
    // All archives unpack into the same folder, so the archive name keeps equal entry names from
    // overwriting each other. This must come before UnpackPakEntries, so that the files written
    // and the manifest returned agree on the names.
    for (vesmar::ManifestEntryFile& entry : manifest.files) {
      entry.file = archive.name + "-" + entry.file;
    }
    // Skipped when describing failed, so `problem` still holds the first cause for the message
    // below.
    ok = ok && vesmar::UnpackPakEntries(file.Get(), manifest, output, problem);
    // The archive is no longer needed once its entries are out; the file handle itself closes at
    // the end of the round.
    std::remove(path.c_str());
    if (!ok) {
      std::fprintf(stderr, "cannot unpack %s: %s\n", archive.name.c_str(),
                   vesmar::PakWriteFailureText(problem.failure));
      std::abort();
    }
    seeds.push_back({archive.name, vesmar::FormatPakManifest(manifest)});
  }
  return seeds;
}

}  // namespace fuzz
