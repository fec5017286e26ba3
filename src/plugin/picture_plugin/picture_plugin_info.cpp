// GetPluginInfo(W) and IsSupported(W) of the picture plug-in: what it is, the
// files it claims, and the CZ recognition the archive plug-in's
// IsSupportedPicture makes (the name is not looked at).
#include "plugin/exports.h"
#include "plugin/failure_report.h"
#include "plugin/picture_body.h"
#include "plugin/plugin_texts.h"

namespace vesmar {
namespace {

constexpr PluginTexts kPictureInfo = {
    "00IN",  // picture plug-in
#if defined(_WIN64)
    "vesmarcz.sph",  // plug-in name: the 64-bit build's own file name
#else
    "vesmarcz.spi",  // plug-in name
#endif
    "*.cz",            // file filter
    "CZ image(*.cz)",  // filter description
};

}  // namespace
}  // namespace vesmar

extern "C" {

VESMAR_API std::int32_t VESMAR_CALL GetPluginInfo(std::int32_t infoIndex, char* buffer,
                                                  std::int32_t bufferLength) {
  vesmar::BeginExportCall();
  return vesmar::CopyPluginText(vesmar::kPictureInfo, infoIndex, buffer, bufferLength);
}

VESMAR_API std::int32_t VESMAR_CALL GetPluginInfoW(std::int32_t infoIndex, SusieWideChar* buffer,
                                                   std::int32_t bufferLength) {
  vesmar::BeginExportCall();
  return vesmar::CopyPluginText(vesmar::kPictureInfo, infoIndex, buffer, bufferLength);
}

VESMAR_API std::int32_t VESMAR_CALL IsSupported(const char* /*filePath*/,
                                                std::intptr_t headOrHandle) {
  return vesmar::RecogniseCzHead(headOrHandle);
}

VESMAR_API std::int32_t VESMAR_CALL IsSupportedW(const SusieWideChar* /*filePath*/,
                                                 std::intptr_t headOrHandle) {
  return vesmar::RecogniseCzHead(headOrHandle);
}
}
