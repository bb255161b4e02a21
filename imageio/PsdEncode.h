// What a written PSD file is built from: its big-endian fields, the PackBits
// packets of its rows, the image resources (resolution, target layer,
// thumbnail), the row writer that puts rows behind their table of byte
// counts, and the channel writers that turn one rectangle of a layer's tiles
// into one channel. The document-level writer (docfile/PsdWriter.h) puts
// them together. User-interface thread only.
#pragma once

#include "core/CStringMerge.h"
#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tesk {

class CFileSeek;
class CImage32;

// The JPEG bytes of a thumbnail, in a buffer from malloc that the caller
// frees; false when nothing was encoded (the outputs are then untouched).
using JpegEncodeCallback = std::function<bool(const CImage32& image, std::uint8_t** data, std::uint32_t* length)>;

// The low `bytes` bytes (1 to 4) of value, most significant first.
bool WritePsdValue(CFileSeek& file, std::uint32_t value, int bytes);
std::uint32_t AppendPsdValue(CStringMerge& buffer, std::uint32_t value, int bytes);

// Packets of 1 to 125 bytes: a run of equal bytes ends at the first other
// one; a literal ends where a byte repeats the one before it, which then
// starts the next packet. Appends to output; always true.
bool PackBitsEncode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output);
// count copies of value as runs of 120 (0x89) and one shorter packet.
bool PackBitsEncodeFill(int count, std::uint8_t value, std::vector<std::uint8_t>& output);

// One complete image resource block each, appended to buffer; false when the
// buffer could not grow. The thumbnail block holds a JPEG of the image from
// the encoder: when the encoder fails nothing is appended and the result is
// false, so that no file carries a thumbnail without its picture.
bool MakePsdResolutionResource(CStringMerge& buffer, int dpi);
bool MakePsdTargetLayerResource(CStringMerge& buffer, int index);
bool MakePsdThumbnailResource(CStringMerge& buffer, const CImage32& thumbnail, const JpegEncodeCallback& encoder);

// Rows of `channels` channels of `height` rows each, written where the file
// stands. With PackBits a table of channels x height big-endian byte counts
// comes first (zeros, filled in by Finish) and each row is packed on its
// own; raw rows go as they are. Rows are given channel after channel, or,
// when interleaved, every channel of a row before the next row: the first
// channel is then written at once and the others are held in memory until
// Finish writes them in channel order (so at most four channels). A failed
// write or a buffer that could not grow makes Finish false.
class CPsdRowWriter {
public:
  CPsdRowWriter(CFileSeek& file, bool packBits, int channels, int height, bool interleaved);
  ~CPsdRowWriter();
  CPsdRowWriter(const CPsdRowWriter&) = delete;
  CPsdRowWriter& operator=(const CPsdRowWriter&) = delete;

  bool Begin();
  void PutRow(int channel, int y, std::span<const std::uint8_t> samples);
  // count copies of value (PackBitsEncodeFill when packed).
  void PutFill(int channel, int y, int count, std::uint8_t value);
  bool Finish();
  // The table and the rows, as far as they were written.
  std::int64_t GetByteCount() const { return bytes_; }

private:
  void Emit(int channel, int y, std::span<const std::uint8_t> bytes);

  CFileSeek& file_;
  bool packBits_;
  int channels_;
  int height_;
  bool interleaved_;
  bool failed_ = false;
  std::int64_t tableAt_ = 0;
  std::int64_t bytes_ = 0;
  std::vector<std::uint8_t> table_;    // the byte counts, big-endian
  std::vector<std::uint8_t> packed_;   // one row's packets
  std::vector<std::uint8_t> fill_;     // one raw row of a single value
  std::array<CStringMerge, 3> held_;   // channels 1 .. 3 of interleaved rows
};

// One channel (0 red, 1 green, 2 blue, 3 transparency) of the rectangle
// (x, y, width, height) of a layer's tiles, PackBits or raw as the row writer
// writes it; pixels outside the image or in absent tiles read 0. The 32-bit
// form takes bytes 2, 1, 0 and 3 of each pixel; the 8-bit and 1-bit forms
// give the colour's red, green and blue for the three colour channels, and
// the amount, or 255 for a set bit, for transparency. Returns the bytes
// written (table and rows), or -1 when a write failed.
std::int64_t WritePsdChannel32(CFileSeek& file, const CImageTile32& image, int channel, bool packBits, int x, int y,
                               int width, int height);
std::int64_t WritePsdChannel8(CFileSeek& file, const CImageTile8& image, std::uint32_t colour, int channel,
                              bool packBits, int x, int y, int width, int height);
std::int64_t WritePsdChannel1(CFileSeek& file, const CImageTile1& image, std::uint32_t colour, int channel,
                              bool packBits, int x, int y, int width, int height);

// The image data of a flat file after its compression field, the rows of
// every channel behind one table: the red, green, blue and alpha of an
// opaque 32-bit image; 255 minus each amount of an 8-bit image (no ink is
// white); the rows of a 1-bit image as (width + 7) / 8 bytes, the leftmost
// pixel in the most significant bit, a set bit being ink. Progress (row,
// height) every 128 rows. False when a write failed.
bool WritePsdFlatImage(CFileSeek& file, const CImageTile32& image, bool packBits, ProgressCallback progress);
bool WritePsdFlatImage(CFileSeek& file, const CImageTile8& image, bool packBits, ProgressCallback progress);
bool WritePsdFlatImage(CFileSeek& file, const CImageTile1& image, bool packBits, ProgressCallback progress);

// The samples of one row of a 32-bit image's channel (0 red, 1 green, 2 blue,
// 3 alpha): byte 2, 1, 0 or 3 of each pixel.
void GatherPsdChannel(const std::uint32_t* pixels, int count, int channel, std::uint8_t* out);

}  // namespace tesk
