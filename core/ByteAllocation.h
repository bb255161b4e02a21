// Byte blocks of the file, block, stream and buffer classes: allocated
// without throwing, so that a request memory cannot meet becomes the caller's
// false result. Tests watch or refuse requests through the hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tesk {

using TByteBlock = std::unique_ptr<std::uint8_t[]>;

// n bytes, zero-filled when asked; null for n = 0, when the hook refuses the
// request or when memory is short.
TByteBlock AllocateBytes(std::size_t n, bool zeroed);

// Called with the byte count of every request before it is made; answering
// false refuses it. Installs a hook (nullptr removes it) and returns the one
// it replaced. For tests; user-interface thread only.
using TByteAllocationHook = bool (*)(std::size_t bytes);
TByteAllocationHook SetByteAllocationHook(TByteAllocationHook hook);

}  // namespace tesk
