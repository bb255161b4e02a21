// The BMP decoder on a file's bytes, from memory or read as needed.
#pragma once

#include <cstdint>
#include <span>

namespace tesk {
class CImage32;
}

namespace tesk::imageio {

class CByteSource;
class CRowSink32;

enum class TBmpResult { kOk, kRefused, kOutOfMemory };

// The header checked, then the rows, each once, into sink (rows that the
// run-length codes skip as solid black). width and height are the file's
// once the header passed; kOutOfMemory when sink refuses the size or the
// row cannot be had.
// The pixel rows are read from in as they are decoded.
TBmpResult DecodeBmpRows(CByteSource& in, CRowSink32& sink, int& width, int& height);
TBmpResult DecodeBmpRows(std::span<const std::uint8_t> file, CRowSink32& sink, int& width, int& height);
// Into image, resized to the file's size. On kOutOfMemory, width and height
// hold the size that could not be allocated.
TBmpResult DecodeBmp(std::span<const std::uint8_t> file, CImage32& image, int& width, int& height);

}  // namespace tesk::imageio
