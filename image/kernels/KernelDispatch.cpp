// The tables of the 32-bit row-kernel paths and the choice by CpuLevel.
#include "image/kernels/KernelDispatch.h"

#include "core/CpuFeatures.h"
#include "image/internal/RowKernelImpl.h"

namespace tesk {
namespace {

using namespace internal;

// Maps a kernel path, or the current CpuLevel, to one of four constant tables of function
// pointers. The AVX2 probe runs once, at static initialization, and the lookups only compare and
// return a reference to a table with static storage. CpuLevel is read afresh in each active
// lookup, so a table kept by a caller doesn't follow a later change of level.
constexpr TRowKernels32 kScalar = {
    &BlendRow32Scalar<false>,    &StretchRow32Scalar<false>,    &FillRow32Scalar,
    &BlendRow8To32Scalar<false>, &StretchRow8To32Scalar<false>, &BlendRow8To32MaskedScalar,
    &BlendRow1To32Scalar<false>, &StretchRow1To32Scalar<false>,
};

constexpr TRowKernels32 kScalarVector = {
    &BlendRow32Scalar<true>,    &StretchRow32Scalar<true>,    &FillRow32Scalar,
    &BlendRow8To32Scalar<true>, &StretchRow8To32Scalar<true>, &BlendRow8To32MaskedScalar,
    &BlendRow1To32Scalar<true>, &StretchRow1To32Scalar<true>,
};

constexpr TRowKernels32 kSse2 = {
    &BlendRow32Sse2,    &StretchRow32Sse2,    &FillRow32Sse2,
    &BlendRow8To32Sse2, &StretchRow8To32Sse2, &BlendRow8To32MaskedSse2,
    &BlendRow1To32Sse2, &StretchRow1To32Sse2,
};

// Entries go by position. The two byte-source stretch kernels have the same signature, so swapping
// them would still compile.
constexpr TRowKernels32 kAvx2 = {
    &BlendRow32Avx2,    &StretchRow32Sse2,    &FillRow32Sse2,
    &BlendRow8To32Sse2, &StretchRow8To32Sse2, &BlendRow8To32MaskedSse2,
    &BlendRow1To32Sse2, &StretchRow1To32Sse2,
};

bool ProbeAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();  // this runs as a static initializer, maybe before libgcc's own
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

// Until it is set the SSE2 loops run, which give the same numbers.
const bool kHasAvx2 = ProbeAvx2();

}  // namespace

bool HasAvx2() { return kHasAvx2; }

const TRowKernels32& GetRowKernels32(TKernelPath path) {
  switch (path) {
    case TKernelPath::Scalar: return kScalar;
    case TKernelPath::ScalarVector: return kScalarVector;
    case TKernelPath::Sse2: break;
    case TKernelPath::Avx2: return kHasAvx2 ? kAvx2 : kSse2;
  }
  // Reached by Sse2, and by a value outside the enum.
  return kSse2;
}

TKernelPath ActiveKernelPath() { return CpuLevel >= 3 ? TKernelPath::Sse2 : TKernelPath::Scalar; }

const TRowKernels32& ActiveRowKernels32() {
  // Not the same as GetRowKernels32(ActiveKernelPath()), which stays on kSse2 at level 3 even
  // where AVX2 is present.
  if (CpuLevel < 3) return kScalar;
  return kHasAvx2 ? kAvx2 : kSse2;
}

}  // namespace tesk
