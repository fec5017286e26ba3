// Stand-ins for entry points whose real code has not landed yet, so that both
// builds link and a host can resolve all seven names in the meantime. CMake
// defines VESMAR_PENDING_<name> only for an export no other source defines;
// each stand-in reports failure, never success. Delete once all seven exist.
#include "platform/result_code.h"
#include "plugin/exports.h"

extern "C" {

#if defined(VESMAR_PENDING_GetPluginInfo)
VESMAR_API std::int32_t VESMAR_CALL GetPluginInfo(std::int32_t, char*, std::int32_t) {
  return 0;
}
#endif

#if defined(VESMAR_PENDING_IsSupported)
VESMAR_API std::int32_t VESMAR_CALL IsSupported(const char*, std::intptr_t) {
  return 0;
}
#endif

#if defined(VESMAR_PENDING_GetArchiveInfo)
VESMAR_API std::int32_t VESMAR_CALL GetArchiveInfo(const char*, std::int32_t, std::uint32_t,
                                                   void**) {
  return vesmar::Failure;
}
#endif

#if defined(VESMAR_PENDING_GetFileInfo)
VESMAR_API std::int32_t VESMAR_CALL GetFileInfo(const char*, std::int32_t, const char*,
                                                std::uint32_t, void*) {
  return vesmar::Failure;
}
#endif

#if defined(VESMAR_PENDING_GetFile)
VESMAR_API std::int32_t VESMAR_CALL GetFile(const char*, std::int32_t, void**, std::uint32_t, void*,
                                            std::int32_t) {
  return vesmar::Failure;
}
#endif

#if defined(VESMAR_PENDING_IsSupportedPicture)
VESMAR_API std::int32_t VESMAR_CALL IsSupportedPicture(const char*, std::intptr_t) {
  return 0;
}
#endif

#if defined(VESMAR_PENDING_GetPicture)
VESMAR_API std::int32_t VESMAR_CALL GetPicture(const char*, std::int32_t, std::uint32_t, void**,
                                               void**, void*, std::int32_t) {
  return vesmar::Failure;
}
#endif
}
