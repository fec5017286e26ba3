// Fuzz target for packing from a manifest: the JSON is read and checked, the
// entry files (unpacked seed archives, see pack_corpus.h) are hashed, and the
// archive is planned and written into an output of fixed capacity. A refusal
// must carry a reason; a success must fill exactly the size it announced and
// give an archive the loader reads, with the manifest's entry count; a parsed
// manifest must read back from its own text unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "pack_corpus.h"
#include "pak/manifest_json.h"
#include "pak/pack_pak.h"
#include "pak/pak_index.h"
#include "platform/file.h"

namespace {

constexpr std::size_t kOutputCapacity = 4 << 20;

std::string folder;

struct Output {
  std::vector<std::uint8_t> bytes;
};

bool Take(void* context, const std::uint8_t* bytes, std::size_t size) {
  Output& output = *static_cast<Output*>(context);
  if (size > kOutputCapacity - output.bytes.size()) return false;  // the output is full
  output.bytes.insert(output.bytes.end(), bytes, bytes + size);
  return true;
}

vesmar::FileHandle Open(void*, const char* fileName) {
  return vesmar::OpenFileForRead((folder + "/" + fileName).c_str());
}

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "pack_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = fuzz::ScratchPath("pack/files");
  std::filesystem::create_directories(folder);
  fuzz::UnpackPackSeeds(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vesmar::PakManifest manifest;
  vesmar::PakWriteProblem problem;
  if (!vesmar::ParsePakManifest(text, manifest, problem)) {
    Check(problem.failure != vesmar::PakWriteFailure::None, "refused without a reason");
    Check(problem.at <= size, "fault placed past the input");
    Check(manifest.files.empty() && manifest.parts.entries.empty(), "refused but not empty");
    return 0;
  }
  const std::string again = vesmar::FormatPakManifest(manifest);
  vesmar::PakManifest reread;
  Check(vesmar::ParsePakManifest(again, reread, problem), "own text refused");
  Check(vesmar::FormatPakManifest(reread) == again, "own text read back differently");

  Output output;
  const vesmar::ByteSink sink{&output, Take};
  const vesmar::PackInput input{nullptr, Open};
  vesmar::PakPackSummary summary;
  if (!vesmar::PackPak(manifest, input, sink, summary, problem)) {
    Check(problem.failure != vesmar::PakWriteFailure::None, "pack refused without a reason");
    Check(summary.outputSize == 0, "refused with a size");
    return 0;
  }
  Check(output.bytes.size() == summary.outputSize, "wrote other than the announced size");
  const std::string path = fuzz::ScratchPath("pack/out.pak");
  fuzz::WriteWholeFile(path, output.bytes.data(), output.bytes.size());
  vesmar::ScopedFile file(vesmar::OpenFileForRead(path.c_str()));
  vesmar::PakIndex index;
  Check(vesmar::LoadPakIndex(file.Get(), index), "packed archive does not load");
  Check(vesmar::PakEntryCount(index) == manifest.parts.entries.size(), "entry count changed");
  return 0;
}
