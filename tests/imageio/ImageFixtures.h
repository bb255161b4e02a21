// Writers of small picture files for the codec tests and the fuzz seeds:
// BMP, Targa and TIFF laid out byte by byte, PNG through libpng, and a
// crafted PNG header for sizes libpng would not write.
#pragma once

#include "tests/support/LittleEndianBytes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tesk::testing {

void WriteFile(const std::string& path, const TBytes& bytes);
TBytes ReadFile(const std::string& path);
// Little-endian fields of a file's bytes; 0 past the end.
std::uint32_t Get16(const TBytes& bytes, std::size_t at);
std::uint32_t Get32(const TBytes& bytes, std::size_t at);

// The independent checkers of written pictures (pngcheck, tiffinfo,
// tiffdump, identify), which scripts/setup installs: whether the tool is
// on the path, and a command's standard output and error with its exit status.
bool HasTool(const std::string& name);
std::string RunTool(const std::string& commandLine, int& exitStatus);

// A BMP: the headers, a palette of 0x00RRGGBB entries, optional bit-field
// masks after a 40-byte header, and the pixel rows as given (file order).
struct TBmpLayout {
  int width = 1;
  int height = 1;  // negative: top-down
  int bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t headerSize = 40;
  std::vector<std::uint32_t> palette{};
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> masks{};  // three masks (or four in a long header)
  TBytes pixels{};
};
TBytes MakeBmp(const TBmpLayout& layout);

// A Targa: header, image ID, colour map (entries already in file bytes) and
// pixel data as given.
struct TTgaLayout {
  int type = 2;
  int width = 1;
  int height = 1;
  int depth = 24;
  std::uint8_t descriptor = 0x20;
  int mapFirst = 0;
  int mapLength = 0;
  int mapBits = 0;
  TBytes map{};
  TBytes id{};
  TBytes pixels{};
};
TBytes MakeTga(const TTgaLayout& layout);

// A little-endian TIFF with its directory at 8: the entries in the order
// given (values of up to 4 bytes in the field, longer ones after the
// directory), then the pixel data. An entry marked pixelOffset gets the
// offset of the pixel data as its value.
struct TTiffEntry {
  std::uint16_t tag = 0;
  std::uint16_t type = 3;
  std::uint32_t count = 1;
  TBytes data{};  // the value's bytes
  bool pixelOffset = false;
};
TTiffEntry TiffShort(std::uint16_t tag, std::uint16_t value);
TTiffEntry TiffLong(std::uint16_t tag, std::uint32_t value);
TTiffEntry TiffRational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator);
TBytes MakeTiff(const std::vector<TTiffEntry>& entries, const TBytes& pixels);
// The usual tags of an uncompressed single-strip file of 1, 8 or 24 bits.
std::vector<TTiffEntry> BaselineTiffEntries(int width, int height, int depth, int photometric);

// A PNG written by libpng: rows of packed samples as the colour type and bit
// depth lay them out; palette entries 0x00RRGGBB; trns the tRNS bytes.
struct TPngLayout {
  int width = 1;
  int height = 1;
  int colorType = 2;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<TBytes> rows{};
  std::vector<std::uint32_t> palette{};
  TBytes trns{};
};
TBytes MakePng(const TPngLayout& layout);
// A large 8-bit PNG of the colour type written by libpng at its fastest
// compression, row y (as the colour type lays it out) given by row(y), so
// that no image is held.
TBytes MakePngFromRows(int width, int height, int colorType, bool interlaced,
                       const std::function<const std::uint8_t*(int y)>& row);
// Signature and an IHDR of any size (8-bit RGB), with its CRC, and nothing else.
TBytes MakePngHeaderOnly(std::uint32_t width, std::uint32_t height, bool interlaced = false);

// A big-endian 32-bit field appended.
void Put32Big(TBytes& out, std::uint32_t v);
// A PNG (8-bit RGB) of any size whose image data holds only the first rows
// (black) and then ends: its reader runs out of data after those rows.
TBytes MakePngCut(std::uint32_t width, std::uint32_t height, int rows, bool interlaced = false);
// A colour JPEG written by libjpeg at quality 95, baseline or progressive;
// pixel gives 0x00RRGGBB.
TBytes MakeJpeg(int width, int height, bool progressive, const std::function<std::uint32_t(int, int)>& pixel);
// A grey baseline JPEG at quality 100: value 16x + y at (x, y).
TBytes MakeGreyJpeg(int width, int height);
// The size in the frame header changed (the scan data stays as it was);
// false when there is no frame header.
bool SetJpegSize(TBytes& jpeg, std::uint16_t width, std::uint16_t height);

}  // namespace tesk::testing
