// What the readers of the two older document generations (.kw2, .kwx) share:
// the file read front to back with the bytes left counted, the little-endian
// fields and texts of their records, and the rules by which both turn what
// they read into the document: the balloon layer, objects inserted at the
// head of a layer's list, text objects that show their stored bitmap, image
// objects of another resolution. Window-message thread only.
#pragma once

#include "core/ByteAllocation.h"
#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

class CFontList;
class CMangaEngine;
class CMangaLayer;
class CMangaVector;

namespace legacy {

// How the reading of one chunk ended: read (or dropped by the document's
// capacities), cut short by the end of the file (the reading stops, what was
// read stays), damaged, or too large for memory (both fail the decode).
enum class TChunkEnd : int { kRead, kCutShort, kDamaged, kOutOfMemory };
// What a read that did not come whole means.
inline TChunkEnd ShortRead(bool outOfMemory) { return outOfMemory ? TChunkEnd::kOutOfMemory : TChunkEnd::kCutShort; }

// The file, read front to back. Every read names its length first, so that
// nothing is allocated or read for a length that passes the bytes left.
class CLegacyFile {
public:
  CLegacyFile() = default;
  ~CLegacyFile();
  CLegacyFile(const CLegacyFile&) = delete;
  CLegacyFile& operator=(const CLegacyFile&) = delete;

  // False when no regular file is at the path or it cannot be opened.
  bool Open(const std::string& path);
  std::uint64_t Left() const { return left_; }
  // n bytes, all of them or false (a length past what is left, or a short
  // read: either way the reading is over).
  bool Read(void* out, std::uint64_t n);
  // The same into a new block; outOfMemory tells a block that could not be
  // had from a read that could not be made.
  bool ReadBlock(std::uint64_t n, TByteBlock& block, bool& outOfMemory);
  bool Skip(std::uint64_t n);

private:
  std::FILE* file_ = nullptr;
  std::uint64_t left_ = 0;
};

inline std::uint32_t LoadU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
inline std::int32_t LoadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadU32(p)); }
float LoadF32(const std::uint8_t* p);
// A text field of n bytes: up to its NUL (or n), whole characters only.
std::string FieldText(const std::uint8_t* p, std::size_t n);

// Sides of the images the files give: the canvas limit, 64-bit so that any
// field fits.
constexpr bool IsSideAccepted(std::int64_t width, std::int64_t height) {
  return width >= 1 && width <= 32760 && height >= 1 && height <= 32760;
}
// Deflate cannot expand more than about 1032 : 1: bytes an image needs past
// that (and a little) cannot come from the stored bytes given.
constexpr bool CanInflateTo(std::uint64_t stored, std::uint64_t bytes) {
  return bytes <= (stored + 1024) * 1032;
}

// The resolution of an image object: a stored 0, or one past 65535, is
// the document's (a 0 would make the object's size on the canvas divide by zero).
int ObjectDpi(std::uint32_t stored, int documentDpi);

// The progress report of the readers, the counts held in 64 bits and kept
// inside the callback's range.
void ReportCount(ProgressCallback progress, std::uint64_t done, std::uint64_t total);

// The text cut at every "\n" byte. keepInner: the pieces between two line
// feeds stay, even empty, and only an empty last piece is dropped (.kwx);
// otherwise every empty piece is dropped (.kw2).
std::vector<std::string> SplitTextLines(std::string_view text, bool keepInner);

// The vector layer "吹き出し" that receives a document's text objects, made
// the first time one comes (while pending), above the layer then current;
// afterwards the layer at index. Null when no layer can be added (pending
// then stays set) or the index has left the stack.
CMangaLayer* GetBalloonLayer(CMangaEngine& engine, bool& pending, int& index);

// A new object at the head of the layer's list, current and the only one
// selected; null when the layer holds 1024 objects already.
CMangaVector* InsertObject(CMangaEngine& engine, CMangaLayer& layer);

// A text object as the files store it: its settings, its lines and the
// 1-bit bitmap it was rendered into, placed at (left, top).
struct TStoredText {
  std::string name;
  std::string face;
  float charSize = 0.0f;
  float charMargin = 0.0f;
  float lineMargin = 0.0f;
  bool bold = false;
  bool italic = false;
  bool column = false;
  int left = 0;
  int top = 0;
  std::vector<std::string> lines;
  CImageTile1* bitmap = nullptr;
};
// Where a text header keeps what both generations store: the name at 0,
// left and top at 264 and 268, the three sizes (float32) from charSize, the
// bold, italic and vertical-writing flags from bold, the face's 256 bytes.
struct TTextFieldOffsets {
  std::size_t charSize;
  std::size_t bold;
  std::size_t face;
};
// The text's settings from its header (lines and bitmap left to the caller).
TStoredText ReadStoredText(const std::uint8_t* header, const TTextFieldOffsets& at);

// The object made of it on the balloon layer; false when the layer takes
// no more objects (the text is then dropped) or memory for its images was short.
bool AddTextObject(CMangaEngine& engine, CMangaLayer& balloon, const CFontList* fonts, const TStoredText& text);

// The object made of a 32-bit or 8-bit image, at (x, y) with its own
// resolution; null when the layer takes no more objects or memory was short.
CMangaVector* AddImageObject32(CMangaEngine& engine, CMangaLayer& layer, const CImageTile32& image,
                               const std::string& name, int x, int y, int dpi);
CMangaVector* AddImageObject8(CMangaEngine& engine, CMangaLayer& layer, const CImageTile8& image,
                              const std::string& name, int x, int y, int dpi);

// A raster layer's offset from the file; one off the 128-pixel grid
// re-bases the layer's grid as the document reader does. False for an
// offset no grid can have (the layer keeps (0, 0)).
bool PlaceLayer(CMangaLayer& layer, std::int32_t x, std::int32_t y);

// A raster layer's derived images (the reduced copies sized to its pixels
// first) and histograms rebuilt from its pixels.
void RefreshLayer(CMangaLayer& layer);

// Every vector layer's objects drawn into its cache, once the objects are
// all there.
void RefreshVectorLayers(CMangaEngine& engine);

}  // namespace legacy
}  // namespace tesk
