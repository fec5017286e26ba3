// The two export families behind one set of calls. Records of the ANSI
// exports carry the stored name's bytes, which are decoded here; records of
// the Unicode exports carry the decoded name, whose bytes are recovered with
// the same codec, so both give the host the same EntryRecord.
#include "plugin_calls.h"

#include "native_files.h"

namespace vesmar_cli {

namespace {

constexpr std::uint32_t kMemoryOutput = 0x100;  // GetFile: file input, memory output

bool AllZero(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

}  // namespace

bool TargetOf(const PluginApi& /*api*/, const std::string& path, PluginTarget& target,
              std::string& error) {
  target = PluginTarget{};
  target.path = path;
  target.hasAnsi = AnsiPathOf(path, target.ansi);
  if (!target.hasAnsi) {
    error = path + ": the name cannot be given to the plug-in in this system's code page";
    return false;
  }
  return true;
}

std::int32_t PluginIsSupported(const PluginApi& api, const PluginTarget& target,
                               const std::uint8_t* head) {
  // The head is passed by address, as hosts that read it themselves do.
  return api.isSupported(target.ansi.c_str(), reinterpret_cast<std::intptr_t>(head));
}

std::int32_t PluginListArchive(const PluginApi& api, const PluginTarget& target,
                               std::vector<EntryRecord>& entries) {
  entries.clear();
  PluginBlock list(api);
  std::int32_t code = api.getArchiveInfo(target.ansi.c_str(), 0, 0, list.Out());
  if (code != 0) return code;
  if (list.Empty()) return 8;
  const std::size_t size = list.Size();
  const std::uint8_t* bytes = list.Bytes();
  for (std::size_t offset = 0; offset + kFileInfoRecordSize <= size;
       offset += kFileInfoRecordSize) {
    if (AllZero(bytes + offset, kFileInfoRecordSize)) return 0;
    EntryRecord entry = DecodeFileInfoRecord(bytes + offset);
    entry.listIndex = entries.size();
    entries.push_back(entry);
  }
  entries.clear();
  return 8;  // no closing record
}

std::int32_t PluginLookUp(const PluginApi& api, const PluginTarget& target,
                          const std::string& rawName, EntryRecord& entry) {
  std::uint8_t record[kFileInfoRecordSize] = {};
  std::int32_t code = api.getFileInfo(target.ansi.c_str(), 0, rawName.c_str(), 0, record);
  entry = code == 0 ? DecodeFileInfoRecord(record) : EntryRecord{};
  return code;
}

std::int32_t PluginGetFile(const PluginApi& api, const PluginTarget& target, std::uint32_t position,
                           PluginBlock& block) {
  return api.getFile(target.ansi.c_str(), static_cast<std::int32_t>(position), block.Out(),
                     kMemoryOutput, nullptr, 0);
}

std::int32_t PluginIsSupportedPicture(const PluginApi& api, const PluginTarget& target,
                                      const std::uint8_t* head) {
  return api.isSupportedPicture(target.ansi.c_str(), reinterpret_cast<std::intptr_t>(head));
}

std::int32_t PluginGetPicture(const PluginApi& api, const PluginTarget& target, PluginBlock& info,
                              PluginBlock& pixels) {
  return api.getPicture(target.ansi.c_str(), 0, 0, info.Out(), pixels.Out(), nullptr, 0);
}

}  // namespace vesmar_cli
