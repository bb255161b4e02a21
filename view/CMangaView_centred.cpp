// The centred renderer: the visible canvas composed once at a mip level (or
// 1:1 and enlarged by a power of two) into canvasBuffer, unrotated, then
// turned, mirrored and scaled by the remaining factor into the back buffer;
// while the hand tool drags, composed from cached 256-pixel tiles.
#include "view/CMangaView.h"

#include "core/MathUtil.h"
#include "core/MessageBox.h"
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
  // Copied in bands of rows, each band's grid painted while it is in the cache.
  constexpr int kBand = 32;
  for (int y = work.y; y < work.Bottom(); y += kBand) {
    const int y1 = std::min(y + kBand, static_cast<int>(work.Bottom()));
    for (const TTilePlace& p : tilePlaces_) {
      const int top = std::max(y, p.to.y), bottom = std::min(y1, static_cast<int>(p.to.Bottom()));
      if (top >= bottom) continue;
      into.BltCopyRect(p.to.x, top, *p.tile, p.dx, p.dy + (top - p.to.y), p.to.width, bottom - top);
    }
    if (grid) grid->Paint(into, y, y1);
  }
}

// The whole view: the empty rectangle.
void CMangaView::DrawNewViewFull(platform::TWindowHandle window, bool scrolling, bool refreshMargin, bool quick) {
  DrawNewView(window, 0, 0, 0, 0, scrolling, refreshMargin, quick);
}

void CMangaView::DrawNewView(platform::TWindowHandle window, int x, int y, int w, int h, bool scrolling,
                             bool refreshMargin, bool quick) {
  if (!engine_) return;
  marginKept_.reset();  // the margin buffer is this renderer's now
  const CMangaViewInfo& info = *info_;
  const auto present = [&] { PresentWithRulers(window); };
  bool whole = x == 0 && y == 0 && w == 0 && h == 0;
  double levelScale = 1.0, levelResidual = 1.0;
  const int level = SelectMipmapLevel(info.zoom, levelScale, levelResidual);
  if (level < 0) {
    // No zoom to draw at: the desk alone.
    if (whole) {
      backBuffer->Fill(kDeskGrey);
      present();
    }
    return;
  }
  if (!whole && w > 0 && h > 0 && (w * levelScale) * (h * levelScale) >= kWholeViewArea) whole = true;
  if (!whole && composedView_ != CurrentComposedView()) whole = true;
  const double L = levelScale;
  double S = 1.0, R = 1.0;
  CanvasScales(info.zoom, levelScale, levelResidual, &S, &R);
  canvasScale = S;
  canvasResidual = R;
  bool filter = R != 1.0 || IsOffRightAngle(info.angle);
  if (quick || (scrolling && IsOffRightAngle(info.angle))) filter = false;
  const bool upright = info.angle == 0.0 && !info.IsMirrored();
  // A changed document makes the margin picture and the tiles over the change stale.
  const bool changed = TakeDocumentChanges();

  // The margin render: the window and 256 pixels around it, which scrolls
  // below 256 pixels only shift.
  CImageView* target = backBuffer.get();
  const int qx = (backBuffer->GetWidth() - marginBuffer->GetWidth()) / 2;
  const int qy = (backBuffer->GetHeight() - marginBuffer->GetHeight()) / 2;
  bool marginRender = false;
  if (scrolling && !quick) {
    const double ex = std::trunc(static_cast<double>(drawnOriginX) - info.originX);
    const double ey = std::trunc(static_cast<double>(drawnOriginY) - info.originY);
    const double c = std::cos(-info.angle), s = std::sin(-info.angle);
    double dx = ex * c - ey * s;
    const double dy = ex * s + ey * c;
    if (info.IsMirrored()) dx = -dx;
    if (std::fabs(dx) < kScrollMargin && std::fabs(dy) < kScrollMargin && !refreshMargin && !changed) {
      backBuffer->BltCopy(TruncateToInt32(qx - dx), TruncateToInt32(qy - dy), *marginBuffer);
      present();
      return;
    }
    marginRender = true;
    target = marginBuffer.get();
    drawnOriginX = TruncateToInt32(std::trunc(info.originX));
    drawnOriginY = TruncateToInt32(std::trunc(info.originY));
  }
  // A margin render is shown at once, as the scroll steps after it show it.
  const auto show = [&] {
    if (marginRender) backBuffer->BltCopy(qx, qy, *marginBuffer);
    present();
  };
  const int tw = target->GetWidth(), th = target->GetHeight();

  // The canvas buffer's size; a whole frame sizes it only once it writes it.
  int cw = 0, ch = 0;
  if (whole) {
    cw = tw + 4;
    ch = th + 4;
    if (R != 1.0 || info.angle != 0.0) {
      double ew = 0.0, eh = 0.0;
      GetRotatedRectSize(NRECT(0, 0, tw + 4, th + 4), info.angle, ew, eh);
      cw = EvenSide(ew / R + 1.0);
      ch = EvenSide(eh / R + 1.0);
    }
    composedView_.reset();
    lastFrameSampled = false;
  } else {
    SettleCanvasBuffer();
    cw = canvasBuffer->GetWidth();
    ch = canvasBuffer->GetHeight();
  }
  CImage32& canvas = *canvasBuffer;
  // The canvas buffer written by this whole frame, at its size.
  const auto sizeCanvas = [&] {
    if (deferredCanvas_.active) DeferCanvasBuffer(cw, ch, false, NRECT());
    SettleCanvasBuffer();
    return canvasBuffer->Resize(cw, ch);
  };
  const double W = engine_->GetWidth(), H = engine_->GetHeight();
  const double ox = info.originX / R, oy = info.originY / R;
  double fx0 = x, fy0 = y, fx1 = static_cast<double>(x) + w, fy1 = static_cast<double>(y) + h;
  if (whole) {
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
  if (fx1 <= fx0 || fy1 <= fy0) {
    if (whole) {
      if (!sizeCanvas()) return;
      canvas.Fill(kDeskGrey);
      composedView_ = CurrentComposedView();
      target->Fill(kDeskGrey);
      show();
    }
    return;
  }
  NRECT rc(static_cast<int>(fx0), static_cast<int>(fy0), static_cast<int>(fx1 - fx0), static_cast<int>(fy1 - fy0));
  if (info.zoom < 1.0) {
    // Start on a pixel of the level.
    const int n = TruncateToInt32(1.0 / L);
    rc.AlignTo(n, n);
  }
  const int x0 = rc.x, y0 = rc.y;
  const int workW = TruncateToInt32(rc.width * L), workH = TruncateToInt32(rc.height * L);

  // Where the work image lies in canvasBuffer.
  const double originX = cw * 0.5 - W * 0.5 * S, originY = ch * 0.5 - H * 0.5 * S;
  const int px = TruncateToInt32(std::floor(x0 * S + originX + ox));
  const int py = TruncateToInt32(std::floor(y0 * S + originY + oy));
  canvasBufferOriginX = originX + ox;
  canvasBufferOriginY = originY + oy;
  canvasCropX = 0;
  canvasCropY = 0;
  const NRECT placed(px, py, TruncateToInt32(workW * (S / L)), TruncateToInt32(workH * (S / L)));
  const bool direct = scrolling && info.zoom <= 1.0;
  // A whole scrolling frame that canvasBuffer would reach the target through
  // a plain copy: the tiles and the grid go to their place in the target at
  // once, and canvasBuffer holds no frame.
  const bool straight = whole && direct && !filter && upright && R == 1.0;
  const int atX = TruncateToInt32(std::floor(tw * 0.5 - cw * 0.5));
  const int atY = TruncateToInt32(std::floor(th * 0.5 - ch * 0.5));
  // Above zoom 1 a whole scrolling frame reaches the target through two
  // nearest-sample copies: it is sampled from the composed rectangle at once.
  if (whole && scrolling && !filter && upright && info.zoom > 1.0 && sampledFrames) {
    NRECT part = placed;
    if (!ClipRectToBounds(TImageSize{cw, ch}, part)) part.Clear();
    const std::uint32_t start = GetTickMs();
    if (DrawSampledFrame(*target, cw, ch, placed, part, R, scrolling, workW, workH, x0, y0, level, L)) {
      lastFrameSampled = true;
      lastRenderMs = 0;
      lastBlitMs = static_cast<int>(GetTickMs() - start);
      composedView_ = CurrentComposedView();
      DrawCurveSnapGuide(*target, NRECT(0, 0, tw, th), scrolling);
      show();
      return;
    }
  }
  if (straight && sampledFrames) {
    DeferCanvasBuffer(cw, ch, false, NRECT());
  } else if (whole && !sizeCanvas()) {
    return;
  }
  if (straight) {
    FillOutside(*target, NRECT(placed.x + atX, placed.y + atY, placed.width, placed.height), kDeskGrey);
  } else if (whole) {
    FillOutside(canvas, placed, kDeskGrey);
  }

  // Compose. At zoom 1 or less the tiles go straight to their place in canvasBuffer.
  const std::uint32_t start = GetTickMs();
  if (!direct && !workImage_.Resize(workW, workH)) return;
  if (straight) {
    // The grid as canvasBuffer would hold it, placed where the copy puts it.
    gridLines_.clear();
    CollectGridLines(cw, ch, placed, scrolling, gridLines_);
    gridPainter_.Prepare(gridLines_, cw, ch, atX, atY, tw, th);
    ComposeFromTiles(*target, px + atX, py + atY, workW, workH, x0, y0, level, L, &gridPainter_);
    // The rows the tiles did not reach.
    NRECT work(px + atX, py + atY, workW, workH);
    if (ClipRectToBounds(target->GetSize(), work)) {
      gridPainter_.Paint(*target, 0, work.y);
      gridPainter_.Paint(*target, static_cast<int>(work.Bottom()), th);
    } else {
      gridPainter_.Paint(*target, 0, th);
    }
  } else if (!scrolling) {
    // The view's own refresh of the vector caches, not a lay-out a caller asked for.
    if (whole) CMangaView::Invalidate(1, 0, -1);
    ClearTileCache();
    ComposeLevel(&workImage_, x0, y0, whole, &rc, level, L, false, false);
  } else if (direct) {
    ComposeFromTiles(canvas, px, py, workW, workH, x0, y0, level, L);
  } else {
    ComposeFromTiles(workImage_, 0, 0, workW, workH, x0, y0, level, L);
  }
  lastRenderMs = static_cast<int>(GetTickMs() - start);

  // Into canvasBuffer, and the overlay passes over the part that was composed.
  const auto overlayPasses = [&](const NRECT& part) {
    if (whole) {  // the passes keep to the rectangle
      DrawGrid(canvas, part, scrolling);
      DrawSnapGuides(canvas, part, scrolling);
      return;
    }
    if (!overlayPatch_.Resize(part.width, part.height)) return;
    overlayPatch_.BltCopyRect(0, 0, canvas, part.x, part.y, part.width, part.height);
    canvasBufferOriginX -= part.x;
    canvasBufferOriginY -= part.y;
    canvasCropX = part.x;
    canvasCropY = part.y;
    const NRECT all(0, 0, part.width, part.height);
    DrawGrid(overlayPatch_, all, scrolling);
    DrawSnapGuides(overlayPatch_, all, scrolling);
    canvas.BltCopy(part.x, part.y, overlayPatch_);
  };
  if (straight) {
    // The grid went in with the tiles.
  } else if (info.zoom <= 1.0) {
    if (!direct) canvas.BltCopy(px, py, workImage_);
    overlayPasses(placed);
  } else {
    canvas.StretchFromRect(placed.x, placed.y, placed.width, placed.height, workImage_);
    NRECT part = placed;
    if (ClipRectToBounds(canvas.GetSize(), part)) overlayPasses(part);
  }
  if (whole && !straight) composedView_ = CurrentComposedView();

  // Resample into the target.
  const double flip[2] = {info.flip.x, info.flip.y};
  const int sx = static_cast<int>(canvas.GetWidth() * 0.5), sy = static_cast<int>(canvas.GetHeight() * 0.5);
  const std::uint32_t blitStart = GetTickMs();
  int left = 0, top = 0, side = 0;
  if (straight) {
    DrawCurveSnapGuide(*target, NRECT(0, 0, tw, th), scrolling);
  } else if (whole) {
    if (scrolling && !filter && info.angle == 0.0 && !info.IsMirrored()) {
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
      RotateBlt32(target, &canvas, info.angle, R, filter ? 1 : 0, flip, sx, sy);
    }
    DrawCurveSnapGuide(*target, NRECT(0, 0, tw, th), scrolling);
  } else {
    CanvasRectToWindowSquare(x, y, w, h, info.angle, canvasScale, &left, &top, &side, &side);
    RotateBltRect32(target, &canvas, info.angle, R, filter ? 1 : 0, flip, left, top, side, side, sx, sy);
    DrawCurveSnapGuide(*target, NRECT(left, top, side, side), scrolling);
  }
  lastBlitMs = static_cast<int>(GetTickMs() - blitStart);

  if ((whole || Settings().quickMask) && !scrolling) DrawWindowSpaceHandles(true);

  if (whole) {
    show();
    return;
  }
  if (Settings().rulerShow) {
    backBuffer->BltCopyRect(left, top, *topRulerImage, left, top, side, side);
    backBuffer->BltCopyRect(left, top, *leftRulerImage, left, top, side, side);
  }
  backBuffer->PresentRectToWindow(window, blitX + left, blitY + top, left, top, side, side);
}

}  // namespace tesk
