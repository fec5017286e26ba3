// Linux build: the host is linked with libvesmar.so, so "loading" only fills
// the table with the library's exports. It cannot load any other plug-in.
#include "host/plugin_api.h"

namespace vesmar_cli {

namespace {
void FreeBlock(void* block) {
  ::LocalFree(block);
}
std::size_t BlockSize(void* block) {
  return ::LocalSize(block);
}
}  // namespace

bool LoadPlugin(const std::string& path, PluginApi& api, std::string& error) {
  if (!path.empty()) {
    error = "this build is linked with libvesmar.so and cannot load " + path +
            " (--plugin is for the Windows build)";
    return false;
  }
  api.getPluginInfo = &::GetPluginInfo;
  api.isSupported = &::IsSupported;
  api.getArchiveInfo = &::GetArchiveInfo;
  api.getFileInfo = &::GetFileInfo;
  api.getFile = &::GetFile;
  api.isSupportedPicture = &::IsSupportedPicture;
  api.getPicture = &::GetPicture;
  api.isSupportedW = &::IsSupportedW;
  api.getArchiveInfoW = &::GetArchiveInfoW;
  api.getFileInfoW = &::GetFileInfoW;
  api.getFileW = &::GetFileW;
  api.getPictureW = &::GetPictureW;
  api.getLastFailureReason = &::GetLastFailureReason;
  api.getLastFailureReasonW = &::GetLastFailureReasonW;
  api.freeBlock = &FreeBlock;
  api.blockSize = &BlockSize;
  api.origin = "libvesmar.so (linked)";
  return true;
}

}  // namespace vesmar_cli
