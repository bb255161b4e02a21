// CRowSink32: where a reader that decodes row by row puts its rows, so the
// same decoder fills a whole image or a reduced preview.
#pragma once

#include "image/CImage32.h"

#include <algorithm>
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

// The rows straight into an image of the file's size.
class CImageRowSink final : public CRowSink32 {
public:
  explicit CImageRowSink(CImage32& image) : image_(image) {}
  bool Begin(int width, int height) override { return image_.Resize(width, height); }
  void PutRow(int y, const std::uint32_t* row) override {
    if (std::uint32_t* out = image_.GetPtr(0, y)) std::copy_n(row, image_.GetWidth(), out);
  }
  void PutSolidRows(int y, int count, std::uint32_t colour) override {
    for (int i = 0; i < count; ++i) {
      if (std::uint32_t* out = image_.GetPtr(0, y + i)) std::fill_n(out, image_.GetWidth(), colour);
    }
  }

private:
  CImage32& image_;
};

}  // namespace tesk::imageio
