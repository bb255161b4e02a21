// CCurrentPattern: the pattern that the pattern paste, its preview and the
// stamp's pattern mode use: the selected library entry loaded as a 1-bit,
// 8-bit or colour image, its tiled copy and the tiled copy's seven reduced
// levels. The pattern paste dialog owns the one instance for the program's
// lifetime; it is never saved. Only the images of PatternKind hold a
// pattern; the other two kinds are empty. Not copyable (the mipmaps point
// at the tiled copies). User-interface thread only.
#pragma once

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"

#include <cstdint>
#include <string>

namespace tesk {

class CPatternLibrary;

inline constexpr int kPatternPreviewWidth = 300;
inline constexpr int kPatternPreviewHeight = 256;

enum class TSetPatternResult : std::uint8_t {
  kNoSelection,     // nothing selected: nothing changes
  kAlreadyCurrent,  // the path is the current pattern's: nothing changes
  kLoaded,          // the new pattern is current; the caller resets the paste settings
  kFailed,          // the file gives no pattern: the current one stays as it was
};

class CCurrentPattern {
public:
  // Kind 32 with a 32 x 32 black picture holding white 16 x 16 squares at
  // (0, 0) and (16, 16); no tiled copies yet.
  CCurrentPattern();
  CCurrentPattern(const CCurrentPattern&) = delete;
  CCurrentPattern& operator=(const CCurrentPattern&) = delete;

  // Makes the file at path current, screentones taken at dpi. A path equal
  // to PatternPath changes nothing. A file that gives no pattern (or one
  // whose tiled copy would pass the size budget) leaves every member as it
  // was, PatternPath included, and is remembered: asking for it again gives
  // kFailed at once, so a caller that asks on every timer tick does not
  // read it again and again.
  TSetPatternResult SetCurrentPattern(const std::string& path, int dpi);
  // The selected entry of the library; dpi as above.
  TSetPatternResult SetCurrentPattern(const CPatternLibrary& library, int dpi);
  // The next SetCurrentPattern loads its file even when it is the current
  // or the failed one (after a pattern file was added again).
  void ForgetPath();

  // Empty one kind: its image 1 x 1, its tiled copy and reduced levels without tiles.
  void ClearPattern1();
  void ClearPattern8();
  void ClearPattern32();

  std::int32_t PatternKind = 32;
  CImage1 Pattern1;
  CImage8 Pattern8;
  CImage32 Pattern32;
  std::string PatternPath;
  CImageTile1 PatternTile1;
  CImageTile8 PatternTile8;
  CImageTile32 PatternTile32;
  CMangaMipmap1 PatternMipmap1;
  CMangaMipmapLoop8 PatternMipmap8;
  CMangaMipmapLoop32 PatternMipmap32;
  CImage32 PatternPreview;  // the paste dialog's picture of the pattern, 300 x 256
  std::string FailedPath;   // the last path that gave no pattern

private:
  bool Take1(CImage1& pattern);
  bool Take8(CImage8& pattern);
  bool Take32(CImage32& pattern);
};

}  // namespace tesk
