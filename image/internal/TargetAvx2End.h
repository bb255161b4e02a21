// Closes the region that TargetAvx2Begin.h (or a file's own target pragma)
// opened. No include guard: each AVX2 file closes its one region.
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
