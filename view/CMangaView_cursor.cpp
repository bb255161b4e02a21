// The brush cursor, the brush-size ring and the layer preview: drawn into the
// overlay buffer, a copy of the presented frame, and shown from there.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "view/internal/ViewShared.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tesk {
namespace {

constexpr std::uint32_t kCursorKey = 0xFF0000FF;  // the cursor image's transparent colour
constexpr double kRingPointsPerRadius = 9.42477796076938;  // 3 pi: about one point per pixel
constexpr double kMaxRingRadius = 1.0e6;  // far beyond any window
constexpr int kMaxCursorSide = 511;
constexpr std::uint32_t kPanelColor = 0xFFFFFFFF;
constexpr std::uint8_t kPanelOpacity = 240;
constexpr TPaintColor kPreviewFrame{0xFF000000, 192};
constexpr TPaintColor kCurrentFrame{0xFFFF0000, 96};
constexpr double kVectorPreviewShare = 0.7;

// The first of the levels first .. 6 (size(k), 0 x 0 when absent) that is
// smaller than fw x fh; -1 when an absent one comes first or none fits.
template <class Size>
int FirstFitting(int fw, int fh, int first, Size size) {
  for (int k = first; k <= 6; ++k) {
    const TImageSize s = size(k);
    if (s.width < 1 || s.height < 1) return -1;
    if (s.width < fw && s.height < fh) return k;
  }
  return -1;
}
TImageSize SizeOf(const CImageTile8* level) { return level ? level->GetSize() : TImageSize{0, 0}; }

}  // namespace

void CMangaView::SetBrushCursorPos(int x, int y) {
  cursorX = x;
  cursorY = y;
}

void CMangaView::DrawCursorRing(CImage32* image, int cx, int cy, double r) {
  if (!image || !(r > 0.0 && r <= kMaxRingRadius)) return;
  const int n = static_cast<int>(kRingPointsPerRadius * r);
  if (n == 0) return;
  const double step = view_internal::kTwoPi / n;
  const auto ring = [&](double radius, std::uint32_t color) {
    // n + 1 points: the last closes the ring on the first.
    for (int i = 0; i <= n; ++i) {
      const double a = i * step;
      image->SetPixel(static_cast<int>(cx + std::cos(a) * radius), static_cast<int>(cy + std::sin(a) * radius), color);
    }
  };
  ring(r - 2.0, 0xFFFFFFFF);
  ring(r - 1.0, 0xFF000000);
}

bool CMangaView::SetBrushCursorSize(int d) {
  if (d >= 2 && d <= kMaxCursorSide) {
    cursorShown = true;
    if (cursorImage.GetWidth() == d) return true;
    // The next partial draw restores only the new rectangle.
    cursorRect.Clear();
    cursorImage.Resize(d, d);
    cursorImage.Fill(kCursorKey);
    DrawCursorRing(&cursorImage, static_cast<int>(d * 0.5), static_cast<int>(d * 0.5), d * 0.5);
    return true;
  }
  cursorShown = false;
  cursorImage.Resize(1, 1);
  cursorImage.Fill(kCursorKey);
  return false;
}

void CMangaView::DrawBrushCursor(platform::TWindowHandle window, bool partial, bool second, int dx, int dy) {
  const int w = cursorImage.GetWidth(), h = cursorImage.GetHeight();
  const int cx = cursorX - w / 2, cy = cursorY - h / 2;
  const double zoom = info_->zoom;
  const int sx = static_cast<int>(std::clamp(dx * zoom + cx, -1.0e9, 1.0e9));
  const int sy = static_cast<int>(std::clamp(dy * zoom + cy, -1.0e9, 1.0e9));
  if (second) partial = false;  // the copy may lie anywhere
  const NRECT drawn(cx, cy, w, h);
  NRECT changed = cursorRect;
  changed.Union(drawn);
  if (!cursorShown || !cursorInside) return;
  if (partial) {
    // Only the old cursor is erased; the rest of the buffer stands.
    overlayBuffer->BltCopyRect(changed.x, changed.y, PresentedFrame(), changed.x, changed.y, changed.width,
                               changed.height);
  } else {
    RefreshOverlayBuffer();
  }
  // The ring's pixels replace the frame's colour and keep its alpha.
  TBltInfo32 keyed;
  keyed.op = kBltOpKeyedLerp;
  keyed.keyColor = kCursorKey;
  overlayBuffer->BltImage(keyed, cx, cy, cursorImage);
  if (second) {
    keyed.opacity = 128;
    overlayBuffer->BltImage(keyed, sx, sy, cursorImage);
  }
  cursorRect = drawn;
  if (partial) {
    overlayBuffer->DrawToWindowRect(window, blitX + changed.x, blitY + changed.y, changed.x, changed.y,
                                    changed.width, changed.height);
  } else {
    overlayBuffer->DrawToWindowAt(window, blitX, blitY);
  }
}

void CMangaView::ShowBrushSizeRing(platform::TWindowHandle window, double size) {
  RefreshOverlayBuffer();
  const double r = size * 0.5 * info_->zoom;
  if (r >= 2.0) DrawCursorRing(overlayBuffer.get(), overlayBuffer->GetWidth() / 2, overlayBuffer->GetHeight() / 2, r);
  overlayBuffer->DrawToWindowAt(window, blitX, blitY);
}

void CMangaView::DrawLayerPreview(platform::TWindowHandle window, int index) {
  RefreshOverlayBuffer();
  if (!engine_ || index < 0 || index >= engine_->GetLayerCount()) return;
  CMangaLayer& layer = *engine_->GetLayer(index);
  const int current = engine_->GetCurrentLayerIndex();
  CImage32& target = *overlayBuffer;
  const int fw = target.GetWidth(), fh = target.GetHeight();
  // 8-bit and 1-bit pixels paint black by their coverage.
  TBltInfo32 blend;
  blend.op = kBltOpPaint;
  blend.paintColor = 0xFF000000;
  // The picture's size, and how to draw it at a point.
  int iw = 0, ih = 0;
  std::function<void(int, int)> draw;
  CImage32 vectors(1, 1);
  switch (layer.kind) {
    case kLayerKind32: {
      const auto size = [&](int k) { return LevelSize32(layer.pixels32, layer.mipmap32, k); };
      WithLevel32(layer.pixels32, layer.mipmap32, FirstFitting(fw, fh, 0, size), [&](const auto& image) {
        iw = image.GetWidth(), ih = image.GetHeight();
        draw = [&, level = &image](int x, int y) { CImage32::BltFromTile32(blend, target, x, y, *level); };
      });
      break;
    }
    case kLayerKind8:
      if (const CImageTile8* image = layer.mipmap8.GetLevel(
              FirstFitting(fw, fh, 0, [&](int k) { return SizeOf(layer.mipmap8.GetLevel(k)); }))) {
        iw = image->GetWidth(), ih = image->GetHeight();
        draw = [&, image](int x, int y) { CImage32::BltFromTile8(blend, target, x, y, *image); };
      }
      break;
    case kLayerKind1: {
      // The 1-bit pixels themselves, then their 8-bit coverage reductions.
      const CImageTile1& bits = layer.pixels1;
      if (bits.GetWidth() >= 1 && bits.GetHeight() >= 1 && bits.GetWidth() < fw && bits.GetHeight() < fh) {
        iw = bits.GetWidth(), ih = bits.GetHeight();
        draw = [&](int x, int y) { CImage32::BltFromTile1Image(blend, target, x, y, bits); };
      } else if (const CImageTile8* image = layer.mipmap1.GetLevel(
                     FirstFitting(fw, fh, 1, [&](int k) { return SizeOf(layer.mipmap1.GetLevel(k)); }))) {
        iw = image->GetWidth(), ih = image->GetHeight();
        draw = [&, image](int x, int y) { CImage32::BltFromTile8(blend, target, x, y, *image); };
      }
      break;
    }
    case kLayerKindVector: {
      NRECT fit;
      FitAspectRect(static_cast<int>(fw * kVectorPreviewShare), static_cast<int>(fh * kVectorPreviewShare),
                    engine_->GetWidth(), engine_->GetHeight(), fit);
      if (fit.width >= 1 && fit.height >= 1 && vectors.Resize(fit.width, fit.height)) {
        layer.DrawObjects(vectors);
        iw = fit.width, ih = fit.height;
        draw = [&](int x, int y) { target.BltImage(blend, x, y, vectors); };
      }
      break;
    }
    default: break;
  }
  if (draw) {
    const int px = fw / 2 - iw / 2, py = fh / 2 - ih / 2;
    target.FillRectBlend(px, py, iw, ih, kPanelColor, kPanelOpacity);
    draw(px, py);
    CImage32::DrawRect(target, px, py, iw, ih, kPreviewFrame);
    if (index == current) {
      CImage32::DrawRect(target, px + 1, py + 1, iw - 2, ih - 2, kCurrentFrame);
      CImage32::DrawRect(target, px + 2, py + 2, iw - 4, ih - 4, kCurrentFrame);
    }
  }
  // Also without a picture: the bare frame.
  overlayBuffer->DrawToWindowAt(window, blitX, blitY);
}

}  // namespace tesk
