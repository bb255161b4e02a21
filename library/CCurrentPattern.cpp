// The current pattern of the paste and the stamp.
#include "library/CCurrentPattern.h"

#include "core/MessageBox.h"
#include "library/CPatternLibrary.h"
#include "library/PatternFile.h"
#include "library/PatternTiles.h"

namespace tesk {
namespace {

// The checker drawn behind the pattern in the preview: opaque white and a light grey.
constexpr std::uint32_t kPreviewLight = 0xFFFFFFFFu;
constexpr std::uint32_t kPreviewDark = 0xFFE8E8E8u;

// A pattern at least four times the preview each way is shown by its
// quarter-size level, once; a smaller one repeated at full size.
bool ShowsReducedLevel(int w, int h) { return w >= 4 * kPatternPreviewWidth && h >= 4 * kPatternPreviewHeight; }

}  // namespace

CCurrentPattern::CCurrentPattern() {
  Pattern32.Resize(32, 32);
  Pattern32.Fill(0xFF000000u);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      Pattern32.SetPixel(x, y, 0xFFFFFFFFu);
      Pattern32.SetPixel(x + 16, y + 16, 0xFFFFFFFFu);
    }
  }
  Pattern8.Resize(32, 32);
  Pattern1.Resize(32, 32);
  PatternMipmap1.SetSource(&PatternTile1);
  PatternMipmap8.SetSource(&PatternTile8);
  PatternMipmap32.SetSource(&PatternTile32);
  PatternPreview.Resize(kPatternPreviewWidth, kPatternPreviewHeight);
  PatternPreview.FillCheckerOffset(kPreviewLight, kPreviewDark, 5, 0, 0);
}

void CCurrentPattern::ClearPattern1() {
  Pattern1.Resize(1, 1);
  PatternTile1.Clear();
  // The levels hold reduced copies of the tiles, so they are emptied with them.
  PatternMipmap1.ClearReducedLevels();
}

void CCurrentPattern::ClearPattern8() {
  Pattern8.Resize(1, 1);
  PatternTile8.Clear();
  PatternMipmap8.ClearReducedLevels();
}

void CCurrentPattern::ClearPattern32() {
  Pattern32.Resize(1, 1);
  PatternTile32.Clear();
  PatternMipmap32.ClearReducedLevels();
}

void CCurrentPattern::ForgetPath() {
  // The pattern itself stays in use; only the two paths that let SetCurrentPattern return early
  // are dropped.
  PatternPath.clear();
  FailedPath.clear();
}

// Each Take builds the tiled copy first and changes nothing when that fails.
bool CCurrentPattern::Take1(CImage1& pattern) {
  CImageTile1 tiles;
  if (!BuildPatternTiles1(pattern, tiles) || !Pattern1.Copy(pattern)) return false;
  PatternKind = 1;
  ClearPattern8();
  ClearPattern32();
  // The old tiles go out with the local. The levels are derived from PatternTile1, so they are
  // resized and built only after the swap.
  PatternTile1.Swap(tiles);
  PatternMipmap1.SetSource(&PatternTile1);
  PatternMipmap1.ResizeLevels();
  PatternMipmap1.Build();
  // Repainted each time, so nothing of the last pattern shows through the new one.
  PatternPreview.FillCheckerOffset(kPreviewLight, kPreviewDark, 5, 0, 0);
  // Level 2 is the quarter size. A pattern of 1200 x 1024 gives 300 x 256 and just fills the
  // preview; 1200 x 1000 is too low and is tiled at full size, as is a pattern whose level is
  // absent.
  if (ShowsReducedLevel(Pattern1.GetWidth(), Pattern1.GetHeight()) && PatternMipmap1.GetLevel(2)) {
    TBltInfo32 info;
    info.op = kBltOpLerp;  // coverage of black
    // The reduced levels of the 1-bit pattern are 8-bit tiles, so this is the same blit as in
    // Take8.
    CImage32::BltFromTile8(info, PatternPreview, 0, 0, *PatternMipmap1.GetLevel(2));
  } else {
    DrawTiledPattern1(PatternPreview, Pattern1);
  }
  return true;
}

bool CCurrentPattern::Take8(CImage8& pattern) {
  CImageTile8 tiles;
  if (!BuildPatternTiles8(pattern, tiles) || !Pattern8.Copy(pattern)) return false;
  PatternKind = 8;
  ClearPattern1();
  ClearPattern32();
  PatternTile8.Swap(tiles);
  PatternMipmap8.SetSource(&PatternTile8);
  PatternMipmap8.ResizeLevels();
  PatternMipmap8.Build();
  PatternPreview.FillCheckerOffset(kPreviewLight, kPreviewDark, 5, 0, 0);
  if (ShowsReducedLevel(Pattern8.GetWidth(), Pattern8.GetHeight()) && PatternMipmap8.GetLevel(2)) {
    TBltInfo32 info;
    info.op = kBltOpLerp;
    CImage32::BltFromTile8(info, PatternPreview, 0, 0, *PatternMipmap8.GetLevel(2));
  } else {
    DrawTiledPattern8(PatternPreview, Pattern8);
  }
  return true;
}

bool CCurrentPattern::Take32(CImage32& pattern) {
  CImageTile32 tiles;
  if (!BuildPatternTiles32(pattern, tiles) || !Pattern32.Copy(pattern)) return false;
  PatternKind = 32;
  // Done only after the copy has succeeded, as one of these two may still hold the current
  // pattern.
  ClearPattern1();
  ClearPattern8();
  PatternTile32.Swap(tiles);
  PatternMipmap32.SetSource(&PatternTile32);
  PatternMipmap32.ResizeLevels();
  PatternMipmap32.Build();
  PatternPreview.FillCheckerOffset(kPreviewLight, kPreviewDark, 5, 0, 0);
  if (ShowsReducedLevel(Pattern32.GetWidth(), Pattern32.GetHeight()) && PatternMipmap32.GetLevel(2)) {
    TBltInfo32 info;
    info.op = kBltOpPaint;  // colour by the source alpha, target alpha kept
    CImage32::BltFromTile32(info, PatternPreview, 0, 0, *PatternMipmap32.GetLevel(2));
  } else {
    DrawTiledPattern32(PatternPreview, Pattern32);
  }
  return true;
}

TSetPatternResult CCurrentPattern::SetCurrentPattern(const std::string& path, int dpi) {
  if (path == PatternPath) return TSetPatternResult::kAlreadyCurrent;
  // An empty FailedPath means no failure is remembered. After a failure PatternPath still names
  // the old pattern, so asking for that one gives kAlreadyCurrent.
  if (!FailedPath.empty() && path == FailedPath) return TSetPatternResult::kFailed;
  // Set only past the early returns, so callers that ask on a timer do not flicker the cursor.
  CWaitCursor wait;
  // Read into temporaries: the current pattern changes only once the new one is whole.
  CImage1 read1;
  CImage8 read8;
  bool taken = false;
  // The result tells which of the two images to take; any other result leads to a try as a colour
  // picture.
  switch (LoadPatternImage(path, read1, read8, dpi)) {
    case kPatternKind1:
      taken = Take1(read1);
      break;
    case kPatternKind8:
      taken = Take8(read8);
      break;
    default: {
      CImage32 read32;
      taken = LoadImageFile(read32, path, kMaxPatternTilePixels) && Take32(read32);
      break;
    }
  }
  if (!taken) {
    FailedPath = path;
    return TSetPatternResult::kFailed;
  }
  PatternPath = path;
  // A success also forgets the failed path, so that file is read again when next asked for.
  FailedPath.clear();
  return TSetPatternResult::kLoaded;
}

TSetPatternResult CCurrentPattern::SetCurrentPattern(const CPatternLibrary& library, int dpi) {
  const std::int32_t selected = library.Selected;
  // An index outside the list counts as no selection, such as 3 in a list of three.
  if (selected < 0 || static_cast<std::size_t>(selected) >= library.Patterns.size()) {
    return TSetPatternResult::kNoSelection;
  }
  return SetCurrentPattern(library.Patterns[static_cast<std::size_t>(selected)].FilePath, dpi);
}

}  // namespace tesk
