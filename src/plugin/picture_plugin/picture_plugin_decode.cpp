// GetPicture(W), GetPictureInfo(W) and GetPreview(W) of the picture plug-in.
// GetPicture is the archive plug-in's export to the bit: the same body.
#include "platform/failure_reason.h"
#include "platform/result_code.h"
#include "plugin/failure_report.h"
#include "plugin/picture_body.h"
#include "plugin/picture_plugin/picture_plugin_exports.h"

namespace vesmar {
namespace {

// Answers both preview exports. Each output is set to null before the failure is settled, so a
// host that looks at or frees them afterwards finds no stray pointer; an output pointer that is
// itself null is skipped. No request is looked at, so the answer is the same for any source.
std::int32_t NoPreview(void** infoOut, void** pixelsOut) {
  BeginExportCall();
  if (infoOut != nullptr) *infoOut = nullptr;
  if (pixelsOut != nullptr) *pixelsOut = nullptr;
  return SettleFailure(FailCode(FailureReason::UnsupportedRequest, NotImplemented));
}

}  // namespace
}  // namespace vesmar

extern "C" {

// The body receives the source as an untyped pointer, so the `wide` value given here is all that
// tells it how to read the name: false in this export, true in the W twin. The callback and user
// data are dropped, so a host gets no progress calls.
VESMAR_API std::int32_t VESMAR_CALL GetPicture(const char* source, SusieLongPtr offsetOrSize,
                                               std::uint32_t flags, void** infoOut,
                                               void** pixelsOut, void* /*progressCallback*/,
                                               SusieLongPtr /*userData*/) {
  // The braces fill PictureRequest by position (source, wide, offsetOrSize, flags), so a change to
  // its field order must be made here too.
  return vesmar::GetPictureBody({source, false, offsetOrSize, flags}, infoOut, pixelsOut);
}

VESMAR_API std::int32_t VESMAR_CALL GetPictureW(const SusieWideChar* source,
                                                SusieLongPtr offsetOrSize, std::uint32_t flags,
                                                void** infoOut, void** pixelsOut,
                                                void* /*progressCallback*/,
                                                SusieLongPtr /*userData*/) {
  return vesmar::GetPictureBody({source, true, offsetOrSize, flags}, infoOut, pixelsOut);
}

// Takes one record pointer in place of two block outputs: the host owns the record, and there is
// nothing for it to free afterwards.
VESMAR_API std::int32_t VESMAR_CALL GetPictureInfo(const char* source, SusieLongPtr offsetOrSize,
                                                   std::uint32_t flags, void* infoOut) {
  return vesmar::GetPictureInfoBody({source, false, offsetOrSize, flags}, infoOut);
}

VESMAR_API std::int32_t VESMAR_CALL GetPictureInfoW(const SusieWideChar* source,
                                                    SusieLongPtr offsetOrSize, std::uint32_t flags,
                                                    void* infoOut) {
  return vesmar::GetPictureInfoBody({source, true, offsetOrSize, flags}, infoOut);
}

// The parameters left unnamed are the ones the answer does not depend on; only the two outputs are
// passed on.
VESMAR_API std::int32_t VESMAR_CALL GetPreview(const char*, SusieLongPtr, std::uint32_t,
                                               void** infoOut, void** pixelsOut, void*,
                                               SusieLongPtr) {
  return vesmar::NoPreview(infoOut, pixelsOut);
}

VESMAR_API std::int32_t VESMAR_CALL GetPreviewW(const SusieWideChar*, SusieLongPtr, std::uint32_t,
                                                void** infoOut, void** pixelsOut, void*,
                                                SusieLongPtr) {
  return vesmar::NoPreview(infoOut, pixelsOut);
}
}
