// The brush preview: working images, the wave stroke, and the composite over
// the checkerboard.
#include "brush/BrushPreview.h"

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "core/MathUtil.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ImageTypes.h"
#include "image/NRECT.h"

#include <cstdint>

namespace tesk {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kCheckerLight = 0xFFE8E8E8u;
// The period argument of FillCheckerOffset that gives squares of 4 pixels.
constexpr int kCheckerPeriod = 5;
// The eraser shows by removing this grey.
constexpr std::uint32_t kEraserGround = 0xFFB0B0B0u;
// The blur shows by softening a checkerboard of 2-pixel squares.
constexpr std::uint32_t kBlurDark = 0xFF404040u;
constexpr int kBlurCheckerPeriod = 4;
constexpr int kPreviewDpi = 150;
// In the list views a wide brush would hide the wave's shape.
constexpr double kMaxWidthPerHeight = 1.3;

void AddWavePoint(CBrushStroke& stroke, double x, double y, double pressure) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.pressure = pressure;
  stroke.AddInputPoint(p, 1.0, true, false);
}

struct TPreviewImages {
  CImageTile8 coverageA, coverageB;
  CImageTile32 target, backup, colour, blur;

  // False when a side is outside what tiled images hold (an unsized image).
  bool Resize(int w, int h) {
    return coverageA.Resize(w, h) && coverageB.Resize(w, h) && target.Resize(w, h) && backup.Resize(w, h) &&
           colour.Resize(w, h) && blur.Resize(w, h);
  }
};

void DrawWave(CBrushInfo& brush, TPreviewImages& work, int w, int h, bool limitWidth) {
  if (brush.kind == kBrushEraser) {
    work.target.FillAll(kEraserGround);
    work.backup.FillAll(kEraserGround);
  } else if (brush.kind == kBrushBlur) {
    CImage32 checker(w, h);
    checker.FillChecker(kWhite, kBlurDark, kBlurCheckerPeriod);
    CopyImageToTiles32(work.target, checker);
    CopyImageToTiles32(work.backup, checker);
  }

  CBrushStroke stroke;
  stroke.SetBrushInfo(&brush);
  CMangaBrush renderer;
  renderer.SetStartTime();
  renderer.SetCanvasInfo(w, h, kPreviewDpi, 0.0);

  TStrokeDrawInfo info;
  info.width = brush.WidthAtPressure(1.0);
  info.foreColour = 0xFF000000u;
  info.wideFirstRect = false;
  info.antialias = true;
  if (limitWidth && h * kMaxWidthPerHeight < info.width) info.width = h * kMaxWidthPerHeight;

  const int c = h / 2;
  const int q = h / 4;
  AddWavePoint(stroke, 0.05 * w, c, 0.0);
  AddWavePoint(stroke, 0.4 * w, c - q, 0.6);
  AddWavePoint(stroke, 0.75 * w, c + q / 2, 1.0);
  AddWavePoint(stroke, w, c, 0.0);

  renderer.SetKind(brush.kind);
  renderer.SetTarget32(&stroke, &work.target, &work.backup, &work.coverageA, &work.coverageB, &work.colour,
                       nullptr, &work.blur);
  NRECT rect;
  renderer.DrawStroke(&stroke, &rect, &info, 0, 3);
}

}  // namespace

void DrawBrushPreview(CBrushInfo* brush, CImage32* image, int seed, bool limitWidth) {
  if (!image) return;
  const int w = image->GetWidth();
  const int h = image->GetHeight();
  TPreviewImages work;
  const bool sized = work.Resize(w, h);
  if (brush && sized) {
    SeedRandom(static_cast<std::uint32_t>(seed));
    DrawWave(*brush, work, w, h, limitWidth);
  }
  image->FillCheckerOffset(kWhite, kCheckerLight, kCheckerPeriod, 0, 0);
  if (!sized) return;
  TBltInfo32 blend;
  blend.op = kBltOpSourceOver;
  CImage32::BltFromTile32(blend, *image, 0, 0, work.target);
}

}  // namespace tesk
