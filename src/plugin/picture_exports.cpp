// The archive plug-in's two picture exports and GetPictureW: recognising a
// bare CZ image from its first bytes (in memory or behind an open handle), and
// decoding one from a file at an offset or from memory into the host's two
// bitmap blocks. The bodies are shared with the picture plug-in.
#include "plugin/exports.h"
#include "plugin/picture_body.h"

extern "C" {

VESMAR_API std::int32_t VESMAR_CALL IsSupportedPicture(const char* /*fileName*/,
                                                       std::intptr_t headOrHandle) {
  return vesmar::RecogniseCzHead(headOrHandle);
}

VESMAR_API std::int32_t VESMAR_CALL GetPicture(const char* source, SusieLongPtr offsetOrSize,
                                               std::uint32_t flags, void** infoOut,
                                               void** pixelsOut, void* /*progressCallback*/,
                                               SusieLongPtr /*userData*/) {
  return vesmar::GetPictureBody({source, false, offsetOrSize, flags}, infoOut, pixelsOut);
}

VESMAR_API std::int32_t VESMAR_CALL GetPictureW(const SusieWideChar* source,
                                                SusieLongPtr offsetOrSize, std::uint32_t flags,
                                                void** infoOut, void** pixelsOut,
                                                void* /*progressCallback*/,
                                                SusieLongPtr /*userData*/) {
  return vesmar::GetPictureBody({source, true, offsetOrSize, flags}, infoOut, pixelsOut);
}
}
