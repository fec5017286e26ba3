// Which vector instructions the processor runs. x86-64 always has SSE2; the
// 32-bit build keeps running on processors without it, so there the vector
// paths are compiled for SSE2 function by function and chosen at run time.
// The 32- and 64-byte paths are built for x86-64 outside Windows only:
// MinGW's GCC spills such registers to a stack it does not align to them.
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

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define VESMAR_WIDE_VECTOR_CODE 1
#define VESMAR_AVX2_TARGET __attribute__((target("avx2,bmi,popcnt")))
#define VESMAR_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx2,bmi,popcnt")))
#else
#define VESMAR_WIDE_VECTOR_CODE 0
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

// Both read what the runtime learned from cpuid (and from the system, whether
// it keeps the wider registers) when it started.
inline bool HasAvx2() {
#if VESMAR_WIDE_VECTOR_CODE
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

inline bool HasAvx512Bw() {
#if VESMAR_WIDE_VECTOR_CODE
  return HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
  return false;
#endif
}

}  // namespace vesmar
