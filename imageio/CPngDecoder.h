// CPngDecoder: PNG files through libpng, from disk or from bytes in memory.
// Open reads the signature and every chunk before the image data and decides
// the decoded rows' bits per pixel; ReadImage decodes the whole image into a
// 32-bit image. The document open takes the public fields after Open and
// reads the rows itself.
//
// libpng reports damaged files through its error handler, which jumps back
// to the call that was running: that call then gives false (the destructor
// finishes quietly), and the decoder stays safe to destroy. User-interface
// thread only.
#pragma once

#include "platform/ProgressInfo.h"

#include <array>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

struct png_struct_def;
struct png_info_def;

namespace tesk {

class CImage32;
namespace imageio {
class CByteSource;
class CByteStream;
}  // namespace imageio

class CPngDecoder {
public:
  CPngDecoder();
  // Finishes the read of a decoded image, destroys the records, closes the file.
  ~CPngDecoder();
  CPngDecoder(const CPngDecoder&) = delete;
  CPngDecoder& operator=(const CPngDecoder&) = delete;

  // True with the file open and the header read. Sides above 32760 are refused.
  bool Open(const std::string& path);
  // The same on the bytes of a whole file in memory, which must outlive the
  // decoder's reads.
  bool OpenBytes(std::span<const std::uint8_t> bytes);
  // The same on a source read as the rows need it; the source must outlive
  // the decoder's reads.
  bool OpenSource(imageio::CByteSource& source);
  // False when not open, without an image, when the image cannot be
  // allocated or when the data is damaged. The transparency chunk is not
  // applied: only colour types 4 and 6 carry alpha; palette indices beyond
  // the palette give opaque black.
  bool ReadImage(CImage32* image, ProgressCallback progress);
  // Decodes the rows, top row first, and hands each to put: at 8 bits per
  // pixel one byte a pixel (grey, or the palette index), otherwise B, G, R,
  // A (opaque for colour type 2; grey with alpha spread to the three
  // colours). A non-interlaced image is read one row at a time; an
  // interlaced one needs the whole image in memory first. False when not
  // open, already decoded, short of memory or when the data is damaged
  // (rows already handed over stay with the caller).
  using TRowSink = void (*)(void* context, int y, const std::uint8_t* row);
  bool ReadRowsTo(TRowSink put, void* context);
  // An interlaced image's first pass alone, the rest of the data left
  // unread: every eighth pixel of every eighth row from (0, 0), a picture
  // of FirstPassSide(width) x FirstPassSide(height), its rows as ReadRowsTo
  // gives them, one at a time. False for an image that is not interlaced
  // and as ReadRowsTo.
  bool ReadFirstPassTo(TRowSink put, void* context);
  static std::uint32_t FirstPassSide(std::uint32_t side) { return (side + 7) / 8; }
  // The colours of 8-bit rows after Open: the palette (opaque black past its
  // end), or the grey ramp.
  std::array<std::uint32_t, 256> GetIndexColours() const;
  // After Open: ReadRowsTo needs the whole image in memory.
  bool IsInterlaced() const;

  std::FILE* file = nullptr;
  png_struct_def* readRecord = nullptr;
  png_info_def* infoRecord = nullptr;
  // 8 (grey or palette index per byte), 24 (RGB) or 32 (with alpha; colour
  // type 4 rows still hold two bytes per pixel, grey and alpha).
  int bitsPerPixel = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colorType = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGB with alpha

private:
  // After the records exist: the header read from the file or the bytes.
  bool Start();
  bool ReadHeader();
  void Release();

  // libpng's reader of the bytes of OpenBytes: a read past their end is the
  // library's error, as the end of a file is.
  static void ReadBytes(png_struct_def* png, unsigned char* out, std::size_t n);
  // The same for the stream of OpenSource.
  static void ReadStream(png_struct_def* png, unsigned char* out, std::size_t n);

  // The bytes of OpenBytes and how far libpng has read them.
  std::span<const std::uint8_t> bytes_;
  std::size_t bytesRead_ = 0;
  std::unique_ptr<imageio::CByteStream> stream_;  // OpenSource's

  bool decoded_ = false;
  bool firstPassOnly_ = false;
};

}  // namespace tesk
