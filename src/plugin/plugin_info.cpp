// GetPluginInfo and GetPluginInfoW: the four constant texts that tell a host
// what this plug-in is and which files it claims.
#include "plugin/exports.h"
#include "plugin/failure_report.h"
#include "plugin/plugin_texts.h"

namespace vesmar {
namespace {

constexpr PluginTexts kPluginInfo = {
    "00AM",  // archive plug-in
#if defined(_WIN64)
    "vesmar.sph",  // plug-in name: the 64-bit build's own file name
#else
    "vesmar.spi",  // plug-in name
#endif
    "*.pak",            // file filter
    "pak file(*.pak)",  // filter description
};

}  // namespace
}  // namespace vesmar

extern "C" {

VESMAR_API std::int32_t VESMAR_CALL GetPluginInfo(std::int32_t infoIndex, char* buffer,
                                                  std::int32_t bufferLength) {
  vesmar::BeginExportCall();
  return vesmar::CopyPluginText(vesmar::kPluginInfo, infoIndex, buffer, bufferLength);
}

VESMAR_API std::int32_t VESMAR_CALL GetPluginInfoW(std::int32_t infoIndex, SusieWideChar* buffer,
                                                   std::int32_t bufferLength) {
  vesmar::BeginExportCall();
  return vesmar::CopyPluginText(vesmar::kPluginInfo, infoIndex, buffer, bufferLength);
}
}
