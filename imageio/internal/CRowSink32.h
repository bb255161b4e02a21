// CRowSink32: where a reader that decodes row by row puts its rows, so the
// same decoder fills a whole image or a reduced preview.
#pragma once

#include <cstdint>

namespace tesk::imageio {

class CRowSink32 {
public:
  virtual ~CRowSink32() = default;
  // Rows of width x height pixels follow; false refuses them (memory short).
  virtual bool Begin(int width, int height) = 0;
  // Row y (0 at the top) of 0xAARRGGBB pixels; rows may come in any order.
  virtual void PutRow(int y, const std::uint32_t* row) = 0;
  // count rows from y on, every pixel colour.
  virtual void PutSolidRows(int y, int count, std::uint32_t colour) = 0;
};

}  // namespace tesk::imageio
