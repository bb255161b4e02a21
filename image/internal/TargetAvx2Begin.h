// Opens the region of a kernel file compiled for AVX2: every function from
// here to the include of TargetAvx2End.h may use it. Included after all the
// file's other includes, so that only its own functions are compiled so;
// the kernel tables call them only where the processor has AVX2 (HasAvx2).
// No include guard: each AVX2 file opens its one region.
#if defined(__clang__)  // the fuzz build's compiler spells the switch its own way
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
