// The CPUID probe and the single-pixel utilities.
#include "core/CpuFeatures.h"

#include <algorithm>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tesk {
namespace {

CpuFeatures g_features;  // zero before the first statement

std::uint32_t ProbeLevel() {
#if defined(__x86_64__) || defined(__i386__)
  // Returns the highest basic leaf, or 0 without CPUID, so leaf 1 is asked for only where it
  // exists.
  if (__get_cpuid_max(0, nullptr) < 1) return 0;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  // A count, not a mask: MMX (bit 23), SSE (25), SSE2 (26).
  return ((edx >> 23) & 1u) + ((edx >> 25) & 1u) + ((edx >> 26) & 1u);
#else
  return 0;
#endif
}

}  // namespace

std::uint32_t CpuLevel = 0;

CpuFeatures* GetCpuFeatures() { return &g_features; }

// The static record changes only when its own address, from GetCpuFeatures, is passed; with null,
// only CpuLevel is written.
void ProbeCpuFeatures(CpuFeatures* features) {
  const std::uint32_t level = ProbeLevel();
  if (features) features->level = level;
  CpuLevel = level;
}

std::uint32_t ForceCpuLevel(std::uint32_t level) {
  // Read before the overwrite, so passing the result back to this function restores the earlier
  // level.
  const std::uint32_t previous = CpuLevel;
  level = std::min(level, 3u);
  g_features.level = level;
  CpuLevel = level;
  return previous;
}

void SwapBytes(void* p, int size) {
  if (size != 2 && size != 4 && size != 8) return;
  // Working on single bytes means p needs no alignment.
  auto* bytes = static_cast<std::uint8_t*>(p);
  std::reverse(bytes, bytes + size);
}

void SwapBytes16(void* p) { SwapBytes(p, 2); }
void SwapBytes32(void* p) { SwapBytes(p, 4); }
void SwapBytes16If(void* p, bool swap) {
  if (swap) SwapBytes16(p);
}
void SwapBytes32If(void* p, bool swap) {
  if (swap) SwapBytes32(p);
}
void SwapBytes32IfB(void* p, bool swap) { SwapBytes32If(p, swap); }
void SwapBytes32IfC(void* p, bool swap) { SwapBytes32If(p, swap); }

void SwapRedBlue(std::uint8_t* pixel) { std::swap(pixel[0], pixel[2]); }
void SwapRedBlueColor(std::uint8_t* pixel) { std::swap(pixel[0], pixel[2]); }

std::uint32_t ColorDistanceSquared(const std::uint8_t* p, const std::uint8_t* q) {
  std::uint32_t sum = 0;
  for (int i = 0; i < 3; ++i) {
    // The bytes promote to int, so the difference may be negative; the sum is at most 3 * 255 *
    // 255 = 195075.
    const int d = p[i] - q[i];
    sum += static_cast<std::uint32_t>(d * d);
  }
  return sum;
}

int ColorDifference32(const std::uint8_t* p, const std::uint8_t* q) {
  int s = 0;
  for (int i = 0; i < 4; ++i) s += std::abs(p[i] - q[i]);
  if (s == 0) return 0;
  // Four differences, alpha included, reach 1020, and 1020 / 3 = 340 is cut to 255. A sum of 1 or
  // 2 divides to 0 and is raised to 1, so only identical pixels give 0.
  return std::clamp(s / 3, 1, 255);
}

int ColorDifference8(const std::uint8_t* p, const std::uint8_t* q) { return std::abs(p[0] - q[0]); }

int ColorDifference1(const std::uint8_t* p, const std::uint8_t* q) {
  // The other seven bits are ignored: 0xFE against 0x00 gives 0.
  return ((p[0] ^ q[0]) & 1) ? 255 : 0;
}

}  // namespace tesk
