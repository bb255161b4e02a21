// The program's one non-throwing allocator of byte and pixel blocks: a
// request that overflows size_t or that memory cannot meet gives no block, so
// it becomes the caller's false result. Zero-filled blocks come from calloc,
// whose fresh pages need no clearing pass. Tests watch or refuse requests
// through the hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tesk {

struct TFreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};
// An owned block of trivially copyable elements.
template <class T>
using TBlock = std::unique_ptr<T[], TFreeDeleter>;
using TByteBlock = TBlock<std::uint8_t>;

// count x elementSize bytes, zero-filled when asked; null for 0 bytes, when
// the product overflows, when the hook refuses the request or when memory is
// short.
void* AllocateBlock(std::size_t count, std::size_t elementSize, bool zeroed);

template <class T>
TBlock<T> AllocateArray(std::size_t count, bool zeroed) {
  return TBlock<T>(static_cast<T*>(AllocateBlock(count, sizeof(T), zeroed)));
}
inline TByteBlock AllocateBytes(std::size_t n, bool zeroed) { return AllocateArray<std::uint8_t>(n, zeroed); }

// block (null, or one of these calls' blocks) moved into one of bytes bytes:
// its first bytes kept, new ones not cleared. Null, and block still the
// caller's, for 0 bytes, when the hook refuses or when memory is short.
void* ResizeBlock(void* block, std::size_t bytes);

// Has the C heap keep what the program frees, up to 256 MB at its top, for
// the next blocks instead of handing it back to the system at once, and
// take blocks below 4 MB from the heap: a document's tiles are 64 KB blocks
// made and freed by the hundred, and a page fresh from the system costs a
// fault when first written. Called once at start-up by the program and by
// the benchmark program, as the program does.
void KeepFreedBlocksForReuse();

// Called with the byte count of every request before it is made; answering
// false refuses it. Installs a hook (nullptr removes it) and returns the one
// it replaced. For tests; user-interface thread only.
using TByteAllocationHook = bool (*)(std::size_t bytes);
TByteAllocationHook SetByteAllocationHook(TByteAllocationHook hook);

}  // namespace tesk
