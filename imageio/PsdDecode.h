// Reading PSD files (version 1, big-endian): the header probes, the walk
// over the colour-mode data, image resources and layer records, the channel
// rows of the layers and of the merged image (PackBits or raw), the merged
// picture, the pattern images and the thumbnail. Every size, count and
// offset from the file is checked against its section and the file before
// it is used, and the rows are decoded one at a time, so nothing is
// allocated for a claim the file's bytes do not back. No reader shows a
// message. The layered document reader (docfile/PsdReader.h) builds on the
// walk. User-interface thread only (one file per reader object).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tesk {

class CImage1;
class CImage8;
class CImage32;

namespace imageio {
class CByteSource;
class CByteStream;
class CRowSink32;
}  // namespace imageio

inline constexpr int kPsdModeBitmap = 0;
inline constexpr int kPsdModeGrayscale = 1;
inline constexpr int kPsdModeIndexed = 2;
inline constexpr int kPsdModeRgb = 3;

// The kinds of pixels a file gives: 1 for one-channel Bitmap, 8 for
// one-channel Grayscale, 32 for everything else.
inline constexpr int kPsdClass1 = 1;
inline constexpr int kPsdClass8 = 8;
inline constexpr int kPsdClass32 = 32;

// Channel ids as stored (unsigned 16 bits).
inline constexpr int kPsdChannelAlpha = 0xFFFF;  // -1: transparency

// A file's header as read: only version 1 with 8-bit samples (1-bit in
// Bitmap mode), 1 to 56 channels and sides within the canvas limit pass.
struct TPsdHeader {
  int channels = 0;
  int width = 0;
  int height = 0;
  int depth = 0;
  int mode = 0;
  int depthClass = kPsdClass32;
  // Bytes of one row of one channel: (width + 7) / 8 in the 1 class.
  int RowBytes() const { return depthClass == kPsdClass1 ? (width + 7) / 8 : width; }
};

// One channel of a layer record: where its data (compression field first)
// lies in the file, as the record's stored lengths place it.
struct TPsdChannel {
  int id = 0;  // unsigned 16 bits: 0xFFFF transparency, 0xFFFE the user mask
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct TPsdLayerRecord {
  std::int32_t top = 0;  // right >= left and bottom >= top
  std::int32_t left = 0;
  std::int32_t bottom = 0;
  std::int32_t right = 0;
  std::vector<TPsdChannel> channels;
  std::uint8_t opacity = 255;
  bool clipping = false;  // the clipping byte is 1
  std::uint8_t flags = 0;  // bit 0 transparency protected, bit 1 hidden
  std::string name;        // the stored bytes up to the first zero byte
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// What the walk found before the merged image's pixels.
struct TPsdStructure {
  TPsdHeader header;
  std::array<std::uint8_t, 768> palette{};  // Indexed: 256 red, 256 green, 256 blue
  int resolution = 0;    // from resource 1005; 0 when the file has none
  int targetLayer = -1;  // from resource 1024; -1 when the file has none
  std::vector<TPsdLayerRecord> layers;  // bottom first
  std::uint64_t imageDataAt = 0;        // the merged image's compression field
};

// One channel's rows, decoded one row at a time from the file, PackBits as
// one stream (runs may cross row ends) or raw, never past limit bytes.
class CPsdChannelReader {
public:
  CPsdChannelReader(imageio::CByteSource& source, std::uint64_t at, std::uint64_t limit, bool packBits);
  ~CPsdChannelReader();
  CPsdChannelReader(CPsdChannelReader&&) noexcept;
  CPsdChannelReader& operator=(CPsdChannelReader&&) = delete;

  // Exactly out.size() bytes; false once the data ends first or is damaged.
  bool Read(std::span<std::uint8_t> out);
  // No PackBits run or literal goes on past what was read.
  bool AtPacketEnd() const { return pending_ == 0; }

private:
  std::unique_ptr<imageio::CByteStream> stream_;
  std::uint64_t left_ = 0;
  bool packBits_ = false;
  int pending_ = 0;  // bytes still owed by the current packet
  bool literal_ = false;
  std::uint8_t value_ = 0;
};

// An open PSD file and its walk. Structure checks every field before use;
// false for a file that is not a version-1 8-bit PSD of modes 0 to 3 or is
// damaged anywhere up to the merged image.
class CPsdFile {
public:
  CPsdFile();
  // Over bytes of the caller's (which outlive this object).
  explicit CPsdFile(imageio::CByteSource& source);
  ~CPsdFile();
  CPsdFile(const CPsdFile&) = delete;
  CPsdFile& operator=(const CPsdFile&) = delete;

  bool Open(const std::string& path);
  bool Structure(TPsdStructure& out);
  imageio::CByteSource& Source() { return *source_; }
  // n bytes at the offset; false when they are not all in the file.
  bool ReadAt(std::uint64_t at, std::uint8_t* out, std::size_t n);

  // The merged image's rows: rows(y, channel rows) for y = 0 .. height - 1,
  // with the first `channels` channels (at most the file's). kPartial when a
  // channel's data ends or is damaged before the last row, after the rows
  // before it were given; kRefused, no row given, for a compression other
  // than raw or PackBits (ZIP is not read) or a damaged row-count table.
  enum class TRows { kComplete, kPartial, kRefused };
  using TRowsCallback = std::function<void(int y, std::span<const std::uint8_t* const> rows)>;
  TRows MergedRows(const TPsdStructure& structure, int channels, const TRowsCallback& rows);

private:
  std::FILE* file_ = nullptr;
  std::unique_ptr<imageio::CByteSource> owned_;
  imageio::CByteSource* source_ = nullptr;
};

// The channels the merged picture takes (red, green, blue, alpha of RGB;
// grey and alpha of Grayscale; the index of Indexed; the bits of Bitmap), and
// one row of them into 0xAARRGGBB pixels over opaque white.
int PsdMergedChannels(const TPsdHeader& header);
void PsdMergedRowToPixels(const TPsdStructure& structure, std::span<const std::uint8_t* const> rows,
                          std::uint32_t* out);

// "8BPS" and the depth class from the header; the mode is not tested.
bool ProbePsdFile(const std::string& path, int& depthClass);
// "8BPS" and Grayscale mode, whatever the channels.
bool IsPsdGrayscale(const std::string& path);

// The merged picture, starting from opaque white: Bitmap set bits black,
// grey values, RGB(A), Indexed through the palette, grey with alpha. A
// picture of more than maxPixels pixels is refused before anything is
// allocated. Rows after a damaged channel stay as they were; that still
// counts as read.
bool ReadPsdMerged(const std::string& path, CImage32& image, std::int64_t maxPixels);
bool ReadPsdMerged(const std::string& path, CImage32& image);
// The same from a whole file in memory.
bool ReadPsdMergedBytes(std::span<const std::uint8_t> bytes, CImage32& image, std::int64_t maxPixels);
// The canvas size of a file in memory, from a header the pixel readers take.
bool ReadPsdSize(std::span<const std::uint8_t> bytes, int& width, int& height);
// The merged picture's rows into sink, begun with the canvas size (width and
// height, set once the header was read); the rows after damaged data are
// not given. False when the file is refused, has more than maxPixels
// pixels or the sink refuses it.
bool DecodePsdMergedRows(imageio::CByteSource& source, imageio::CRowSink32& sink, std::int64_t maxPixels, int& width,
                         int& height);

// A one-channel Bitmap file into mono (set bits ink) or a one-channel
// Grayscale file into grey (255 - value); the caller passes the image the
// file's class needs. False for class 32, or when that image is not given.
bool ReadPsdAsPattern(const std::string& path, CImage8* grey, CImage1* mono);

// Decodes JPEG bytes into image (sized to the picture); true when it did.
using JpegDecodeCallback = std::function<bool(CImage32& image, const std::uint8_t* data, int size)>;
// The canvas size (set once the header was read) and the last thumbnail
// resource (1036) of the file: raw rows (red, green, blue, as the format
// names them) or JPEG bytes through decode. False without a thumbnail that
// fits its block, or when decode is empty or fails.
bool ReadPsdThumbnail(const std::string& path, CImage32& image, int& width, int& height,
                      const JpegDecodeCallback& decode);

// PackBits (-128 skipped, -1 .. -127 a run of 2 .. 128, 0 .. 127 a literal
// of 1 .. 128) into exactly plane.size() bytes: false when the data ends
// first or a packet would carry past the end (nothing is written past it).
bool DecodePackBits(std::span<const std::uint8_t> packed, std::span<std::uint8_t> plane);

}  // namespace tesk
