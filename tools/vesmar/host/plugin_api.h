// The plug-in as a host sees it: a table of its exports, ANSI and Unicode,
// plus the two memory functions that release and measure the blocks it hands
// out. Filled by the one loader file of the operating system; nothing else
// knows how. The Unicode ones and the failure reasons may be missing from an
// older vesmar.spi.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/exports.h"

namespace vesmar_cli {

struct PluginApi {
  decltype(&::GetPluginInfo) getPluginInfo = nullptr;
  decltype(&::IsSupported) isSupported = nullptr;
  decltype(&::GetArchiveInfo) getArchiveInfo = nullptr;
  decltype(&::GetFileInfo) getFileInfo = nullptr;
  decltype(&::GetFile) getFile = nullptr;
  decltype(&::IsSupportedPicture) isSupportedPicture = nullptr;
  decltype(&::GetPicture) getPicture = nullptr;
  decltype(&::IsSupportedW) isSupportedW = nullptr;
  decltype(&::GetArchiveInfoW) getArchiveInfoW = nullptr;
  decltype(&::GetFileInfoW) getFileInfoW = nullptr;
  decltype(&::GetFileW) getFileW = nullptr;
  decltype(&::GetPictureW) getPictureW = nullptr;
  // Why the calling thread's last call failed (plugin_calls.h reads it).
  decltype(&::GetLastFailureReason) getLastFailureReason = nullptr;
  decltype(&::GetLastFailureReasonW) getLastFailureReasonW = nullptr;
  void (*freeBlock)(void* block) = nullptr;         // LocalFree
  std::size_t (*blockSize)(void* block) = nullptr;  // LocalSize
  std::string origin;                               // where the plug-in came from, for messages

  bool HasUnicodeExports() const {
    return isSupportedW != nullptr && getArchiveInfoW != nullptr && getFileInfoW != nullptr &&
           getFileW != nullptr && getPictureW != nullptr;
  }
};

// `path` empty means the default: the linked library on Linux, vesmar.spi
// beside the executable on Windows. On failure `error` says why.
bool LoadPlugin(const std::string& path, PluginApi& api, std::string& error);

// A block the plug-in handed over, released with its LocalFree on every path.
class PluginBlock {
 public:
  explicit PluginBlock(const PluginApi& api) : api_(api) {}
  PluginBlock(const PluginBlock&) = delete;
  PluginBlock& operator=(const PluginBlock&) = delete;
  ~PluginBlock() { Reset(); }

  void** Out() {
    Reset();
    return &block_;
  }
  void Reset() {
    if (block_ != nullptr) api_.freeBlock(block_);
    block_ = nullptr;
  }
  const std::uint8_t* Bytes() const { return static_cast<const std::uint8_t*>(block_); }
  std::size_t Size() const { return block_ == nullptr ? 0 : api_.blockSize(block_); }
  bool Empty() const { return block_ == nullptr; }

 private:
  const PluginApi& api_;
  void* block_ = nullptr;
};

}  // namespace vesmar_cli
