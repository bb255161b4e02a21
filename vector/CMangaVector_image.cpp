// Drawing the objects that carry their own pixels: images and texts through
// their mipmap levels, repeated in cells; and 3D scenes, rendered by the 3D
// subsystem and placed as an opaque box in the view.
#include "vector/CMangaVector.h"

#include "core/MathUtil.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CompositeBlends.h"
#include "image/MipmapLevel.h"
#include "image/ScaledTileBlt.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>
#include <vector>

namespace tesk {
namespace {

inline constexpr std::uint32_t kSceneKeyColor = 0xFFFF0000;
inline constexpr std::uint32_t kScenePaper = 0xFFFFFFFF;
inline constexpr std::uint8_t kSceneShadeOpacity = 16;

int Floor(double v) { return TruncateToInt32(std::floor(v)); }

template <class TTiles>
bool HasPixels(const TTiles* image) {
  return image != nullptr && image->GetWidth() > 0 && image->GetHeight() > 0;
}

// A level image drawn at (x, y) 1:1, or scaled to dw x dh, for each kind of
// level: 32-bit level 0, a 32-bit reduced level, and 8-bit levels.
void BlendLevel(const TBltInfo32& info, CImage32& target, int x, int y, const CImageTile32& image) {
  BlendTilesToImage32(info, target, x, y, image);
}
void BlendLevel(const TBltInfo32& info, CImage32& target, int x, int y, const CLevelTile32& image) {
  CImage32::BltFromTile32(info, target, x, y, image);
}
void BlendLevel(const TBltInfo32& info, CImage32& target, int x, int y, const CImageTile8& image) {
  BlendTile8ToImage32(info, target, x, y, image);
}
template <class TLevel>
void ScaleLevel(const TBltInfo32& info, CImage32& target, double x, double y, double dw, double dh,
                const TLevel& image) {
  const int w = image.GetWidth(), h = image.GetHeight();
  if constexpr (TLevel::kIs32) DrawImageScaled32(info, target, x, y, dw, dh, image, 0, 0, w, h);
  else DrawImageScaled8(info, target, x, y, dw, dh, image, 0, 0, w, h);
}

// The cells of n of pitch `pitch` from `start` that are drawn into 0 ..
// extent, in order. A repeat count from a file may be huge: only the cells
// that can meet the target are drawn, and of cells narrower than a pixel,
// which each cover the one pixel their start falls in, only the first of
// each pixel: the others would blend the same sample over it again.
std::vector<int> CellsReaching(double start, double pitch, int n, int extent) {
  std::vector<int> cells;
  if (!(pitch > 0.0)) {
    if (n > 0) cells.push_back(0);
    return cells;
  }
  const double from = std::floor((0.0 - start) / pitch) - 1.0;
  const double to = std::ceil((extent - start) / pitch) + 1.0;
  const int first = from <= 0.0 ? 0 : from >= n ? n : static_cast<int>(from);
  const int last = to >= n - 1.0 ? n - 1 : to < -1.0 ? -1 : static_cast<int>(to);
  if (pitch >= 1.0) {
    for (int i = first; i <= last; ++i) cells.push_back(i);
    return cells;
  }
  int pixel = std::numeric_limits<int>::min();
  for (int i = first; i <= last;) {
    const int at = Floor(pitch * i + start);
    if (at >= extent) break;
    if (at != pixel && at >= 0) cells.push_back(i);
    pixel = at;
    // On to the first cell that starts in a later pixel.
    const int next = std::max(i + 1, TruncateToInt32(std::ceil((at + 1 - start) / pitch)) - 1);
    i = next;
    while (i <= last && Floor(pitch * i + start) <= at) ++i;
  }
  return cells;
}

}  // namespace

void CMangaVector::DrawOwnImage(CImage32& target, const TMangaRenderInfo& info) {
  int w0 = 0, h0 = 0;
  switch (bpp) {
    case 32: w0 = image32.GetWidth(), h0 = image32.GetHeight(); break;
    case 8: w0 = image8.GetWidth(), h0 = image8.GetHeight(); break;
    case 1: w0 = image1.GetWidth(), h0 = image1.GetHeight(); break;
    default: break;
  }
  const bool isText = prop.kind == kVectorKindText;
  const int nx = isText ? 1 : std::max(prop.repeatx, 1);
  const int ny = isText ? 1 : std::max(prop.repeaty, 1);
  const double x0 = (bounds.x + info.offsetX) * info.scaleX + info.originX;
  const double y0 = (bounds.y + info.offsetY) * info.scaleY + info.originY;
  double zx = prop.zoomx, zy = prop.zoomy;
  if (!isText) {
    zx *= ImageScale();
    zy *= ImageScale();
  }
  const double tx = zx * info.scaleX;
  const double ty = zy * info.scaleY;
  // One cell as drawn; every path steps by it, so repeated cells do not
  // drift apart where a level's even size differs from the shown one.
  const double cellW = w0 * tx;
  const double cellH = h0 * ty;

  double levelScale = 1.0, rx = tx;
  const int level = SelectMipmapLevel(tx, levelScale, rx, CMangaMipmap32::kLevels);
  const double ry = ty / levelScale;
  // The level drawn from: 32 bits, 8 bits, or the coverage levels of a 1-bit
  // image; none without pixels.
  std::variant<const CImageTile32*, const CLevelTile32*, const CImageTile8*> chosen =
      static_cast<const CImageTile32*>(nullptr);
  const auto choose = [&chosen](const auto* image) {
    if (HasPixels(image)) chosen = image;
  };
  if (level >= 0) {
    if (bpp == 32) WithLevel32(image32, mipmap32, level, [&choose](const auto& image) { choose(&image); });
    else if (bpp == 8) choose(level == 0 ? &image8 : mipmap8.GetLevel(level));
    else if (bpp == 1 && level > 0) choose(mipmap1.GetLevel(level));
  }
  const bool hasLevel = std::visit([](const auto* image) { return image != nullptr; }, chosen);

  TBltInfo32 blend;
  blend.op = kBltOpSourceOver;
  blend.opacity = prop.alpha;
  blend.paintColor = prop.color;
  const std::vector<int> columns = CellsReaching(x0, cellW, nx, target.GetWidth());
  const std::vector<int> rows = CellsReaching(y0, cellH, ny, target.GetHeight());
  for (const int j : rows) {
    for (const int i : columns) {
      const double cx = cellW * i + x0;
      const double cy = cellH * j + y0;
      if (hasLevel) {
        std::visit(
            [&](const auto* image) {
              if (rx == 1.0 && ry == 1.0) {
                BlendLevel(blend, target, Floor(cx), Floor(cy), *image);
              } else {
                ScaleLevel(blend, target, std::floor(cx), std::floor(cy), image->GetWidth() * rx,
                           image->GetHeight() * ry, *image);
              }
            },
            chosen);
      } else if (bpp == 32) {
        DrawImageScaled32(blend, target, std::floor(cx), std::floor(cy), cellW, cellH, image32, 0, 0, w0, h0);
      } else if (bpp == 8) {
        DrawImageScaled8(blend, target, std::floor(cx), std::floor(cy), cellW, cellH, image8, 0, 0, w0, h0);
      } else if (bpp == 1) {
        DrawImageScaled1(blend, target, std::floor(cx), std::floor(cy), cellW, cellH, image1, 0, 0, w0, h0);
      }
    }
  }
  // The box of the first cell with its mid-edge points, closed, for the view's handles.
  outline = {{x0, y0},
             {x0 + cellW / 2, y0},
             {x0 + cellW, y0},
             {x0 + cellW, y0 + cellH / 2},
             {x0 + cellW, y0 + cellH},
             {x0 + cellW / 2, y0 + cellH},
             {x0, y0 + cellH},
             {x0, y0 + cellH / 2},
             {x0, y0}};
}

bool CMangaVector::DrawScene(CImage32& target, const TMangaRenderInfo& info) {
  // A perspective guide: the view and the icons show it, documents never.
  if (info.compositing) return true;
  sceneProjection.anchor = {bounds.x + info.offsetX, bounds.y + info.offsetY};
  const double x = sceneProjection.anchor.x * info.scaleX + info.originX;
  const double y = sceneProjection.anchor.y * info.scaleY + info.originY;
  const int w = TruncateToInt32(bounds.width * info.scaleX);
  const int h = TruncateToInt32(bounds.height * info.scaleY);
  const NRECT placed(TruncateToInt32(x), TruncateToInt32(y), w, h);
  NRECT visible;
  visible.Intersect(placed, NRECT(0, 0, target.GetWidth(), target.GetHeight()));
  if (visible.IsEmpty()) return false;
  if (scene == nullptr) return true;

  CImage32 lines;
  CImage32 shade;
  if (!lines.Resize(visible.width, visible.height) || !shade.Resize(visible.width, visible.height)) return true;
  lines.Fill(kScenePaper);
  shade.Fill(kSceneKeyColor);
  const bool perspective =
      engine != nullptr && engine->GetSnap() != nullptr && engine->GetSnap()->GetBrushSnap() == kBrushSnapPerspective;
  scene->SetRenderFlags(info.collectHandles != 0, perspective);
  // The scene keeps its full size, shifted so that its visible part lands in the work images.
  const NRECT viewport(placed.x < 0 ? placed.x : 0, placed.y < 0 ? placed.y : 0, w, h);
  scene->Render(lines, shade, viewport, sceneProjection);
  sceneProjection.clipShift = {static_cast<double>(viewport.x), static_cast<double>(viewport.y)};

  TBltInfo32 keyed;
  keyed.op = kBltOpKeyedLerp;
  keyed.opacity = kSceneShadeOpacity;
  keyed.keyColor = kSceneKeyColor;
  lines.BltImage(keyed, 0, 0, shade);
  target.FillRect(placed.x, placed.y, w, h, kScenePaper);
  TBltInfo32 mix;
  mix.op = kBltOpLerp;
  mix.opacity = prop.alpha;
  target.BltImage(mix, std::max(placed.x, 0), std::max(placed.y, 0), lines);
  sceneProjection.placedRect = NRECT(std::max(placed.x, 0), std::max(placed.y, 0), visible.width, visible.height);
  return true;
}

}  // namespace tesk
