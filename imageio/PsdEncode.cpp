// PSD's building blocks: big-endian fields, PackBits, the image resources,
// the row writer and the channel writers over the tiles.
#include "imageio/PsdEncode.h"

#include "core/CFileSeek.h"
#include "core/MessageBox.h"
#include "image/BitRow.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace tesk {
namespace {

// Keeping packets at 125 bytes gives run headers 0xFF down to 0x84 and literal headers 0 to 124,
// so the value 0x80, which PackBits decoders skip, never comes up as a header.
constexpr int kMostPacket = 125;  // bytes in one packet, run or literal
constexpr int kFillRun = 120;     // the run length of PackBitsEncodeFill
constexpr std::uint16_t kResolutionId = 1005;
constexpr std::uint16_t kTargetLayerId = 1024;
constexpr std::uint16_t kThumbnailId = 1036;
// Writes of CFileSeek take signed 32-bit counts: long buffers go in pieces.
constexpr std::size_t kWritePiece = std::size_t{1} << 30;

// Only the low bytes of value are kept, highest first: 0x01020304 with bytes 2 gives 03 04, and
// the rest of the array stays zero. The array has four places, so bytes must not exceed 4.
std::array<std::uint8_t, 4> BigEndian(std::uint32_t value, int bytes) {
  std::array<std::uint8_t, 4> out{};
  for (int i = 0; i < bytes; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
  return out;
}

// An empty span succeeds without touching the file. After a failure the pieces already written
// stay there.
bool WriteAll(CFileSeek& file, std::span<const std::uint8_t> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t n = std::min(kWritePiece, bytes.size() - done);
    if (!file.Write(bytes.data() + done, static_cast<std::int32_t>(n))) return false;
    done += n;
  }
  return true;
}

// "8BIM", the id, the name as a length byte and its characters padded to an
// even count, the data size, the data padded to an even count.
bool AppendResource(CStringMerge& buffer, std::uint16_t id, std::string_view name,
                    std::span<const std::uint8_t> data) {
  // The checks are chained, so nothing more is appended after the first short append, but what
  // went in before it stays in the buffer. The name length has one byte, so a name must be shorter
  // than 256 characters.
  bool ok = buffer.AppendString("8BIM") == 4 && AppendPsdValue(buffer, id, 2) == 2 &&
            buffer.AppendU8(static_cast<std::uint32_t>(name.size())) == 1 &&
            buffer.AppendString(name) == name.size();
  // The length byte counts towards the even total: "Resolution" takes 1 + 10 = 11 bytes and gets a
  // zero, "TargetLayer" takes 12 and gets none.
  if (ok && (1 + name.size()) % 2 != 0) ok = buffer.AppendU8(0) == 1;
  ok = ok && AppendPsdValue(buffer, static_cast<std::uint32_t>(data.size()), 4) == 4 &&
       (data.empty() || buffer.Append(data) == data.size());
  // The size field written above holds the length without this padding byte, so a reader has to
  // round an odd size up to find the next resource.
  if (ok && data.size() % 2 != 0) ok = buffer.AppendU8(0) == 1;
  return ok;
}

// Appends to out. Unlike AppendPsdValue it does not test bytes, so callers must pass 1 to 4.
void PutValue(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  const std::array<std::uint8_t, 4> b = BigEndian(value, bytes);
  out.insert(out.end(), b.begin(), b.begin() + bytes);
}

// The encoder callback hands over a buffer that is released with free, so it has to come from
// malloc or a relative of it.
struct TFreeJpeg {
  void operator()(std::uint8_t* p) const noexcept { std::free(p); }
};

// Calls visit(tile or null, tile row, first column in the tile, count,
// offset in the span) for the stretches of row y under the span that lie in
// one tile; stretches outside the image come with a null tile.
template <class TTiles, class Visit>
void VisitRowSpan(const TTiles& image, int x, int y, int width, Visit visit) {
  // For x -3, width 10 and an image 5 wide with tiles at least that wide, the visits are 3 columns
  // without a tile, 5 from the first tile and 2 without a tile. A row above or below the image
  // gives no tile at all.
  const bool rowInside = y >= 0 && y < image.GetHeight();
  for (int i = 0; i < width;) {
    const int px = x + i;
    int n = width - i;
    const typename TTiles::Tile* tile = nullptr;
    int column = 0;
    if (px < 0) {
      n = std::min(n, -px);
    } else if (rowInside && px < image.GetWidth()) {
      column = px % TTiles::kEdge;
      // The stretch ends at whichever comes first: the end of the span, the tile's right edge or
      // the image's right edge. It is at least 1 here, so the loop moves on.
      n = std::min({n, TTiles::kEdge - column, image.GetWidth() - px});
      tile = image.GetTile(px / TTiles::kEdge, y / TTiles::kEdge);
    }
    // For a negative y the remainder is negative too; visitors may use the row and column only
    // when the tile is not null.
    visit(tile, y % TTiles::kEdge, column, n, i);
    i += n;
  }
}

// Places without a tile become 0 in whichever channel is asked for, so they read as fully
// transparent black.
void GatherRow(const CImageTile32& image, int channel, int x, int y, int width, std::uint8_t* out) {
  VisitRowSpan(image, x, y, width, [&](const CImage32* tile, int row, int column, int n, int at) {
    if (tile == nullptr) {
      std::memset(out + at, 0, static_cast<std::size_t>(n));
    } else {
      GatherPsdChannel(tile->GetPtr(column, row), n, channel, out + at);
    }
  });
}

void GatherRow(const CImageTile8& image, int x, int y, int width, std::uint8_t* out) {
  VisitRowSpan(image, x, y, width, [&](const CImage8* tile, int row, int column, int n, int at) {
    if (tile == nullptr) {
      std::memset(out + at, 0, static_cast<std::size_t>(n));
    } else {
      std::memcpy(out + at, tile->GetPtr(column, row), static_cast<std::size_t>(n));
    }
  });
}

void GatherRow(const CImageTile1& image, int x, int y, int width, std::uint8_t* out) {
  VisitRowSpan(image, x, y, width, [&](const CImage1* tile, int row, int column, int n, int at) {
    if (tile == nullptr) {
      std::memset(out + at, 0, static_cast<std::size_t>(n));
      return;
    }
    // The pointer is taken at column 0 because GetBit counts from the start of the row. Each bit
    // becomes a whole byte, 255 or 0, since layer channels hold 8-bit samples.
    const std::uint8_t* bits = tile->GetPtr(0, row);
    for (int k = 0; k < n; ++k) out[at + k] = GetBit(bits, column + k) ? 255 : 0;
  });
}

// Bytes 2, 1 and 0 of a colour word 0xAARRGGBB.
std::uint8_t ColourSample(std::uint32_t colour, int channel) {
  // Colour 0xFF102030 gives 0x10, 0x20 and 0x30 for channels 0, 1 and 2. Channel 3 would make the
  // shift negative, so callers keep to channels below 3.
  return static_cast<std::uint8_t>(colour >> (8 * (2 - channel)));
}

// The channel of an 8-bit or 1-bit layer: constant colour rows, or the
// samples of its image for transparency.
template <class TTiles>
std::int64_t WriteInkChannel(CFileSeek& file, const TTiles& image, std::uint32_t colour, int channel, bool packBits,
                             int x, int y, int width, int height) {
  CPsdRowWriter rows(file, packBits, 1, height, false);
  if (!rows.Begin()) return -1;
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(width));
  for (int r = 0; r < height && !file.WriteFailed(); ++r) {
    // The colour fills the whole rectangle, even where there is no ink; only the transparency
    // channel carries the shape of the drawing.
    if (channel < 3) {
      rows.PutFill(0, r, width, ColourSample(colour, channel));
    } else {
      GatherRow(image, x, y + r, width, samples.data());
      rows.PutRow(0, r, samples);
    }
  }
  // A write failure ends the loop early, and Finish then reports it, so a cut-off channel comes
  // back as -1 and not as a short count.
  return rows.Finish() ? rows.GetByteCount() : -1;
}

// Row y of a flat file's channel from an image covering the canvas.
void FlatRow(const CImageTile32& image, int channel, int y, std::uint8_t* out) {
  GatherRow(image, channel, 0, y, image.GetWidth(), out);
}

void FlatRow(const CImageTile8& image, int, int y, std::uint8_t* out) {
  GatherRow(image, 0, y, image.GetWidth(), out);
  // The image stores ink and the file stores brightness: 255 becomes 0, black, and places without
  // a tile, gathered as 0, become 255, white.
  for (int x = 0; x < image.GetWidth(); ++x) out[x] = static_cast<std::uint8_t>(255 - out[x]);
}

void FlatRow(const CImageTile1& image, int, int y, std::uint8_t* out) {
  const int bytes = (image.GetWidth() + 7) / 8;
  const std::span<std::uint8_t> row = image.GetRowBuffer();
  image.GetRow(row, 0, y, image.GetWidth());
  for (int i = 0; i < bytes; ++i) {
    out[i] = row[static_cast<std::size_t>(i)];
    // The reversal puts the leftmost pixel in the highest bit. It works on the copy in out, not on
    // the row buffer.
    ReverseBits(&out[i]);
  }
  // The spare bits after the last pixel belong to no pixel: no ink there.
  if (const int used = image.GetWidth() % 8; used != 0) {
    // For a width of 11 there are two bytes and used is 3: 0xFF00 >> 3 is 0x1FE0, whose low byte
    // 0xE0 keeps the top three bits.
    out[bytes - 1] = static_cast<std::uint8_t>(out[bytes - 1] & (0xFF00u >> used));
  }
}

template <class TTiles>
bool WriteFlat(CFileSeek& file, const TTiles& image, bool packBits, ProgressCallback progress) {
  constexpr int kChannels = TTiles::kIs32 ? 4 : 1;
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  const int rowBytes = TTiles::kIs1 ? (width + 7) / 8 : width;
  CPsdRowWriter rows(file, packBits, kChannels, height, false);
  if (!rows.Begin()) return false;
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(rowBytes));
  // The rows go to the file in the order they are put, so the channel loop must stay outside: all
  // rows of one channel, then all of the next.
  for (int c = 0; c < kChannels; ++c) {
    for (int y = 0; y < height && !file.WriteFailed(); ++y) {
      FlatRow(image, c, y, samples.data());
      rows.PutRow(c, y, samples);
      // Progress runs from 0 again for each channel, so a 32-bit image reports four passes.
      if (y % 128 == 0) ReportProgress(progress, y, height);
    }
  }
  return rows.Finish();
}

// Where the repeat of value that reaches i ends, limit at most: eight bytes
// at a time, the first that differs found from the lowest differing bit.
std::size_t RunEnd(const std::uint8_t* in, std::size_t i, std::size_t limit, std::uint8_t value) {
  // Counting zeros from the lowest bit finds the first differing byte only when the lowest byte is
  // the first in memory, so other machines use the plain loop alone. With value 0x41 and bytes 41
  // 41 42, the lowest differing bit is bit 16, and 16 / 8 gives offset 2.
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t pattern = 0x0101010101010101ULL * value;
    // A word is read only when all eight bytes lie before limit; the byte loop below handles the
    // remaining ones.
    for (; i + 8 <= limit; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, in + i, 8);
      if (const std::uint64_t diff = word ^ pattern; diff != 0) {
        return i + static_cast<std::size_t>(std::countr_zero(diff) / 8);
      }
    }
  }
  while (i < limit && in[i] == value) ++i;
  return i;
}

}  // namespace

bool WritePsdValue(CFileSeek& file, std::uint32_t value, int bytes) {
  if (bytes < 1 || bytes > 4) return false;
  // The temporary array lives until the whole expression ends, so the pointer stays valid during
  // the write.
  return file.Write(BigEndian(value, bytes).data(), bytes);
}

// Returns the number of bytes appended, and 0 for a width outside 1 to 4, so callers compare the
// result with the width they asked for.
std::uint32_t AppendPsdValue(CStringMerge& buffer, std::uint32_t value, int bytes) {
  if (bytes < 1 || bytes > 4) return 0;
  const std::array<std::uint8_t, 4> b = BigEndian(value, bytes);
  return buffer.Append(std::span<const std::uint8_t>(b.data(), static_cast<std::size_t>(bytes)));
}

// Appends to output and leaves its earlier contents alone; empty input adds nothing. The bytes AA
// AA AA 01 02 become FE AA, a run of three, then 01 01 02, a literal of two.
bool PackBitsEncode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output) {
  const std::size_t n = input.size();
  // One header byte per packet of at least one byte: never more than twice
  // the input, written in place and cut to size at the end.
  const std::size_t start = output.size();
  output.resize(start + 2 * n);
  std::uint8_t* out = output.data() + start;
  std::size_t i = 0;
  const std::uint8_t* in = input.data();
  while (i < n) {
    const std::size_t first = i++;
    const std::size_t limit = std::min(n, first + static_cast<std::size_t>(kMostPacket));
    // The test on i comes first so that the last byte is not compared with one past the end; a
    // lone last byte becomes a literal of one.
    const bool run = i < n && in[i] == in[first];
    // A run goes on while the byte repeats; a literal until a byte repeats
    // the one before it.
    if (run) {
      // The literal loop stops after the first byte of a repeat, not before it: 01 02 02 02 gives
      // the literal 01 02 and then a run of two 02.
      i = RunEnd(in, i, limit, in[first]);
    } else {
      while (i < limit && in[i] != in[i - 1]) ++i;
    }
    // A run counts at least 2 here, because in[i] was already found equal, and a literal at least
    // 1. Both stay within kMostPacket, so either header fits a signed byte.
    const int count = static_cast<int>(i - first);
    if (run) {
      *out++ = static_cast<std::uint8_t>(1 - count);
      *out++ = input[first];
    } else {
      *out++ = static_cast<std::uint8_t>(count - 1);
      std::memcpy(out, input.data() + first, static_cast<std::size_t>(count));
      out += count;
    }
  }
  // The difference is taken from the start of the vector, so it includes the bytes that were there
  // before the call.
  output.resize(static_cast<std::size_t>(out - output.data()));
  return true;
}

// Appends to output: a count of 300 gives two runs of 120 (header 0x89) and one of 60 (header
// 0xC5). A count of 0 or less adds nothing.
bool PackBitsEncodeFill(int count, std::uint8_t value, std::vector<std::uint8_t>& output) {
  for (int i = 0; i < count / kFillRun; ++i) {
    output.push_back(static_cast<std::uint8_t>(1 - kFillRun));
    output.push_back(value);
  }
  if (const int rest = count % kFillRun; rest > 0) {
    // A rest of 1 gives header 0, which is a literal of one byte, so the same formula holds
    // without a special case.
    output.push_back(static_cast<std::uint8_t>(1 - rest));
    output.push_back(value);
  }
  return true;
}

bool MakePsdResolutionResource(CStringMerge& buffer, int dpi) {
  // 16.16 fixed point, pixels per inch, shown in centimetres; twice.
  std::vector<std::uint8_t> data;
  for (int i = 0; i < 2; ++i) {
    // 300 becomes 0x012C0000. Only the low 16 bits of dpi survive the shift.
    PutValue(data, static_cast<std::uint32_t>(dpi) << 16, 4);
    PutValue(data, 1, 2);
    PutValue(data, 2, 2);
  }
  return AppendResource(buffer, kResolutionId, "Resolution", data);
}

bool MakePsdTargetLayerResource(CStringMerge& buffer, int index) {
  std::vector<std::uint8_t> data;
  // The index is cut to 16 bits, so -1 would be stored as 0xFFFF.
  PutValue(data, static_cast<std::uint16_t>(index), 2);
  return AppendResource(buffer, kTargetLayerId, "TargetLayer", data);
}

bool MakePsdThumbnailResource(CStringMerge& buffer, const CImage32& thumbnail, const JpegEncodeCallback& encoder) {
  std::uint8_t* bytes = nullptr;
  std::uint32_t size = 0;
  if (!encoder || !encoder(thumbnail, &bytes, &size) || bytes == nullptr || size == 0) {
    // The encoder may have set a buffer and still failed or given size 0; it is released here, and
    // free accepts null.
    std::free(bytes);
    return false;
  }
  const std::unique_ptr<std::uint8_t, TFreeJpeg> jpeg(bytes);
  const auto width = static_cast<std::uint32_t>(thumbnail.GetWidth());
  const auto height = static_cast<std::uint32_t>(thumbnail.GetHeight());
  // Rows of 24-bit pixels are rounded up to a multiple of 4 bytes: a width of 5 needs 15 bytes and
  // gives 151 / 32 * 4 = 16. These sizes describe the unpacked picture, not the JPEG data.
  const std::uint32_t widthBytes = (width * 24 + 31) / 32 * 4;
  std::vector<std::uint8_t> data;
  PutValue(data, 1, 4);  // JPEG, RGB
  PutValue(data, width, 4);
  PutValue(data, height, 4);
  PutValue(data, widthBytes, 4);
  PutValue(data, widthBytes * height, 4);
  PutValue(data, size, 4);
  PutValue(data, 24, 2);
  PutValue(data, 1, 2);
  // The JPEG bytes follow the 28 bytes of fields put in above.
  data.insert(data.end(), jpeg.get(), jpeg.get() + size);
  return AppendResource(buffer, kThumbnailId, "Thumbnail", data);
}

void GatherPsdChannel(const std::uint32_t* pixels, int count, int channel, std::uint8_t* out) {
  // Channel 3 is alpha in the top byte; channels 0, 1 and 2 shift by 16, 8 and 0. The cast then
  // drops everything above the wanted byte.
  const int shift = channel == 3 ? 24 : 8 * (2 - channel);
  for (int i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(pixels[i] >> shift);
}

// --- CPsdRowWriter ---

CPsdRowWriter::CPsdRowWriter(CFileSeek& file, bool packBits, int channels, int height, bool interleaved)
    : file_(file), packBits_(packBits), channels_(channels), height_(height), interleaved_(interleaved) {}

CPsdRowWriter::~CPsdRowWriter() = default;

// Has to run before the first row: with PackBits it reserves the row-count table, two bytes per
// row and channel, as zeros at the current position, and Finish fills it in. The compression field
// is not written here.
bool CPsdRowWriter::Begin() {
  if (channels_ < 1 || channels_ > 4 || height_ < 1) return false;
  if (!packBits_) return true;
  tableAt_ = file_.GetPosition();
  table_.assign(static_cast<std::size_t>(channels_) * static_cast<std::size_t>(height_) * 2, 0);
  bytes_ += static_cast<std::int64_t>(table_.size());
  return WriteAll(file_, table_);
}

void CPsdRowWriter::PutRow(int channel, int y, std::span<const std::uint8_t> samples) {
  if (!packBits_) {
    Emit(channel, y, samples);
    return;
  }
  // packed_ is kept between rows to reuse its memory; it must be emptied first, since the encoder
  // appends.
  packed_.clear();
  PackBitsEncode(samples, packed_);
  Emit(channel, y, packed_);
}

// Gives count samples of one value without the caller building the row; with PackBits only the few
// run packets are made.
void CPsdRowWriter::PutFill(int channel, int y, int count, std::uint8_t value) {
  if (packBits_) {
    packed_.clear();
    PackBitsEncodeFill(count, value, packed_);
    Emit(channel, y, packed_);
    return;
  }
  fill_.assign(static_cast<std::size_t>(count), value);
  Emit(channel, y, fill_);
}

void CPsdRowWriter::Emit(int channel, int y, std::span<const std::uint8_t> bytes) {
  if (channel < 0 || channel >= channels_ || y < 0 || y >= height_ || (packBits_ && bytes.size() > 0xFFFF)) {
    failed_ = true;  // a row outside, or a count the table cannot hold
    return;
  }
  if (packBits_) {
    // The table runs through all rows of channel 0, then channel 1 and so on: with height 100, row
    // 5 of channel 2 lies at (200 + 5) * 2 = 410.
    const std::size_t at = (static_cast<std::size_t>(channel) * static_cast<std::size_t>(height_) +
                            static_cast<std::size_t>(y)) * 2;
    table_[at] = static_cast<std::uint8_t>(bytes.size() >> 8);
    table_[at + 1] = static_cast<std::uint8_t>(bytes.size());
  }
  bytes_ += static_cast<std::int64_t>(bytes.size());
  // Without interleaving the bytes go straight to the file, so callers must put rows channel by
  // channel and from the top down; the table places counts by row, but nothing reorders the data.
  // With interleaving only channel 0 goes out at once and the other channels wait in held_ for
  // Finish.
  if (!interleaved_ || channel == 0) {
    if (!WriteAll(file_, bytes)) failed_ = true;
  } else if (held_[static_cast<std::size_t>(channel - 1)].Append(bytes) != bytes.size()) {
    failed_ = true;
  }
}

// The held channels must be written before the end position is taken, as they lie after channel 0.
// A failure in any earlier row also shows up here, so this result is the one to check.
bool CPsdRowWriter::Finish() {
  if (interleaved_) {
    for (int c = 1; c < channels_ && !failed_; ++c) {
      CStringMerge& rows = held_[static_cast<std::size_t>(c - 1)];
      if (!WriteAll(file_, rows.GetBytes())) failed_ = true;
      rows.Reset();  // its memory goes as soon as it is on its way
    }
  }
  if (packBits_ && !failed_) {
    const std::int64_t end = file_.GetPosition();
    // The real counts replace the zeros from Begin, and the position then returns to the end so
    // that whatever is written next follows the rows.
    if (!file_.SeekTo(tableAt_) || !WriteAll(file_, table_) || !file_.SeekTo(end)) failed_ = true;
  }
  return !failed_ && !file_.WriteFailed();
}

// --- Channel writers ---

std::int64_t WritePsdChannel32(CFileSeek& file, const CImageTile32& image, int channel, bool packBits, int x, int y,
                               int width, int height) {
  // One writer for one channel, so its row index is 0 whichever channel of the image is read.
  CPsdRowWriter rows(file, packBits, 1, height, false);
  if (!rows.Begin()) return -1;
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(width));
  for (int r = 0; r < height && !file.WriteFailed(); ++r) {
    // A row without tiles is zeros, packed without gathering it.
    if (!image.HasTileInSpan(x, y + r, width)) {
      rows.PutFill(0, r, width, 0);
    } else {
      GatherRow(image, channel, x, y + r, width, samples.data());
      rows.PutRow(0, r, samples);
    }
  }
  return rows.Finish() ? rows.GetByteCount() : -1;
}

std::int64_t WritePsdChannel8(CFileSeek& file, const CImageTile8& image, std::uint32_t colour, int channel,
                              bool packBits, int x, int y, int width, int height) {
  return WriteInkChannel(file, image, colour, channel, packBits, x, y, width, height);
}

std::int64_t WritePsdChannel1(CFileSeek& file, const CImageTile1& image, std::uint32_t colour, int channel,
                              bool packBits, int x, int y, int width, int height) {
  return WriteInkChannel(file, image, colour, channel, packBits, x, y, width, height);
}

// Writes four channels one after another, red, green, blue and alpha, over the image's full size.
bool WritePsdFlatImage(CFileSeek& file, const CImageTile32& image, bool packBits, ProgressCallback progress) {
  return WriteFlat(file, image, packBits, progress);
}

// Writes a single channel of brightness, the stored ink values inverted.
bool WritePsdFlatImage(CFileSeek& file, const CImageTile8& image, bool packBits, ProgressCallback progress) {
  return WriteFlat(file, image, packBits, progress);
}

// Writes a single channel with eight pixels to a byte, set bits being ink.
bool WritePsdFlatImage(CFileSeek& file, const CImageTile1& image, bool packBits, ProgressCallback progress) {
  return WriteFlat(file, image, packBits, progress);
}

}  // namespace tesk
