// A plain image over a block made once: resized within the block it takes
// no memory and leaves the pixels as they were, so work done in pieces on
// several threads needs no allocation there.
#pragma once

#include "core/ByteAllocation.h"
#include "image/CImage32.h"

#include <cstddef>
#include <cstdint>

namespace tesk::view_internal {

class CScratchImage32 : public CImage32 {
public:
  CScratchImage32() : CImage32(TNoPixels{}) {}

  // Room for capacity pixels, zero at first; false when memory is short
  // (the image keeps what it had). Allocates: the thread the test hook
  // watches only.
  bool Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return true;
    TBlock<std::uint32_t> block = AllocateArray<std::uint32_t>(capacity, true);
    if (!block) return false;
    AttachPixels(nullptr);
    ClearSize();
    block_ = std::move(block);
    capacity_ = capacity;
    return true;
  }

  // w x h of the reserved pixels, unchanged; false (nothing changed) when
  // they do not fit.
  bool Resize(int w, int h) override {
    if (w < 1 || h < 1 || static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > capacity_) return false;
    SetSize(w, h, 4.0);
    AttachPixels(block_.get());
    return true;
  }
  void Free() override {}

private:
  TBlock<std::uint32_t> block_;
  std::size_t capacity_ = 0;
};

// What one thread composes a piece of a frame in.
struct TPieceSlot {
  CScratchImage32 canvas;
  CScratchImage32 group;  // the pass clears it where a group begins
};

}  // namespace tesk::view_internal
