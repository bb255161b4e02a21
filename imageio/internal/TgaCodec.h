// The Targa codec behind ReadTgaImage and SaveTgaImage, on bytes in memory
// or read from a file as they are needed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tesk {
class CImage32;
}

namespace tesk::imageio {

class CByteSource;
class CRowSink32;

// Outcomes of the codec; the callers only tell 0 from the rest.
enum class TTgaResult : int {
  kOk = 0,
  kEndOfFile,
  kBadColorMapType,
  kBadImageType,
  kNoImageData,
  kColorMapMismatch,
  kEmptyColorMap,
  kBadEntrySize,
  kBadSize,
  kBadPixelDepth,
  kOutOfMemory,
  kCorruptRunLength,
  kIndexOutOfRange,
};

// The size in the header, nothing decoded; false for a file shorter than one.
bool ReadTgaSize(std::span<const std::uint8_t> file, int& width, int& height);
// The rows read from in as they are decoded, each once, into sink; width
// and height are the file's once its header and its length passed.
TTgaResult DecodeTgaRows(CByteSource& in, CRowSink32& sink, int& width, int& height);
// The whole file decoded into the image (resized to the file's size) with
// pixel (0, 0) at the top left whatever the origin bits say.
TTgaResult DecodeTga(std::span<const std::uint8_t> file, CImage32& image);
// The file SaveTgaImage writes: header, rows top to bottom each run-length
// coded by itself, the 26-byte footer. Empty when memory is short.
std::vector<std::uint8_t> EncodeTga(const CImage32& image);

}  // namespace tesk::imageio
