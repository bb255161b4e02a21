// Pattern image files: BMP pattern readers, side images and loading by
// extension.
#include "library/PatternFile.h"

#include "core/ByteAllocation.h"
#include "core/CpuFeatures.h"
#include "core/FileUtil.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "image/BitRow.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/NRECT.h"
#include "imageio/BmpFile.h"
#include "imageio/CTQ3Decoder.h"
#include "imageio/CToneDecoder.h"
#include "imageio/ImageFileWriters.h"
#include "imageio/ImportImageFile.h"
#include "imageio/PsdDecode.h"
#include "library/PatternTiles.h"

#include <sys/types.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace tesk {
namespace {

// Reads pattern files as 1-bit or 8-bit ink images and draws the small pictures shown for them.
// The BMP path runs from CBmpInput, which hides whether the bytes come from a file or from memory,
// through ReadPatternBmpHeaders, which checks sizes and offsets, to ReadBmp1 or ReadBmp8, which
// convert row by row. LoadPatternImage picks a reader by extension and answers with the kind; on
// kPatternKind32 the caller turns to a colour reader such as LoadImageFile. The readers here
// decode into a local image and copy it out last, so a failure halfway does not leave a partly
// decoded picture.
constexpr int kMaxBmpSide = 32760;
constexpr std::uint32_t kCheckerLight = 0xFFFFFFFFu;
constexpr std::uint32_t kCheckerDark = 0xFFE8E8E8u;

// The bytes of a BMP: a file read at offsets, or a span.
class CBmpInput {
public:
  // With a null file or a failed seek the size stays 0, and any read of one byte or more then
  // fails. The caller keeps ownership of the file and closes it.
  explicit CBmpInput(std::FILE* file) : file_(file) {
    if (file_ && fseeko(file_, 0, SEEK_END) == 0) {
      const off_t end = ftello(file_);
      if (end > 0) size_ = static_cast<std::uint64_t>(end);
    }
  }
  explicit CBmpInput(std::span<const std::uint8_t> bytes) : bytes_(bytes), size_(bytes.size()) {}
  std::uint64_t Size() const { return size_; }
  bool Read(std::uint64_t at, std::uint8_t* out, std::size_t n) {
    // The test subtracts because at + n could wrap around. With size 100, at 98 and n 4, 4 > 100 -
    // 98 refuses the read.
    if (at > size_ || n > size_ - at) return false;
    if (n == 0) return true;
    if (!file_) {
      std::memcpy(out, bytes_.data() + at, n);
      return true;
    }
    return fseeko(file_, static_cast<off_t>(at), SEEK_SET) == 0 && std::fread(out, 1, n, file_) == n;
  }

private:
  std::FILE* file_ = nullptr;
  std::span<const std::uint8_t> bytes_;
  std::uint64_t size_ = 0;
};

// The bytes are widened before the shift, since a byte of 0x80 or more moved up by 24 would not
// fit a signed int.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The checked headers of an uncompressed palette BMP of one bit count.
struct TPatternBmp {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int dpi = 96;
  std::array<std::uint32_t, 256> palette{};  // blue, green, red, reserved; unread entries 0
  std::uint32_t colors = 0;
  std::uint64_t rowBytes = 0;
  std::uint64_t dataAt = 0;
};

// Fills bmp and returns true when the headers hold together and the rows lie wholly inside the
// input. The row loops rely on that for their offsets.
bool ReadPatternBmpHeaders(CBmpInput& in, int bits, TPatternBmp& bmp, int& dpi) {
  std::uint8_t h[54];
  if (!in.Read(0, h, sizeof h) || h[0] != 'B' || h[1] != 'M') return false;
  const std::uint32_t offBits = Le32(h + 10);
  const std::uint32_t infoSize = Le32(h + 14);
  const auto width = static_cast<std::int32_t>(Le32(h + 18));
  const auto height = static_cast<std::int32_t>(Le32(h + 22));
  // Set ahead of the checks below, so dpi can change even when the result is false.
  dpi = PpmToDpi(static_cast<std::int32_t>(Le32(h + 38)));
  if (infoSize < 40 || Le16(h + 28) != bits || Le32(h + 30) != 0) return false;
  // The lower bound on height also makes the negation further down harmless: the smallest 32-bit
  // number has no positive counterpart.
  if (width < 1 || width > kMaxBmpSide || height == 0 || height < -kMaxBmpSide || height > kMaxBmpSide) return false;
  const std::uint32_t maxColors = 1u << bits;
  std::uint32_t colors = Le32(h + 46);
  // A count of 0 stands for the full palette: 2 colours at 1 bit, 256 at 8 bits.
  if (colors == 0) colors = maxColors;
  if (colors > maxColors) return false;
  // The palette follows the info header, which may be longer than 40 bytes; at 40 it starts at 54.
  // The sum is 64-bit because infoSize comes from the file and can be close to 2^32.
  const std::uint64_t paletteAt = 14 + static_cast<std::uint64_t>(infoSize);
  std::uint8_t entries[256 * 4];
  if (!in.Read(paletteAt, entries, colors * 4)) return false;
  for (std::uint32_t i = 0; i < colors; ++i) bmp.palette[i] = Le32(entries + i * 4);
  const std::uint64_t paletteEnd = paletteAt + colors * 4;
  bmp.width = width;
  bmp.height = height < 0 ? -height : height;
  bmp.topDown = height < 0;
  bmp.colors = colors;
  bmp.dpi = dpi;
  // Rows are padded to whole groups of 4 bytes. A 1-bit row of 33 pixels gives (33 + 31) / 32 = 2
  // groups, so 8 bytes.
  bmp.rowBytes = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  // Rows start at the header's offset when it lies behind the palette, else right behind it.
  bmp.dataAt = offBits >= paletteEnd ? offBits : paletteEnd;
  const std::uint64_t size = in.Size();
  // The first comparison must come first: it keeps size - dataAt from wrapping below zero.
  return bmp.dataAt <= size && bmp.rowBytes * static_cast<std::uint64_t>(bmp.height) <= size - bmp.dataAt;
}

bool ReadBmp1(CImage1& image, CBmpInput& in, int& dpi, ProgressCallback progress) {
  dpi = 96;
  TPatternBmp bmp;
  if (!ReadPatternBmpHeaders(in, 1, bmp, dpi)) return false;
  const auto luminance = [](std::uint32_t entry) {
    const std::uint8_t bgra[4] = {static_cast<std::uint8_t>(entry), static_cast<std::uint8_t>(entry >> 8),
                                  static_cast<std::uint8_t>(entry >> 16), 255};
    return GetLuminance(bgra);
  };
  // With a single colour both sides of the comparison below are the same entry, so nothing is
  // inverted.
  const std::uint32_t entry1 = bmp.colors > 1 ? bmp.palette[1] : bmp.palette[0];
  // A set bit always stands for the darker colour.
  const std::uint8_t invert = luminance(bmp.palette[0]) < luminance(entry1) ? 0xFF : 0x00;
  CImage1 read;
  if (!read.Resize(bmp.width, bmp.height) || read.Bits().empty()) return false;
  TByteBlock row = AllocateBytes(bmp.rowBytes, false);
  if (!row) return false;
  // The bytes that carry pixels, without the padding: 5 of the 8 for a width of 33.
  const int dataBytes = (bmp.width + 7) / 8;
  for (int y = 0; y < bmp.height; ++y) {
    if (!in.Read(bmp.dataAt + static_cast<std::uint64_t>(y) * bmp.rowBytes, row.get(), bmp.rowBytes)) return false;
    // A BMP normally stores its bottom row first: with height 10, file row 0 goes to image row 9.
    const int target = bmp.topDown ? y : bmp.height - 1 - y;
    for (int i = 0; i < dataBytes; ++i) {
      std::uint8_t b = row[i];
      // A BMP byte holds its leftmost pixel in the highest bit and the image takes the opposite
      // order, so 0x80 becomes 0x01.
      ReverseBits(&b);
      read.SetByte(i * 8, target, static_cast<std::uint8_t>(b ^ invert));
    }
    ReportProgressCountAlways(progress, y, bmp.height);
  }
  return image.Copy(read);
}

bool ReadBmp8(CImage8& image, CBmpInput& in, int& dpi, ProgressCallback progress) {
  dpi = 96;
  TPatternBmp bmp;
  if (!ReadPatternBmpHeaders(in, 8, bmp, dpi)) return false;
  // The ink of the 256 possible indices is worked out once, so the pixel loop is a plain lookup
  // and no index from the file can reach outside the table.
  std::array<std::uint8_t, 256> ink{};
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t entry = bmp.palette[static_cast<std::uint32_t>(i) < bmp.colors ? i : 0];
    const std::uint8_t bgra[4] = {static_cast<std::uint8_t>(entry), static_cast<std::uint8_t>(entry >> 8),
                                  static_cast<std::uint8_t>(entry >> 16), 255};
    // Paper is 0 and full ink 255: a white entry gives 255 - 255 = 0, a black one 255.
    ink[i] = static_cast<std::uint8_t>(255 - GetAverageGray(bgra));
  }
  CImage8 read;
  if (!read.Resize(bmp.width, bmp.height) || read.Pixels().empty()) return false;
  TByteBlock row = AllocateBytes(bmp.rowBytes, false);
  if (!row) return false;
  for (int y = 0; y < bmp.height; ++y) {
    if (!in.Read(bmp.dataAt + static_cast<std::uint64_t>(y) * bmp.rowBytes, row.get(), bmp.rowBytes)) return false;
    std::uint8_t* target = read.GetPtr(0, bmp.topDown ? y : bmp.height - 1 - y);
    for (int x = 0; x < bmp.width; ++x) target[x] = ink[row[x]];
    ReportProgressCountAlways(progress, y, bmp.height);
  }
  return image.Copy(read);
}

// Opens the file, runs the given reader and closes the file on success and failure alike, which is
// why the readers can return early.
template <class TImage, class TRead>
bool ReadBmpFile(TImage& image, const std::string& path, int& dpi, ProgressCallback progress, TRead read) {
  dpi = 96;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  CBmpInput in(file);
  const bool ok = read(image, in, dpi, progress);
  std::fclose(file);
  return ok;
}

std::string LowerExtension(const std::string& path) {
  std::string extension = GetFileExtOf(path);
  // The cast is needed because tolower is undefined for negative values, which bytes above 127
  // would be where char is signed.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

std::string MakeThumbnailFileName(const std::string& path) {
  const std::string name = GetFileNameOf(path);
  const std::string extension = GetFileExtOf(name);
  const std::string stem = name.substr(0, name.size() - extension.size());
  // The extension goes into the name so that dots.png and dots.psd in one folder get different
  // side files. The test for empty is needed, as substr(1) throws on an empty string.
  return stem + "_" + (extension.empty() ? std::string() : extension.substr(1)) + ".bmp";
}

bool ReadPatternBmp1(CImage1& image, const std::string& path, int& dpi, ProgressCallback progress) {
  return ReadBmpFile(image, path, dpi, progress, ReadBmp1);
}

bool ReadPatternBmp8(CImage8& image, const std::string& path, int& dpi, ProgressCallback progress) {
  return ReadBmpFile(image, path, dpi, progress, ReadBmp8);
}

bool ReadPatternBmp1Bytes(CImage1& image, std::span<const std::uint8_t> file, int& dpi) {
  // The input refers to the caller's bytes without copying them, so they must stay alive until the
  // call returns.
  CBmpInput in(file);
  return ReadBmp1(image, in, dpi, nullptr);
}

bool ReadPatternBmp8Bytes(CImage8& image, std::span<const std::uint8_t> file, int& dpi) {
  CBmpInput in(file);
  return ReadBmp8(image, in, dpi, nullptr);
}

void DrawPatternThumbnail(const CImage32& source, CImage32& thumbnail) {
  NRECT fit;
  FitAspectRect(kThumbnailSide, kThumbnailSide, source.GetWidth(), source.GetHeight(), fit);
  // A very long, thin source can scale to less than one pixel: 2000 x 10 fitted into 50 x 50 would
  // be 0.25 high. At least one pixel is kept.
  const int w = fit.width < 1 ? 1 : fit.width;
  const int h = fit.height < 1 ? 1 : fit.height;
  CImage32 scaled;
  scaled.Resize(w, h);
  scaled.Stretch(source, 1, nullptr);
  thumbnail.Resize(kThumbnailSide, kThumbnailSide);
  thumbnail.FillCheckerOffset(kCheckerLight, kCheckerDark, 5, 0, 0);
  // Halving both sides separately puts an odd spare pixel on the left or top: a width of 25 starts
  // at 25 - 12 = 13, leaving 13 columns before it and 12 after.
  const int x = kThumbnailSide / 2 - w / 2;
  const int y = kThumbnailSide / 2 - h / 2;
  TBltInfo32 paint;
  paint.op = kBltOpPaint;
  thumbnail.BltImage(paint, x, y, scaled);
  // Drawn after the picture, so the outline lies over its edge pixels.
  CImage32::DrawRect(thumbnail, x, y, w, h, TPaintColor{0xFF000000u, 128});
}

void DrawPatternLoopImage(const CImage32& source, CImage32& loop) {
  // source must be a different image from loop, which is resized and filled before source is read.
  loop.Resize(kLoopImageWidth, kLoopImageHeight);
  loop.FillCheckerOffset(kCheckerLight, kCheckerDark, 5, 0, 0);
  DrawTiledPattern32(loop, source);
}

void WritePatternThumbnail(const CImage32& source, CImage32& thumbnail, const std::string& path) {
  DrawPatternThumbnail(source, thumbnail);
  WriteBmpImage(thumbnail, path, 96);
}

void WritePatternLoopImage(const CImage32& source, CImage32& loop, const std::string& path) {
  DrawPatternLoopImage(source, loop);
  WriteBmpImage(loop, path, 96);
}

int LoadPatternImage(const std::string& path, CImage1& image1, CImage8& image8, int dpi) {
  const std::string extension = LowerExtension(path);
  if (extension == ".bmp") {
    int bits = 0;
    bool compressed = false;
    bool hasColor = false;
    int fileDpi = 0;
    // A compressed file, a coloured 8-bit palette or a failed read falls through to kPatternKind32
    // at the end.
    if (ProbeBmpFile(path, bits, compressed, hasColor) && !compressed) {
      if (bits == 1 && ReadPatternBmp1(image1, path, fileDpi)) return kPatternKind1;
      if (bits == 8 && !hasColor && ReadPatternBmp8(image8, path, fileDpi)) return kPatternKind8;
    }
  } else if (extension == ".psd") {
    int depthClass = 0;
    if (ProbePsdFile(path, depthClass)) {
      // The image not wanted is passed as null, so the class decides which of the two is filled.
      if (depthClass == kPsdClass1 && ReadPsdAsPattern(path, nullptr, &image1)) return kPatternKind1;
      if (depthClass == kPsdClass8 && ReadPsdAsPattern(path, &image8, nullptr)) return kPatternKind8;
    }
  } else if (extension == ".tq2") {
    // Only a tone that decodes is a pattern: a damaged file is not an empty one.
    CImageTile1 tone;
    int chosen = 0;
    if (DecodeToneFileNearest(path, dpi, tone, chosen)) {
      // The tone is unpacked into a local image first, so image1 is left alone if the size cannot
      // be allocated.
      CImage1 read;
      if (read.Resize(tone.GetWidth(), tone.GetHeight()) && !read.Bits().empty()) {
        CImage1::BltFromTile1(read, 0, 0, tone);
        if (image1.Copy(read)) return kPatternKind1;
      }
    }
  } else if (extension == ".tn1") {
    // Image 0 has precedence. If it exists but cannot be read, image 1 is not tried and the result
    // is 32.
    if (HasTn1FileImage(path, 0)) {
      if (ReadTn1FileImages(path, &image1, nullptr, 0)) return kPatternKind1;
    } else if (HasTn1FileImage(path, 1)) {
      if (ReadTn1FileImages(path, nullptr, &image8, 1)) return kPatternKind8;
    }
  }
  return kPatternKind32;
}

bool LoadImageFile(CImage32& image, const std::string& path, std::int64_t maxPixels) {
  int resolution = 0;
  if (ImportImageFile(image, path, LowerExtension(path), resolution, maxPixels)) return true;
  // What the importer refuses is tried as a tone whatever its extension; a missing file stops
  // here.
  if (!IsFileExists(path)) return false;
  CImageTile1 tone;
  int chosen = 0;
  if (!DecodeToneFileNearest(path, 600, tone, chosen)) return false;
  CImage32 read;
  // An image without pixels counts as a failure even when Resize reports success.
  if (!read.Resize(tone.GetWidth(), tone.GetHeight()) || read.Pixels().empty()) return false;
  read.Fill(0xFFFFFFFFu);
  CImage32::BltFromTile1Default(read, 0, 0, tone);  // op 0: black where set, white elsewhere
  return image.Copy(read);
}

}  // namespace tesk
