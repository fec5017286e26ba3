// Sinks, folder output and folder input for the archive writer's tests.
#include "kit/pak_io.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "kit/temp_file.h"
#include "pak/manifest_json.h"
#include "platform/file.h"

namespace kit {
namespace {

// Counts a call even when it is refused, so `calls` may exceed the number of writes that reached
// `bytes`. A refused write adds nothing, not even the part that would have fit.
bool AppendToMemory(void* context, const std::uint8_t* bytes, std::size_t size) {
  MemorySink& sink = *static_cast<MemorySink*>(context);
  ++sink.calls;
  // Compares with the room left rather than with a sum, which could wrap at the default limit of
  // SIZE_MAX. With limit 100 and 90 bytes held, a write of 10 passes and one of 11 is refused.
  if (size > sink.limit - sink.bytes.size()) return false;
  sink.bytes.insert(sink.bytes.end(), bytes, bytes + size);
  return true;
}

// Entry files written with stdio; a file that is not completed is removed.
struct FolderOutput {
  std::string dir;
  std::string path;
  // Open only between BeginFile and EndFile; `path` is kept so that EndFile can remove the file by
  // name.
  std::FILE* file = nullptr;
};

bool BeginFile(void* context, const char* fileName) {
  FolderOutput& out = *static_cast<FolderOutput*>(context);
  out.path = out.dir + "/" + fileName;
  out.file = std::fopen(out.path.c_str(), "wb");
  return out.file != nullptr;
}

bool WriteFile(void* context, const std::uint8_t* bytes, std::size_t size) {
  FolderOutput& out = *static_cast<FolderOutput*>(context);
  return std::fwrite(bytes, 1, size, out.file) == size;
}

bool EndFile(void* context, bool complete) {
  FolderOutput& out = *static_cast<FolderOutput*>(context);
  const bool closed = std::fclose(out.file) == 0;
  out.file = nullptr;
  // A failed close also drops the file, since buffered bytes may not have reached the disk. The
  // result reports the close alone: abandoning an entry with `complete` false still returns true
  // if the close worked.
  if (!complete || !closed) std::remove(out.path.c_str());
  return closed;
}

vesmar::FileHandle OpenInFolder(void* context, const char* fileName) {
  const std::string& dir = *static_cast<const std::string*>(context);
  return vesmar::OpenFileForRead((dir + "/" + fileName).c_str());
}

}  // namespace

vesmar::ByteSink MemorySink::Sink() {
  // The sink points at this object, so the MemorySink must stay alive and unmoved while the sink
  // is in use.
  return {this, AppendToMemory};
}

vesmar::PackInput InputFrom(const std::string& dir) {
  // The cast only fits the string into the context pointer; OpenInFolder turns it back into a
  // const string and never changes it.
  return {const_cast<std::string*>(&dir), OpenInFolder};
}

Rebuilt RebuildBytes(
    const std::vector<std::uint8_t>& archive,
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& replacements) {
  TempFile file(archive, ".pak");
  vesmar::ScopedFile source(vesmar::OpenFileForRead(file.c_str()));
  EXPECT_TRUE(source.IsOpen());
  std::vector<vesmar::PakReplacement> list;
  for (const auto& [index, bytes] : replacements) list.push_back({index, bytes});
  MemorySink sink;
  Rebuilt result;
  result.ok = vesmar::RebuildPak(source.Get(), list, sink.Sink(), result.summary, result.problem);
  // Moved out whether or not the rebuild succeeded, so a test can look at what was written before
  // a failure.
  result.bytes = std::move(sink.bytes);
  // The source is only read.
  EXPECT_EQ(ReadWholeFile(file.path()), archive);
  return result;
}

Unpacked UnpackInto(const std::vector<std::uint8_t>& archive, const std::string& dir) {
  TempFile file(archive, ".pak");
  vesmar::ScopedFile source(vesmar::OpenFileForRead(file.c_str()));
  EXPECT_TRUE(source.IsOpen());
  FolderOutput folder;
  folder.dir = dir;
  const vesmar::UnpackOutput output{&folder, BeginFile, WriteFile, EndFile};
  Unpacked result;
  result.ok = vesmar::UnpackPak(source.Get(), output, result.manifest, result.problem);
  // The manifest file is written only after a successful unpack; on failure `manifestText` stays
  // empty and `problem` holds the reason.
  if (result.ok) {
    result.manifestText = vesmar::FormatPakManifest(result.manifest);
    const std::string text = result.manifestText;
    std::FILE* out = std::fopen((dir + "/" + vesmar::kPakManifestFileName).c_str(), "wb");
    EXPECT_NE(out, nullptr);
    // EXPECT_NE does not end the function, so the null check is still needed before writing.
    if (out != nullptr) {
      EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), out), text.size());
      std::fclose(out);
    }
  }
  return result;
}

Packed PackFrom(const vesmar::PakManifest& manifest, const std::string& dir,
                std::size_t outputLimit) {
  MemorySink sink;
  sink.limit = outputLimit;
  Packed result;
  result.ok =
      vesmar::PackPak(manifest, InputFrom(dir), sink.Sink(), result.summary, result.problem);
  result.bytes = std::move(sink.bytes);
  return result;
}

Packed PackText(const std::string& manifestText, const std::string& dir) {
  vesmar::PakManifest manifest;
  Packed result;
  // On a parse failure nothing is packed: `ok` is still false and `bytes` empty, with `problem`
  // filled by the parser.
  if (!vesmar::ParsePakManifest(manifestText, manifest, result.problem)) return result;
  return PackFrom(manifest, dir);
}

}  // namespace kit
