// The non-throwing byte allocator and its test hook.
#include "core/ByteAllocation.h"

#include <new>

namespace tesk {
namespace {

TByteAllocationHook g_hook = nullptr;

}  // namespace

TByteBlock AllocateBytes(std::size_t n, bool zeroed) {
  if (n == 0) return nullptr;
  if (g_hook != nullptr && !g_hook(n)) return nullptr;
  if (zeroed) return TByteBlock(new (std::nothrow) std::uint8_t[n]());
  return TByteBlock(new (std::nothrow) std::uint8_t[n]);
}

TByteAllocationHook SetByteAllocationHook(TByteAllocationHook hook) {
  TByteAllocationHook previous = g_hook;
  g_hook = hook;
  return previous;
}

}  // namespace tesk
