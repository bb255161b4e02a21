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
#include "image/CImage8.h"
#include "image/ImageTypes.h"
#include "image/NRECT.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tesk {

class CBrushScriptState;
struct TBrushScriptLimits;
class CBrushStroke;
class CShape;
class CShape2;
struct TDabInput;

// The drawing parameters of one rendering call, built by its caller.
struct TStrokeDrawInfo {
  double width = 1.0;  // diameter at full pressure in target pixels
  std::uint32_t foreColour = 0xFF000000u;
  std::uint32_t backColour = 0xFFFFFFFFu;  // the edge pen's core, the scripts' background
  // The first position of a stroke enters the reported rectangle with a
  // margin of the full-pressure radius + 32.
  bool wideFirstRect = false;
  // Anti-aliased dabs; off also raises radii below 0.5 to 0.5.
  bool antialias = true;
  bool noise = false;  // dabs through the noise screen
};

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

  // Renders the stroke from point index `from` to `to` into the bound target
  // and writes the changed rectangle, in layer coordinates, to rect; the
  // layer then shows its backup with the stroke so far. True when a dab,
  // dot line or script dab was drawn. A `from` below the previous call's
  // `to` starts the stroke again. False with nothing bound.
  bool DrawStroke(CBrushStroke* stroke, NRECT* rect, const TStrokeDrawInfo* info, int from, int to);
  // The newest finished segment, after smoothing its end point when the
  // stroke and smooth both ask for it; false, drawing nothing and leaving
  // rect alone, until the stroke has 3 points (4 with curves).
  bool DrawNewSegment(CBrushStroke* stroke, NRECT* rect, const TStrokeDrawInfo* info, bool smooth);

  // The dot tool's aliased line: a size x size square, right and down from
  // every pixel the walk in 0.05-pixel steps enters, except the pixel the
  // tracker drew last (unless first). With a mask the opacity is scaled by
  // its value at the pixel plus the offset. False when the segment misses
  // the target. The 1-bit form sets value's bit where the opacity is 128 or more.
  static bool DrawDotLine8(CImageTile8* target, double x0, double y0, double x1, double y1, int size,
                           std::uint8_t value, std::uint8_t opacity, TDotTracker* tracker, bool first,
                           const CImageTile8* mask, int maskOffsetX, int maskOffsetY);
  static bool DrawDotLine1(CImageTile1* target, double x0, double y0, double x1, double y1, int size,
                           std::uint8_t value, std::uint8_t opacity, TDotTracker* tracker, bool first,
                           const CImageTile8* mask, int maskOffsetX, int maskOffsetY);

  // Area fills into the bound target: one outline by the non-zero rule,
  // several outlines together by the even-odd rule, a rectangle; anti-
  // aliased by the brush's flag. Through a selection mask (at the layer
  // offset) or, at 32 bits, keeping the layer's alpha, the area is drawn
  // into the brush's work image of the depth first and composited from it.
  // The area (the points' pixels widened by 2, the rectangle as given)
  // joins scriptRect. 8-bit targets take the ink value, 1-bit ones the bit.
  void FillPolygon(const CShape& outline, std::uint32_t colour, std::uint8_t opacity);
  void FillPolygons(const CShape2& outlines, std::uint32_t colour, std::uint8_t opacity);
  void FillRect(int x, int y, int width, int height, std::uint32_t colour, std::uint8_t opacity);
  // The size of the bound target; 0 x 0 with none bound.
  TImageSize TargetSize() const;
  // Where script coordinates are held: the bound target widened by this on
  // every side. Nothing a script draws beyond it can reach the target (a dab
  // is at most 500 pixels in radius), and rectangles held to it cannot
  // overflow 32 bits.
  static constexpr int kScriptMargin = 1024;
  // A rectangle or point clipped to that area (a rectangle wholly outside
  // it comes back with a side of 0 or less, still outside the target).
  NRECT ScriptBounds() const;
  NRECT ClampToScriptArea(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const;
  // Upper bounds of the work (in units of about one simple step each: an
  // edge tested, a crossing sorted, a pixel written) that FillPolygon,
  // FillPolygons, FillRect and DrawDab would do on the bound target: what
  // a brush script is charged before it may draw.
  double FillWork(const CShape& outline) const;
  double FillWork(const CShape2& outlines) const;
  double RectWork(int x, int y, int width, int height) const;
  double DabWork(double x, double y, double r) const;
  // The bound target's pixel as a colour: 32 bits as stored (0 outside), 8
  // bits the opaque grey of the value, 1 bit opaque black where set and
  // white elsewhere (outside too); 0 with nothing bound.
  std::uint32_t GetPixelColor(int x, int y) const;
  // 32 bits its alpha, 8 bits the value, 1 bit 255 where set; 0 outside or unbound.
  int GetPixelAlpha(int x, int y) const;

  // --- Copy stamp, blur and bitmap tip ---
  // One copy-stamp dab into an 8-bit or 1-bit target: the round dab's walk
  // (params' opacity, grid, anti-alias, softness, noise) with each pixel
  // taking src's pixel at (px + dx, py + dy), wrapped into src. The stroke
  // renderer passes the target as both dst and src. False when nothing is
  // given or the dab misses dst.
  static bool DrawStampDab8(CImageTile8* dst, const CImageTile8* src, const CImageTile8* mask, int maskOffsetX,
                            int maskOffsetY, double x, double y, double r, const TBltParam8* params, int dx, int dy);
  static bool DrawStampDab1(CImageTile1* dst, const CImageTile1* src, const CImageTile8* mask, int maskOffsetX,
                            int maskOffsetY, double x, double y, double r, const TBltParam8* params, int dx, int dy);
  // The 32-bit copy stamp's composite over (x, y, w, h): the backup's pixel
  // at (px + dx, py + dy) (transparent outside it) blended onto the target
  // through the coverage at (px + offsetX, py + offsetY).
  static void CompositeStamp32(CImageTile32* target, const CImageTile32* backup, int x, int y, int w, int h,
                               const CImageTile8* coverage, int dx, int dy, int offsetX, int offsetY);
  // The blur's composite over rect: each channel mixed from the backup to the
  // blurred pixel by the coverage at the pixel plus the brush's offset.
  void CompositeBlur32(const NRECT* rect, CImageTile32* target, const CImageTile32* blurred,
                       const CImageTile32* backup, const CImageTile8* coverage) const;
  void CompositeBlur8(const NRECT* rect, CImageTile8* target, const CImageTile8* blurred, const CImageTile8* backup,
                      const CImageTile8* coverage) const;
  // The blur's strength for "ぼかし量" amount (0 .. 100) and the radius at
  // full pressure, rMax / 32 .. rMax / 6, and its margin trunc(3 s + 2).
  static double BlurStrength(int amount, double rMax, int* margin);
  // The pyramid level a tip reduced by s is drawn from (-1: too small to
  // draw), with that level's scale and the reduction left to do.
  static int PickTipLevel(double s, double* levelScale, double* rest);

  // --- Brush scripts ---
  // Opens a fresh sandboxed state for the stroke's script brush and runs the
  // script's chunk: scriptReady says whether it loaded and ran. Resets the
  // script-facing values and empties the debug text.
  void Prepare(CBrushStroke* stroke);
  // The same with the state's budgets given.
  void Prepare(CBrushStroke* stroke, const TBrushScriptLimits& limits);
  // Closes the state and drops the work images; again does nothing.
  void Release();
  // Prepare, main(0, 0, 1.0), Release: whether the script works.
  bool TestRun(CBrushStroke* stroke);
  // Parameter i (0 .. 9) from the script's global param<i + 1>: its name,
  // range (ordered, held to 0 .. 100) and default. False when the script or
  // the function fails.
  bool ReadScriptParameter(CBrushStroke* stroke, int i, std::string* name, int* min, int* max, int* defaultValue);
  // The script's use_base answer (Lua truth); false, useBase untouched, on failure.
  bool ReadUseBase(CBrushStroke* stroke, bool* useBase);
  // bs_pixel_set: the opaque colour at opacity a (scaled by the selection)
  // into the bound target; on bits the colour's grey decides. (x, y) joins
  // scriptRect whatever was written.
  void WritePixel(int x, int y, int r, int g, int b, int a);

  // The 17 x 17 sample points over a square of the given side about (cx, cy).
  static std::vector<CVector2<double>> AddSampleGrid(double cx, double cy, double side);
  // The alpha-weighted mean colour of the image at the points (truncated;
  // 0 outside the image and in absent tiles); transparent black without
  // points or alpha.
  static std::uint32_t AverageColor32(const CImageTile32& image, const std::vector<CVector2<double>>& points);
  static std::uint8_t AverageValue8(const CImageTile8& image, const std::vector<CVector2<double>>& points);

  std::uint8_t kind = kBrushNone;  // of the current stroke
  std::unique_ptr<CBrushScriptState> luaState;  // of the prepared script brush
  bool scriptReady = false;                     // its script loaded and ran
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
  CImage8 tipWork;            // the bitmap tip's dab, turned and scaled
  // Where the blur kind blurs the backup's newly covered parts.
  std::unique_ptr<CImageTile32> blurScratch32;
  std::unique_ptr<CImageTile8> blurScratch8;
  bool tipRotated = false;    // the last tip dab turned with the stroke
  NRECT lastRect;             // reported by the previous rendering call
  std::int32_t lastEnd = 0;   // end index of the previous rendering call
  // Dabs placed by the rendering calls since the brush was made (every
  // kind and depth): what the benchmarks set beside another engine's count.
  std::int64_t dabsPlaced = 0;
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

private:
  // Per-stroke set-up: the watercolour paint from the canvas under the
  // first point, the last dab at the first point.
  void BeginStroke(CBrushStroke* stroke, const TStrokeDrawInfo* info);
  // The dab step of the kind at the bound depth; false when it drew
  // nothing. stepRadius is the radius the walk steps by (the round brush's
  // smallest bristle).
  bool DrawKindDab(const TDabInput& in, double& stepRadius);
  bool DrawKindDab32(const TDabInput& in, double& stepRadius);
  bool DrawKindDab8(const TDabInput& in, double& stepRadius);
  bool DrawKindDab1(const TDabInput& in, double& stepRadius);
  bool DrawRoundBrush(const TDabInput& in, int depthOf, double& stepRadius);
  bool DrawDots(const TDabInput& in);
  // The script brush's dab: main at the dab, or a red cross when the script is broken.
  bool DrawScriptDab(const TDabInput& in);
  void MixWatercolour(const TDabInput& in);
  // The bitmap tip's dab; sets tipRotated.
  bool DrawTipDab(const TDabInput& in);
  // The blur kind's end of a call: the part of rect new to this call
  // blurred into the blur buffer, then the blur composite.
  void CompositeBlurKind(const NRECT& rect, const CBrushInfo& brush, double rMax);
  // Rebuilds rect of the target from the backup and the stroke's buffers.
  void Composite(const NRECT& rect, const TStrokeDrawInfo& info, const CBrushInfo& brush, double rMax);
  // An area fill: fill(image, value, opacity) draws the area into the image
  // given (the target, or the work image of its depth, which the mask and
  // the composite then take over `area`) with the depth's value.
  template <class TFill>
  void FillArea(const NRECT& area, std::uint32_t colour, std::uint8_t opacity, TFill&& fill);
};

}  // namespace tesk
