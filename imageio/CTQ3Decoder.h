// CTQ3Decoder: reader of ".tn1" pattern files, several numbered images
// (0 a 1-bit pattern, any other number 8-bit) stored as strips of
// zlib-packed rows. Every size is checked against the side limit and the
// bytes the chunk holds before anything is allocated; a damaged chunk fails
// the read and leaves the outputs as they were. Little-endian.
// User-interface thread only.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>
#include <span>
#include <string>

namespace tesk {

class CImage1;
class CImage8;
class CImage32;

class CTQ3Decoder {
public:
  CTQ3Decoder() = default;
  // Records path, size and mode (1: ".tn1", tag "TN1 "; 0: tag "TQ3 "; any
  // other mode checks no tag). False when no file exists at the path.
  bool Open(const std::string& path, std::uint32_t mode);
  // The same on a whole file held by the caller for the decoder's lifetime.
  bool OpenBytes(std::span<const std::uint8_t> bytes, std::uint32_t mode);

  bool HasChunk(std::uint32_t number);
  bool HasImageKind(std::uint32_t number) { return HasChunk(number); }
  // Image 0 into image1, any other into image8, resized to it; the other
  // output is not touched (either may be null). With several chunks of the
  // number the last wins. False, outputs untouched, when there is none or
  // one of them is damaged.
  bool ReadImages(CImage1* image1, CImage8* image8, std::uint32_t number);
  bool DecodeImage(CImage1* image1, CImage8* image8, std::uint32_t number) {
    return ReadImages(image1, image8, number);
  }
  // The same into tiled images; all-zero 128-pixel row segments allocate no tile.
  bool ReadTiles(CImageTile1* image1, CImageTile8* image8, std::uint32_t number);
  // An 8-bit image through ReadTiles, as it is or painted black by its value
  // over opaque white (0 white, 255 black).
  bool ReadImage8(CImage8& image, std::uint32_t number);
  bool ReadImage32(CImage32& image, std::uint32_t number);

private:
  template <class Visit>
  bool Walk(Visit visit);
  template <class TOut1, class TOut8>
  bool ReadChunks(TOut1* image1, TOut8* image8, std::uint32_t number);

  std::string path_;
  std::span<const std::uint8_t> bytes_;
  bool inMemory_ = false;
  bool open_ = false;
  std::uint32_t mode_ = 1;
};

// The whole tiled image copied into the plain one at (x, y), clipped to it;
// false when nothing of it lands there.
bool CopyTileToImage8(CImage8& target, int x, int y, const CImageTile8& source);

// The program's entries for the pattern library (its seams), in mode 1.
bool HasTn1FileImage(const std::string& path, int number);
bool ReadTn1FileImages(const std::string& path, CImage1* image1, CImage8* image8, int number);
bool ReadTn1FileImage8(const std::string& path, CImage8& image, int number);
bool ReadTn1FileImage32(const std::string& path, CImage32& image, int number);

}  // namespace tesk
