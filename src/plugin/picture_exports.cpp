// The archive plug-in's two picture exports and GetPictureW: recognising a
// bare CZ image from its first bytes (in memory or behind an open handle), and
// decoding one from a file at an offset or from memory into the host's two
// bitmap blocks. The bodies are shared with the picture plug-in.
#include "plugin/exports.h"
#include "plugin/failure_report.h"
#include "plugin/picture_body.h"

namespace vesmar {
namespace {

std::int32_t GetPictureExport(const void* source, bool wide, SusieLongPtr offsetOrSize,
                              std::uint32_t flags, void** infoOut, void** pixelsOut) {
  BeginExportCall();
  try {
    return SettleFailure(
        GetPictureBody(PictureRequest{source, wide, offsetOrSize, flags}, infoOut, pixelsOut));
  } catch (...) {
    if (infoOut != nullptr) *infoOut = nullptr;
    if (pixelsOut != nullptr) *pixelsOut = nullptr;
    return FailureFromException();
  }
}

}  // namespace
}  // namespace vesmar

extern "C" {

VESMAR_API std::int32_t VESMAR_CALL IsSupportedPicture(const char* /*fileName*/,
                                                       std::intptr_t headOrHandle) {
  vesmar::BeginExportCall();
  try {
    return vesmar::RecogniseCzHead(headOrHandle);
  } catch (...) {
    return 0;
  }
}

VESMAR_API std::int32_t VESMAR_CALL GetPicture(const char* source, SusieLongPtr offsetOrSize,
                                               std::uint32_t flags, void** infoOut,
                                               void** pixelsOut, void* /*progressCallback*/,
                                               SusieLongPtr /*userData*/) {
  return vesmar::GetPictureExport(source, false, offsetOrSize, flags, infoOut, pixelsOut);
}

VESMAR_API std::int32_t VESMAR_CALL GetPictureW(const SusieWideChar* source,
                                                SusieLongPtr offsetOrSize, std::uint32_t flags,
                                                void** infoOut, void** pixelsOut,
                                                void* /*progressCallback*/,
                                                SusieLongPtr /*userData*/) {
  return vesmar::GetPictureExport(source, true, offsetOrSize, flags, infoOut, pixelsOut);
}
}
