// Which vector instructions the processor runs. x86-64 always has SSE2; the
// 32-bit build keeps running on processors without it, so there the vector
// paths are compiled for SSE2 function by function and chosen at run time.
#pragma once

#if defined(__x86_64__) || defined(_M_X64)
#define VESMAR_SSE2_CODE 1
#define VESMAR_SSE2_TARGET
#elif defined(__i386__) && defined(__GNUC__)
#define VESMAR_SSE2_CODE 1
#define VESMAR_SSE2_TARGET __attribute__((target("sse2")))
#else
#define VESMAR_SSE2_CODE 0
#define VESMAR_SSE2_TARGET
#endif

namespace vesmar {

inline bool HasSse2() {
#if defined(__x86_64__) || defined(_M_X64)
  return true;
#elif VESMAR_SSE2_CODE
  // Reads what the runtime learned from cpuid when it started.
  return __builtin_cpu_supports("sse2");
#else
  return false;
#endif
}

}  // namespace vesmar
