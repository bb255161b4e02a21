// A reader of the PSD files the program writes, for the tests: the header,
// the resource section's bytes, the layer records with their channels and
// the merged image, every PackBits row unpacked and every stored length and
// row count checked against what it counts. Written from the format's
// published layout, independently of the writer.
#pragma once

#include "tests/support/LittleEndianBytes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tesk::testing {

// Big-endian fields; 0 past the end.
std::uint32_t GetBig16(const TBytes& bytes, std::size_t at);
std::uint32_t GetBig32(const TBytes& bytes, std::size_t at);

// PackBits unpacked from the scheme's definition (h 0..127: h + 1 literal
// bytes; h 129..255: the next byte 257 - h times; 128 skipped). False for a
// packet cut short.
bool UnpackBits(std::span<const std::uint8_t> packed, TBytes& out);
// The header bytes of every packet, in order.
std::vector<std::uint8_t> PacketHeaders(std::span<const std::uint8_t> packed);

struct TPsdChannel {
  std::uint32_t id = 0;           // as stored, u16 (0xFFFF for transparency)
  std::uint32_t length = 0;       // as the record states it
  std::uint32_t compression = 0;  // as the channel data states it
  std::vector<TBytes> packedRows;  // the rows as stored (PackBits only)
  TBytes samples;                  // width x height, rows top first
};

struct TPsdLayer {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
  std::string blend;  // signature and key: "8BIMnorm"
  int opacity = 0;
  int clipping = 0;
  int flags = 0;
  int filler = 0;
  std::uint32_t extraLength = 0;
  std::uint32_t maskLength = 0;
  std::uint32_t blendingLength = 0;
  std::string name;           // the bytes after the length byte
  std::size_t nameField = 0;  // bytes of the name field, its length byte counted
  std::vector<TPsdChannel> channels;
};

struct TPsdFile {
  std::string error;  // empty when the whole file read as laid out
  std::uint32_t channels = 0, depth = 0, mode = 0, width = 0, height = 0;
  TBytes resources;                 // the blocks of the resource section
  std::uint32_t sectionLength = 0;  // the layer and mask section's length field
  std::uint32_t infoLength = 0;
  std::uint32_t globalMaskLength = 0;
  bool padded = false;  // a pad byte stood before the global mask field
  std::vector<TPsdLayer> layers;
  std::uint32_t compression = 0;     // of the merged image
  std::vector<TBytes> merged;        // per channel, rows unpacked, top first
  std::vector<TBytes> mergedPacked;  // each row as stored (PackBits only), channel after channel
};

TPsdFile ParsePsd(const TBytes& file);

}  // namespace tesk::testing

namespace tesk::testing {

// --- A writer of PSD files for the reader's tests, from the published
// layout, independent of the program's writer. Every length field it writes
// is listed, so that hostile copies can set each one. ---

// PackBits as the tests make it: runs of three or more equal bytes as runs
// (of up to 128), the rest as literals (of up to 128).
TBytes PackRow(std::span<const std::uint8_t> row);

// One image resource block: "8BIM", id, an empty name (2 bytes), the size,
// the data and its pad byte.
TBytes ResourceBlock(int id, const TBytes& data);
// Resource 1036: the 28-byte thumbnail header (24 bits, 1 plane), then body.
TBytes ThumbnailBlock(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t widthBytes,
                      std::uint32_t jpegSize, const TBytes& body);
// Resource 1005 of two 16.16 resolutions.
TBytes ResolutionBlock(std::uint32_t horizontal, std::uint32_t vertical);

struct TPsdBuildChannel {
  int id = 0;    // stored as u16: 0xFFFF transparency, 0xFFFE user mask
  TBytes plane{};  // rows of the layer's width, or of the mask's width for a mask
  int width = 0;  // 0: the layer's width (a user mask gives its own)
  int height = 0;
};

struct TPsdBuildLayer {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
  std::vector<TPsdBuildChannel> channels{};
  std::string blend = "8BIMnorm";
  int opacity = 255;
  int clipping = 0;
  int flags = 0;
  std::string name{};
  bool packBits = true;
  bool zip = false;  // the compression fields say ZIP (2) before raw rows
  std::array<std::int32_t, 4> mask{};  // a user mask's rectangle: mask data written when not all 0
};

struct TPsdBuild {
  int version = 1;
  int channels = 3;
  int width = 4;
  int height = 2;
  int depth = 8;
  int mode = 3;
  TBytes colourData{};
  TBytes resources{};                    // the blocks
  std::vector<TPsdBuildLayer> layers{};  // none: an empty layer section
  int layerCountSign = 1;              // -1: the count stored negative
  int compression = 1;                 // of the merged image
  std::vector<TBytes> planes{};          // merged channels, rows of RowBytes
};

// The file; lengthFields (may be null) gets the offset of every 32-bit
// length field written.
TBytes BuildPsd(const TPsdBuild& build, std::vector<std::size_t>* lengthFields = nullptr);
// The file cut at every cutStep-th offset, then one copy for each length
// field with that field set to 0xFFFFFFFF.
std::vector<TBytes> HostileCopies(const TPsdBuild& build, std::size_t cutStep);

}  // namespace tesk::testing
