// Pixel buffers of the plain images come zero-filled from one allocator that
// never throws: a request that overflows size_t or that memory cannot meet
// gives no buffer, and Resize reports false. Tests watch or refuse requests
// through the hook.
#pragma once

#include <cstddef>

namespace tesk {

// Called with the byte count of every buffer request before it is made;
// answering false refuses it (Resize then fails as if memory were short).
using TImageAllocationHook = bool (*)(std::size_t bytes);

// Installs a hook (nullptr removes it) and returns the one it replaced. For
// tests; window-message thread only.
TImageAllocationHook SetImageAllocationHook(TImageAllocationHook hook);

}  // namespace tesk
