// The centred renderer: the visible canvas composed once at a mip level (or
// 1:1 and enlarged by a power of two) into canvasBuffer, unrotated, then
// turned, mirrored and scaled by the remaining factor into the back buffer;
// while the hand tool drags, composed from cached 256-pixel tiles.
#include "view/CMangaView.h"

#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "core/ParallelRun.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/Clipping.h"
#include "image/MipmapLevel.h"
#include "view/RotateBlt.h"
#include "view/internal/ComposePass.h"
#include "view/internal/ViewShared.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

using view_internal::kDeskGrey;
using view_internal::kScrollMargin;
constexpr int kTileSide = CComposedTileCache::kTileSide;
constexpr double kWholeViewArea = 2048.0 * 2048.0;  // level pixels above which a rectangle call draws everything
constexpr int kMaxBufferSide = 32760;

// The scale canvasBuffer is composed at and the one left for the rotated
// blit: a mip level's at zoom 1 or less, PowerOfTwoScale above it.
void CanvasScales(double zoom, double levelScale, double levelResidual, double* scale, double* residual) {
  *scale = levelScale;
  *residual = levelResidual;
  if (zoom <= 1.0) return;
  *scale = view_internal::PowerOfTwoScale(zoom);
  *residual = zoom / *scale;
}

// A buffer side of a floating-point extent: truncated, raised to even.
int EvenSide(double v) {
  const int side = std::clamp(TruncateToInt32(v), 1, kMaxBufferSide);
  return side + (side & 1);
}

// Fills image outside the rectangle r (clipped to it).
void FillOutside(CImage32& image, NRECT r, std::uint32_t color) {
  if (!ClipRectToBounds(image.GetSize(), r)) {
    image.Fill(color);
    return;
  }
  const int w = image.GetWidth(), h = image.GetHeight();
  image.FillRect(0, 0, w, r.y, color);
  image.FillRect(0, static_cast<int>(r.Bottom()), w, h - static_cast<int>(r.Bottom()), color);
  image.FillRect(0, r.y, r.x, r.height, color);
  image.FillRect(static_cast<int>(r.Right()), r.y, w - static_cast<int>(r.Right()), r.height, color);
}

}  // namespace

void CMangaView::DeferCanvasBuffer(int cw, int ch, bool composed, const NRECT& placed) {
  TDeferredCanvas& d = deferredCanvas_;
  const int w = d.active ? d.width : canvasBuffer->GetWidth(), h = d.active ? d.height : canvasBuffer->GetHeight();
  if (composed) {
    d.content = TDeferredCanvas::kComposed;
    d.placed = placed;
  } else if (cw != w || ch != h) {
    d.content = TDeferredCanvas::kZeros;  // a resize would have cleared it
  } else if (!d.active) {
    d.content = TDeferredCanvas::kHeld;
  }
  d.active = true;
  d.width = cw;
  d.height = ch;
}

void CMangaView::SettleCanvasBuffer() {
  TDeferredCanvas& d = deferredCanvas_;
  if (!d.active) return;
  d.active = false;
  CImage32& canvas = *canvasBuffer;
  const bool sized = canvas.GetWidth() == d.width && canvas.GetHeight() == d.height;
  if (!canvas.Resize(d.width, d.height)) return;
  if (d.content == TDeferredCanvas::kZeros && sized) canvas.Fill(0);
  if (d.content != TDeferredCanvas::kComposed) return;
  // The two-step frame's canvas: desk, the enlarged rectangle, the grid.
  FillOutside(canvas, d.placed, kDeskGrey);
  canvas.StretchFromRect(d.placed.x, d.placed.y, d.placed.width, d.placed.height, workImage_);
  ApplyGridLines(canvas, d.lines, d.width, d.height, 0, 0);
}

// rect, the canvas rectangle of the target, adds nothing to its corner (x0, y0) and the target's size.
void CMangaView::ComposeLevel(CImage32* target, int x0, int y0, bool drawFloating, const NRECT* /*rect*/,
                              int level, double levelScale, bool skipVectors, bool allowEmphasis) {
  if (!engine_ || !target || level < 0) return;
  if (!visibleLayerImage->Resize(target->GetWidth(), target->GetHeight())) return;
  TComposePass pass;
  pass.place = TTargetInFrame{0, 0, target->GetSize()};
  pass.level.level = level;
  pass.level.levelScale = levelScale;
  pass.level.residual = 1.0;
  pass.scale = levelScale;
  pass.mapX = -x0 * levelScale;
  pass.mapY = -y0 * levelScale;
  pass.drawFloating = drawFloating;
  pass.emphasis = emphasisLayer_ >= 0 || (allowEmphasis && Settings().activeEmphasis);
  pass.emphasisLayer = emphasisLayer_;
  pass.drawVectors = !skipVectors;
  pass.vectorX = TruncateToInt32(std::floor((vectorCacheLeft - static_cast<double>(x0)) * levelScale));
  pass.vectorY = TruncateToInt32(std::floor((vectorCacheTop - static_cast<double>(y0)) * levelScale));
  pass.floorOverlays = true;
  ComposeLayers(*target, *visibleLayerImage, pass);
}

void CMangaView::ResizeTileCache(int n) { tileCache_.Resize(n); }

void CMangaView::ClearTileCache() { tileCache_.Clear(); }

CImage32* CMangaView::GetCachedTile(int x, int y, const NRECT* rect, int level, double levelScale, bool* hit) {
  const int span = TruncateToInt32(kTileSide / levelScale);
  CImage32* tile = tileCache_.Acquire(x, y, level, span, hit);
  if (tile && !*hit) ComposeLevel(tile, x, y, true, rect, level, levelScale, true, true);
  return tile;
}

CMangaView::TComposedView CMangaView::CurrentComposedView() const {
  const CMangaViewInfo& info = *info_;
  return TComposedView{info.originX, info.originY, info.zoom,   info.angle,
                       info.flip.x,  info.flip.y,  backBuffer->GetWidth(), backBuffer->GetHeight()};
}

void CMangaView::CanvasRectToWindowSquare(int x, int y, int w, int h, double angle, double scale, int* left,
                                          int* top, int* width, int* height) const {
  double cx = 0.0, cy = 0.0;
  CanvasToWindow(x + w * 0.5, y + h * 0.5, &cx, &cy);
  double s = std::max(w, h) * scale;
  if (angle != 0.0) s *= std::sqrt(2.0);
  const int side = TruncateToInt32(s + 2.0);
  const int half = side / 2;
  *left = TruncateToInt32(cx - half);
  *top = TruncateToInt32(cy - half);
  *width = side;
  *height = side;
}

bool CMangaView::TakeDocumentChanges() {
  const NRECT dirty = engine_->GetDirtyRect();
  if (dirty.IsEmpty()) return false;
  tileCache_.Invalidate(dirty);
  engine_->ClearDirtyRect();
  return true;
}

void CMangaView::ComposeFromTiles(CImage32& into, int workX, int workY, int workW, int workH, int x0, int y0,
                                  int level, double levelScale, CGridPainter* grid) {
  const int nx = workW / kTileSide + 2, ny = workH / kTileSide + 2;
  const int step = TruncateToInt32(kTileSide / levelScale);
  // The grid of tiles is fixed on the canvas, so a scroll finds the same tiles again.
  const int sx0 = x0 / step * step, sy0 = y0 / step * step;
  const int gridX = TruncateToInt32((sx0 - x0) * levelScale), gridY = TruncateToInt32((sy0 - y0) * levelScale);
  NRECT work(workX, workY, workW, workH);
  if (!ClipRectToBounds(into.GetSize(), work)) return;
  tilePlaces_.clear();
  // Tiles are copied after all are found only while the cache holds them all
  // at once: a smaller one recycles a tile found before for a later one.
  const bool banded = nx * ny <= tileCache_.GetEntryCount();
  int found = 0, needed = 0;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      // The tile's part inside the work area; a tile with none is not composed.
      NRECT to;
      to.Intersect(NRECT(workX + kTileSide * i + gridX, workY + kTileSide * j + gridY, kTileSide, kTileSide), work);
      if (to.IsEmpty()) continue;
      const int tx = TruncateToInt32(sx0 + kTileSide * i / levelScale);
      const int ty = TruncateToInt32(sy0 + kTileSide * j / levelScale);
      const NRECT rect(tx, ty, step, step);
      bool hit = false;
      ++needed;
      const CImage32* tile = GetCachedTile(tx, ty, &rect, level, levelScale, &hit);
      if (hit) ++found;
      if (!tile) continue;
      const int dx = to.x - (workX + kTileSide * i + gridX), dy = to.y - (workY + kTileSide * j + gridY);
      if (banded) {
        tilePlaces_.push_back(TTilePlace{tile, to, dx, dy});
      } else {
        into.BltCopyRect(to.x, to.y, *tile, dx, dy, to.width, to.height);
      }
    }
  }
  tileCacheHitPercent = needed > 0 ? found * 100 / needed : 100;
  if (!banded) {
    if (grid) grid->Paint(into, work.y, static_cast<int>(work.Bottom()));
    return;
  }
  // Copied in bands of rows, each band's grid painted while it is in the
  // cache. The bands write rows of their own and only read the cached
  // tiles, so they run side by side on the pool.
  constexpr int kBand = 32;
  const int bands = (work.height + kBand - 1) / kBand;
  RunInParallel(bands, [&](int k, int slot) {
    const int y = work.y + k * kBand;
    const int y1 = std::min(y + kBand, static_cast<int>(work.Bottom()));
    for (const TTilePlace& p : tilePlaces_) {
      const int top = std::max(y, p.to.y), bottom = std::min(y1, static_cast<int>(p.to.Bottom()));
      if (top >= bottom) continue;
      into.BltCopyRect(p.to.x, top, *p.tile, p.dx, p.dy + (top - p.to.y), p.to.width, bottom - top);
    }
    if (grid) grid->Paint(into, y, y1, slot);
  });
}

// The whole view: the empty rectangle.
void CMangaView::DrawNewViewFull(platform::TWindowHandle window, bool scrolling, bool refreshMargin, bool quick) {
  DrawNewView(window, 0, 0, 0, 0, scrolling, refreshMargin, quick);
}

// One frame of DrawNewView as its steps work it out; it lives on the stack
// of the call.
struct CMangaView::TCentredFrame {
  int x = 0, y = 0, w = 0, h = 0;  // the canvas rectangle asked for
  bool scrolling = false;
  bool quick = false;
  bool whole = false;  // the whole view, not a rectangle
  int level = 0;
  double levelScale = 1.0;  // level pixels per canvas pixel
  double scale = 1.0;       // canvasBuffer pixels per canvas pixel
  double residual = 1.0;    // what the rotated blit scales by
  bool filter = false;
  bool upright = false;          // neither turned nor mirrored
  CImageView* target = nullptr;  // the back buffer, or the margin buffer of a margin render
  int qx = 0, qy = 0;            // the margin buffer's corner in the back buffer
  bool marginRender = false;
  int tw = 0, th = 0;        // the target's size
  int cw = 0, ch = 0;        // canvasBuffer's size for this frame
  NRECT rc{};                // the covered canvas rectangle
  int x0 = 0, y0 = 0;        // its corner
  int workW = 0, workH = 0;  // its size at the level
  int px = 0, py = 0;        // the work image's corner in canvasBuffer
  NRECT placed{};            // the work image's place in canvasBuffer, at its scale
  bool direct = false;       // the tiles go straight into canvasBuffer
  // A whole scrolling frame that canvasBuffer would reach the target through
  // a plain copy: the tiles and the grid go to their place in the target at
  // once, and canvasBuffer holds no frame.
  bool straight = false;
  int atX = 0, atY = 0;             // canvasBuffer's corner in the target
  int left = 0, top = 0, side = 0;  // the window square a rectangle call resamples
};

bool CMangaView::ShiftMarginFrame(platform::TWindowHandle window, TCentredFrame& f, bool refreshMargin,
                                  bool changed) {
  const CMangaViewInfo& info = *info_;
  f.target = backBuffer.get();
  f.qx = (backBuffer->GetWidth() - marginBuffer->GetWidth()) / 2;
  f.qy = (backBuffer->GetHeight() - marginBuffer->GetHeight()) / 2;
  if (!(f.scrolling && !f.quick)) return false;
  const double ex = std::trunc(static_cast<double>(drawnOriginX) - info.originX);
  const double ey = std::trunc(static_cast<double>(drawnOriginY) - info.originY);
  const double c = std::cos(-info.angle), s = std::sin(-info.angle);
  double dx = ex * c - ey * s;
  const double dy = ex * s + ey * c;
  if (info.IsMirrored()) dx = -dx;
  if (std::fabs(dx) < kScrollMargin && std::fabs(dy) < kScrollMargin && !refreshMargin && !changed) {
    backBuffer->BltCopy(TruncateToInt32(f.qx - dx), TruncateToInt32(f.qy - dy), *marginBuffer);
    PresentWithRulers(window);
    return true;
  }
  f.marginRender = true;
  f.target = marginBuffer.get();
  drawnOriginX = TruncateToInt32(std::trunc(info.originX));
  drawnOriginY = TruncateToInt32(std::trunc(info.originY));
  return false;
}

// A margin render is shown at once, as the scroll steps after it show it.
void CMangaView::ShowCentredFrame(platform::TWindowHandle window, const TCentredFrame& f) {
  if (f.marginRender) backBuffer->BltCopy(f.qx, f.qy, *marginBuffer);
  PresentWithRulers(window);
}

// A whole frame sizes canvasBuffer only once it writes it.
void CMangaView::SizeCentredCanvas(TCentredFrame& f) {
  const CMangaViewInfo& info = *info_;
  if (f.whole) {
    f.cw = f.tw + 4;
    f.ch = f.th + 4;
    if (f.residual != 1.0 || info.angle != 0.0) {
      double ew = 0.0, eh = 0.0;
      GetRotatedRectSize(NRECT(0, 0, f.tw + 4, f.th + 4), info.angle, ew, eh);
      f.cw = EvenSide(ew / f.residual + 1.0);
      f.ch = EvenSide(eh / f.residual + 1.0);
    }
    composedView_.reset();
    lastFrameSampled = false;
  } else {
    SettleCanvasBuffer();
    f.cw = canvasBuffer->GetWidth();
    f.ch = canvasBuffer->GetHeight();
  }
}

// The canvas buffer written by this whole frame, at its size.
bool CMangaView::ResizeCanvasForFrame(const TCentredFrame& f) {
  if (deferredCanvas_.active) DeferCanvasBuffer(f.cw, f.ch, false, NRECT());
  SettleCanvasBuffer();
  return canvasBuffer->Resize(f.cw, f.ch);
}

bool CMangaView::PlaceCoveredCanvas(TCentredFrame& f) {
  const CMangaViewInfo& info = *info_;
  const double L = f.levelScale, S = f.scale, R = f.residual;
  const int cw = f.cw, ch = f.ch;
  const double W = engine_->GetWidth(), H = engine_->GetHeight();
  const double ox = info.originX / R, oy = info.originY / R;
  double fx0 = f.x, fy0 = f.y, fx1 = static_cast<double>(f.x) + f.w, fy1 = static_cast<double>(f.y) + f.h;
  if (f.whole) {
    fx0 = std::floor(W * 0.5 - (cw / S) * 0.5 - ox / S);
    fy0 = std::floor(H * 0.5 - (ch / S) * 0.5 - oy / S);
    fx1 = std::trunc(fx0 + cw / S + 2.0);
    fy1 = std::trunc(fy0 + ch / S + 2.0);
  }
  // The covered part of the canvas; clamped, so the edges stay in 32 bits.
  fx0 = std::max(fx0, 0.0);
  fy0 = std::max(fy0, 0.0);
  fx1 = std::min(fx1, W);
  fy1 = std::min(fy1, H);
  if (fx1 <= fx0 || fy1 <= fy0) return false;
  NRECT& rc = f.rc;
  rc = NRECT(static_cast<int>(fx0), static_cast<int>(fy0), static_cast<int>(fx1 - fx0), static_cast<int>(fy1 - fy0));
  if (info.zoom < 1.0) {
    // Start on a pixel of the level.
    const int n = TruncateToInt32(1.0 / L);
    rc.AlignTo(n, n);
  }
  f.x0 = rc.x;
  f.y0 = rc.y;
  f.workW = TruncateToInt32(rc.width * L);
  f.workH = TruncateToInt32(rc.height * L);

  // Where the work image lies in canvasBuffer.
  const double originX = cw * 0.5 - W * 0.5 * S, originY = ch * 0.5 - H * 0.5 * S;
  f.px = TruncateToInt32(std::floor(f.x0 * S + originX + ox));
  f.py = TruncateToInt32(std::floor(f.y0 * S + originY + oy));
  canvasBufferOriginX = originX + ox;
  canvasBufferOriginY = originY + oy;
  canvasCropX = 0;
  canvasCropY = 0;
  f.placed = NRECT(f.px, f.py, TruncateToInt32(f.workW * (S / L)), TruncateToInt32(f.workH * (S / L)));
  f.direct = f.scrolling && info.zoom <= 1.0;
  f.straight = f.whole && f.direct && !f.filter && f.upright && R == 1.0;
  f.atX = TruncateToInt32(std::floor(f.tw * 0.5 - cw * 0.5));
  f.atY = TruncateToInt32(std::floor(f.th * 0.5 - ch * 0.5));
  return true;
}

// Above zoom 1 a whole scrolling frame reaches the target through two
// nearest-sample copies: it is sampled from the composed rectangle at once.
bool CMangaView::SampleCentredFrame(platform::TWindowHandle window, const TCentredFrame& f) {
  const CMangaViewInfo& info = *info_;
  if (!(f.whole && f.scrolling && !f.filter && f.upright && info.zoom > 1.0 && sampledFrames)) return false;
  NRECT part = f.placed;
  if (!ClipRectToBounds(TImageSize{f.cw, f.ch}, part)) part.Clear();
  const std::uint32_t start = GetTickMs();
  if (!DrawSampledFrame(*f.target, f.cw, f.ch, f.placed, part, f.residual, f.scrolling, f.workW, f.workH, f.x0, f.y0,
                        f.level, f.levelScale)) {
    return false;
  }
  lastFrameSampled = true;
  lastRenderMs = 0;
  lastBlitMs = static_cast<int>(GetTickMs() - start);
  composedView_ = CurrentComposedView();
  DrawCurveSnapGuide(*f.target, NRECT(0, 0, f.tw, f.th), f.scrolling);
  ShowCentredFrame(window, f);
  return true;
}

// At zoom 1 or less the tiles go straight to their place in canvasBuffer.
bool CMangaView::ComposeCentredFrame(const TCentredFrame& f) {
  CImageView& target = *f.target;
  CImage32& canvas = *canvasBuffer;
  const double L = f.levelScale;
  const std::uint32_t start = GetTickMs();
  if (!f.direct && !workImage_.Resize(f.workW, f.workH)) return false;
  if (f.straight) {
    // The grid as canvasBuffer would hold it, placed where the copy puts it.
    gridLines_.clear();
    CollectGridLines(f.cw, f.ch, f.placed, f.scrolling, gridLines_);
    gridPainter_.Prepare(gridLines_, f.cw, f.ch, f.atX, f.atY, f.tw, f.th);
    ComposeFromTiles(target, f.px + f.atX, f.py + f.atY, f.workW, f.workH, f.x0, f.y0, f.level, L, &gridPainter_);
    // The rows the tiles did not reach.
    NRECT work(f.px + f.atX, f.py + f.atY, f.workW, f.workH);
    if (ClipRectToBounds(target.GetSize(), work)) {
      gridPainter_.Paint(target, 0, work.y);
      gridPainter_.Paint(target, static_cast<int>(work.Bottom()), f.th);
    } else {
      gridPainter_.Paint(target, 0, f.th);
    }
  } else if (!f.scrolling) {
    // The view's own refresh of the vector caches, not a lay-out a caller asked for.
    if (f.whole) CMangaView::Invalidate(1, 0, -1);
    ClearTileCache();
    ComposeLevel(&workImage_, f.x0, f.y0, f.whole, &f.rc, f.level, L, false, false);
  } else if (f.direct) {
    ComposeFromTiles(canvas, f.px, f.py, f.workW, f.workH, f.x0, f.y0, f.level, L);
  } else {
    ComposeFromTiles(workImage_, 0, 0, f.workW, f.workH, f.x0, f.y0, f.level, L);
  }
  lastRenderMs = static_cast<int>(GetTickMs() - start);
  return true;
}

// The overlay passes over the part of canvasBuffer that was composed.
void CMangaView::OverlayCanvasPart(const TCentredFrame& f, const NRECT& part) {
  CImage32& canvas = *canvasBuffer;
  if (f.whole) {  // the passes keep to the rectangle
    DrawGrid(canvas, part, f.scrolling);
    DrawSnapGuides(canvas, part, f.scrolling);
    return;
  }
  if (!overlayPatch_.Resize(part.width, part.height)) return;
  overlayPatch_.BltCopyRect(0, 0, canvas, part.x, part.y, part.width, part.height);
  canvasBufferOriginX -= part.x;
  canvasBufferOriginY -= part.y;
  canvasCropX = part.x;
  canvasCropY = part.y;
  const NRECT all(0, 0, part.width, part.height);
  DrawGrid(overlayPatch_, all, f.scrolling);
  DrawSnapGuides(overlayPatch_, all, f.scrolling);
  canvas.BltCopy(part.x, part.y, overlayPatch_);
}

// Into canvasBuffer, and the overlay passes over the part that was composed.
void CMangaView::OverlayCentredFrame(const TCentredFrame& f) {
  CImage32& canvas = *canvasBuffer;
  if (f.straight) {
    // The grid went in with the tiles.
  } else if (info_->zoom <= 1.0) {
    if (!f.direct) canvas.BltCopy(f.px, f.py, workImage_);
    OverlayCanvasPart(f, f.placed);
  } else {
    canvas.StretchFromRect(f.placed.x, f.placed.y, f.placed.width, f.placed.height, workImage_);
    NRECT part = f.placed;
    if (ClipRectToBounds(canvas.GetSize(), part)) OverlayCanvasPart(f, part);
  }
  if (f.whole && !f.straight) composedView_ = CurrentComposedView();
}

void CMangaView::ResampleCentredFrame(TCentredFrame& f) {
  const CMangaViewInfo& info = *info_;
  CImageView* target = f.target;
  CImage32& canvas = *canvasBuffer;
  const double R = f.residual;
  const int tw = f.tw, th = f.th;
  const double flip[2] = {info.flip.x, info.flip.y};
  const int sx = static_cast<int>(canvas.GetWidth() * 0.5), sy = static_cast<int>(canvas.GetHeight() * 0.5);
  const std::uint32_t blitStart = GetTickMs();
  int& left = f.left;
  int& top = f.top;
  int& side = f.side;
  if (f.straight) {
    DrawCurveSnapGuide(*target, NRECT(0, 0, tw, th), f.scrolling);
  } else if (f.whole) {
    if (f.scrolling && !f.filter && info.angle == 0.0 && !info.IsMirrored()) {
      const int sw = R == 1.0 ? canvas.GetWidth() : TruncateToInt32(canvas.GetWidth() * R);
      const int sh = R == 1.0 ? canvas.GetHeight() : TruncateToInt32(canvas.GetHeight() * R);
      const int bx = TruncateToInt32(std::floor(tw * 0.5 - sw * 0.5));
      const int by = TruncateToInt32(std::floor(th * 0.5 - sh * 0.5));
      if (R == 1.0) {
        target->BltCopy(bx, by, canvas);
      } else {
        target->StretchFromRect(bx, by, sw, sh, canvas);
      }
    } else {
      RotateBlt32(target, &canvas, info.angle, R, f.filter ? 1 : 0, flip, sx, sy);
    }
    DrawCurveSnapGuide(*target, NRECT(0, 0, tw, th), f.scrolling);
  } else {
    CanvasRectToWindowSquare(f.x, f.y, f.w, f.h, info.angle, canvasScale, &left, &top, &side, &side);
    RotateBltRect32(target, &canvas, info.angle, R, f.filter ? 1 : 0, flip, left, top, side, side, sx, sy);
    DrawCurveSnapGuide(*target, NRECT(left, top, side, side), f.scrolling);
  }
  lastBlitMs = static_cast<int>(GetTickMs() - blitStart);
}

void CMangaView::DrawNewView(platform::TWindowHandle window, int x, int y, int w, int h, bool scrolling,
                             bool refreshMargin, bool quick) {
  if (!engine_) return;
  marginKept_.reset();  // the margin buffer is this renderer's now
  const CMangaViewInfo& info = *info_;
  TCentredFrame f{.x = x, .y = y, .w = w, .h = h, .scrolling = scrolling, .quick = quick};
  f.whole = x == 0 && y == 0 && w == 0 && h == 0;
  double levelScale = 1.0, levelResidual = 1.0;
  f.level = SelectMipmapLevel(info.zoom, levelScale, levelResidual);
  if (f.level < 0) {
    // No zoom to draw at: the desk alone.
    if (f.whole) {
      backBuffer->Fill(kDeskGrey);
      PresentWithRulers(window);
    }
    return;
  }
  if (!f.whole && w > 0 && h > 0 && (w * levelScale) * (h * levelScale) >= kWholeViewArea) f.whole = true;
  if (!f.whole && composedView_ != CurrentComposedView()) f.whole = true;
  f.levelScale = levelScale;
  CanvasScales(info.zoom, levelScale, levelResidual, &f.scale, &f.residual);
  canvasScale = f.scale;
  canvasResidual = f.residual;
  f.filter = f.residual != 1.0 || IsOffRightAngle(info.angle);
  if (quick || (scrolling && IsOffRightAngle(info.angle))) f.filter = false;
  f.upright = info.angle == 0.0 && !info.IsMirrored();
  // A changed document makes the margin picture and the tiles over the change stale.
  const bool changed = TakeDocumentChanges();

  // The margin render: the window and 256 pixels around it, which scrolls
  // below 256 pixels only shift.
  if (ShiftMarginFrame(window, f, refreshMargin, changed)) return;
  f.tw = f.target->GetWidth();
  f.th = f.target->GetHeight();

  SizeCentredCanvas(f);
  if (!PlaceCoveredCanvas(f)) {
    if (f.whole) {
      if (!ResizeCanvasForFrame(f)) return;
      canvasBuffer->Fill(kDeskGrey);
      composedView_ = CurrentComposedView();
      f.target->Fill(kDeskGrey);
      ShowCentredFrame(window, f);
    }
    return;
  }
  if (SampleCentredFrame(window, f)) return;
  if (f.straight && sampledFrames) {
    DeferCanvasBuffer(f.cw, f.ch, false, NRECT());
  } else if (f.whole && !ResizeCanvasForFrame(f)) {
    return;
  }
  if (f.straight) {
    FillOutside(*f.target, NRECT(f.placed.x + f.atX, f.placed.y + f.atY, f.placed.width, f.placed.height),
                kDeskGrey);
  } else if (f.whole) {
    FillOutside(*canvasBuffer, f.placed, kDeskGrey);
  }

  if (!ComposeCentredFrame(f)) return;
  OverlayCentredFrame(f);
  ResampleCentredFrame(f);

  if ((f.whole || Settings().quickMask) && !scrolling) DrawWindowSpaceHandles(true);

  if (f.whole) {
    ShowCentredFrame(window, f);
    return;
  }
  if (Settings().rulerShow) {
    backBuffer->BltCopyRect(f.left, f.top, *topRulerImage, f.left, f.top, f.side, f.side);
    backBuffer->BltCopyRect(f.left, f.top, *leftRulerImage, f.left, f.top, f.side, f.side);
  }
  backBuffer->PresentRectToWindow(window, blitX + f.left, blitY + f.top, f.left, f.top, f.side, f.side);
}

}  // namespace tesk
