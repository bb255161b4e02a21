// CMangaBrush: the object that turns a stroke into pixels. Each document
// window's input controller holds one for its whole life; previews and the
// script host make temporary ones. Before every segment the caller names the
// stroke's brush kind, the layer image it draws into (the target) and the
// document's work images that go with it; between strokes the object keeps
// only what a stroke needs to continue. Window-message thread only.
#pragma once

#include "brush/CBrushInfo.h"
#include "brush/TDotTracker.h"
#include "core/CStringMerge.h"
#include "core/CVector2.h"
#include "geometry/CBezierPath.h"
#include "image/ImageTypes.h"
#include "image/NRECT.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tesk {

class CBrushStroke;

// The images bound for one depth; none owned (they belong to the layer or
// the document). Target, backup and blur buffer are in layer coordinates;
// coverage, colour buffer and selection mask are canvas-sized, in canvas
// coordinates. A null selection mask means no selection.
struct TBrushTarget32 {
  CImageTile32* target = nullptr;        // rewritten over the changed rectangle by every rendering call
  CImageTile32* backup = nullptr;        // the layer as it was before the stroke
  CImageTile8* coverageA = nullptr;      // accumulated coverage of the stroke
  CImageTile8* coverageB = nullptr;      // the edge pen's inner coverage
  CImageTile32* colourBuffer = nullptr;  // colour of the watercolour and airbrush kinds
  CImageTile8* selectionMask = nullptr;
  CImageTile32* blurBuffer = nullptr;    // the blurred backup of the blur kind
};

struct TBrushTarget8 {
  CImageTile8* target = nullptr;
  CImageTile8* backup = nullptr;
  CImageTile8* coverageA = nullptr;
  CImageTile8* coverageB = nullptr;
  CImageTile8* selectionMask = nullptr;
  CImageTile8* blurBuffer = nullptr;
};

struct TBrushTarget1 {
  CImageTile1* target = nullptr;
  CImageTile1* backup = nullptr;
  CImageTile8* coverageA = nullptr;
  CImageTile8* coverageB = nullptr;
  CImageTile8* selectionMask = nullptr;
};

class CMangaBrush {
public:
  CMangaBrush();
  ~CMangaBrush();
  CMangaBrush(const CMangaBrush&) = delete;
  CMangaBrush& operator=(const CMangaBrush&) = delete;

  void SetKind(std::uint8_t newKind) { kind = newKind; }
  std::uint8_t GetKind() const { return kind; }
  // The pattern images of stamp kind 12; any may be null.
  void SetStampPatterns(const CImage32* p32, const CImage8* p8, const CImage1* p1);
  // The millisecond clock now: the seed of the round brush's pattern.
  void SetStartTime();
  void SetOffset(int x, int y);
  void SetProtectAlpha(bool on) { protectAlpha = on; }
  void SetCanvasInfo(int width, int height, int dpi, double angle);

  // Depth 0 and every pointer of the three blocks null.
  void ResetTargets();
  // Each resets the targets, then binds its depth's block. The stroke is
  // accepted for the callers' sake and not used.
  void SetTarget32(CBrushStroke* stroke, CImageTile32* target, CImageTile32* backup, CImageTile8* coverageA,
                   CImageTile8* coverageB, CImageTile32* colourBuffer, CImageTile8* selectionMask,
                   CImageTile32* blurBuffer);
  void SetTarget8(CBrushStroke* stroke, CImageTile8* target, CImageTile8* backup, CImageTile8* coverageA,
                  CImageTile8* coverageB, CImageTile8* selectionMask, CImageTile8* blurBuffer);
  void SetTarget1(CBrushStroke* stroke, CImageTile1* target, CImageTile1* backup, CImageTile8* coverageA,
                  CImageTile8* coverageB, CImageTile8* selectionMask);

  // One round dab of radius r at (x, y) in layer coordinates into the bound
  // target, hard (a disc) or soft (falloff by hardness), through the bound
  // selection mask; the colour becomes an ink value or a bit on 8-bit and
  // 1-bit targets, where every dab is hard. Extends scriptRect. False when
  // nothing is bound or the dab misses the target.
  bool DrawDab(double x, double y, double r, std::uint32_t colour, std::uint8_t opacity, std::uint8_t hard,
               double hardness);
  // The sub-sample grid of DrawDab for a radius: finer for smaller dabs.
  static int DabSampleGrid(double r);

  std::uint8_t kind = kBrushNone;  // of the current stroke
  std::int32_t depth = 0;          // 0 none bound, else 32, 8 or 1
  TBrushTarget32 target32;
  TBrushTarget8 target8;
  TBrushTarget1 target1;
  TDotTracker dotTracker;
  bool protectAlpha = false;  // the bound layer keeps its alpha
  std::int32_t offsetX = 0;   // canvas position of the bound layer's origin
  std::int32_t offsetY = 0;
  std::uint32_t startTime = 0;
  const CImage32* stampPattern32 = nullptr;
  const CImage8* stampPattern8 = nullptr;
  const CImage1* stampPattern1 = nullptr;
  double lastDabX = 0.0;  // the last dab, in layer coordinates
  double lastDabY = 0.0;
  NRECT lastRect;             // reported by the previous rendering call
  std::int32_t lastEnd = 0;   // end index of the previous rendering call
  bool newStroke = true;      // the next rendering call starts a stroke

  // What the brush-script functions read and write during a script dab.
  NRECT scriptRect;           // touched by the script during one dab
  bool antialias = true;      // the stroke's anti-alias flag
  std::unique_ptr<CImageTile32> scriptWork32;
  std::unique_ptr<CImageTile8> scriptWork8;
  std::unique_ptr<CImageTile1> scriptWork1;
  CVector2<double> direction{0.0, 0.0};  // unit direction of the stroke at the dab
  CVector2<double> normal{0.0, 0.0};     // direction turned a quarter
  std::vector<CVector2<double>> polygon;
  CBezierPath path;
  std::uint32_t foreColour = 0xFF000000u;
  std::uint32_t backColour = 0xFFFFFFFFu;
  std::int32_t canvasWidth = 1;
  std::int32_t canvasHeight = 1;
  std::int32_t canvasDpi = 600;
  double canvasAngle = 0.0;  // view rotation
  double dabWidth = 0.0;     // of the current script dab
  double widthMax = 0.0;     // at pressure 1
  double widthMin = 0.0;     // at pressure 0
  double opacity = 1.0;
  std::array<std::int32_t, CBrushProperty::kEntries> paramValues{};
  double baseX = -1.0;  // base point in canvas coordinates; (-1, -1): none
  double baseY = -1.0;
  std::int32_t scriptOffsetX = 0;
  std::int32_t scriptOffsetY = 0;
  CStringMerge debugText;
};

}  // namespace tesk
