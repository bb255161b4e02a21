// The move and transform tools' floating pixels: the capture from the current
// layer, the move offset with its Shift lock, the commit and the restore.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CompositeBlends.h"
#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "view/internal/ViewShared.h"

#include <cmath>
#include <type_traits>

namespace tesk {
namespace {

// What differs between the depths: the floating image and its companions,
// and the four operations on the layer's pixels.
template <class TTile, class TMipmap>
struct TFloatingDepth {
  TTile& image;
  // The rectangle's pixels as they were before the mask was applied, so a restore also covers its
  // unselected pixels.
  TTile& backup;
  TMipmap& mipmap;
  TTile& layer;
};

// image blended with the selection mask, whose pixel (x + mx, y + my) lies
// over image pixel (x, y).
void BlendMask(CImageTile32& image, const CImageTile8& mask, int mx, int my, std::int8_t op) {
  TBltInfo32 info;
  info.op = op;
  image.BltFromTile8(info, 0, 0, mask, mx, my, image.GetWidth(), image.GetHeight());
}
void BlendMask(CImageTile8& image, const CImageTile8& mask, int mx, int my, std::int8_t op) {
  TBltInfo info;
  info.op = op;
  image.Blt(info, 0, 0, mask, mx, my, image.GetWidth(), image.GetHeight());
}
void BlendMask(CImageTile1& image, const CImageTile8& mask, int mx, int my, std::int8_t op) {
  TBltInfo info;
  info.op = op;
  BlendTileRows1(info, image, 0, 0, mask, mx, my, image.GetWidth(), image.GetHeight());
}

// Keeps only the selected part; erases the selected part.
template <class TTile>
void KeepSelected(TTile& image, const CImageTile8& mask, int mx, int my) {
  // Colour pixels are masked through their alpha, ink values and bits by subtraction from the
  // value itself, hence the separate op for 32-bit tiles.
  BlendMask(image, mask, mx, my, std::is_same_v<TTile, CImageTile32> ? kBltOpEraseAlphaEmpty : kBltOpSubtractInverse);
}
template <class TTile>
void EraseSelected(TTile& image, const CImageTile8& mask, int mx, int my) {
  BlendMask(image, mask, mx, my, std::is_same_v<TTile, CImageTile32> ? kBltOpEraseAlpha : kBltOpSubtract);
}

void ClearRect(CImageTile32& layer, const NRECT& r) {
  layer.FillRect(TFillInfo{}, r.x, r.y, r.width, r.height);
}
void ClearRect(CImageTile8& layer, const NRECT& r) { layer.ApplyRowOp(TRowOp8{}, r.x, r.y, r.width, r.height); }
void ClearRect(CImageTile1& layer, const NRECT& r) { layer.ApplyRowOp(TRowOp1{}, r.x, r.y, r.width, r.height); }

// The floating pixels over the layer: source-over in colour; ink values as
// coverage over the layer's (a bitwise OR would mix two values into a third);
// set bits over the layer's.
void Paste(CImageTile32& layer, const CImageTile32& image, int x, int y) {
  TBltInfo32 info;
  info.op = kBltOpSourceOver;
  layer.BltImage(info, x, y, image);
}
void Paste(CImageTile8& layer, const CImageTile8& image, int x, int y) {
  TBltInfo info;
  info.op = kBltOpPaintValue;
  info.paintValue = 255;
  layer.BltImage(info, x, y, image);
}
void Paste(CImageTile1& layer, const CImageTile1& image, int x, int y) {
  TBltInfo info;
  info.op = kBltOpOr;
  layer.BltImage(info, x, y, image);
}

// r is in layer coordinates, while the mask is in canvas coordinates; ox and oy, the layer's
// offset, lead from the first to the second. The layer is changed last, so when the image cannot
// be sized the function returns with the layer's pixels untouched.
template <class TTile, class TMipmap>
void Capture(const TFloatingDepth<TTile, TMipmap>& d, const NRECT& r, const CImageTile8* mask, int ox, int oy,
             bool cut) {
  d.image.Clear();
  d.backup.Clear();
  if (!d.image.Resize(r.width, r.height)) return;
  typename TTile::BltInfo carry;
  carry.op = kBltOpOr;  // into an empty image: the layer's pixels as they are
  d.image.Blt(carry, 0, 0, d.layer, r.x, r.y, r.width, r.height);
  // Taken before the mask trims the image; later it would hold only the selected part.
  d.backup.Assign(d.image);
  // Image pixel 0 is layer pixel r.x, which lies at canvas pixel r.x + ox: with r.x = 30 and ox =
  // 10 it is matched with mask pixel 40.
  if (mask) KeepSelected(d.image, *mask, r.x + ox, r.y + oy);
  // Built after masking, so the reduced levels show the same pixels as the image.
  d.mipmap.SetSource(&d.image);
  d.mipmap.BuildTiles();
  if (!cut) return;
  if (mask) {
    // This runs over the whole layer, whose pixel 0 lies under mask pixel (ox, oy), so r does not
    // enter into it.
    EraseSelected(d.layer, *mask, ox, oy);
  } else {
    ClearRect(d.layer, r);
  }
}

}  // namespace

// Leaves capturedRect in canvas coordinates, and capturedLayerX and capturedLayerY as the same
// corner in the layer. On an early return capturedRect stays empty, which the dirty rectangle, the
// commit and the restore each test before touching pixels.
void CMangaView::CaptureFloatingImage(bool cut, bool expand) {
  captureCut = cut;
  capturedRect = NRECT();
  CMangaLayer* layer = engine_ ? engine_->GetCurrentLayer() : nullptr;
  if (!layer || !layer->IsRaster()) return;
  const int ox = layer->prop.ofsx, oy = layer->prop.ofsy;
  const CMangaSelect* selection = engine_->GetSelection();
  const CImageTile8* mask = selection && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
  NRECT r;
  if (mask) {
    r = mask->GetContentBounds();
  } else {
    switch (layer->kind) {
      case kLayerKind32: r = layer->pixels32.GetContentBounds(); break;
      case kLayerKind8: r = layer->pixels8.GetContentBounds(); break;
      default: r = layer->pixels1.GetContentBounds(); break;
    }
    if (!r.IsEmpty()) {
      // Layer bounds are brought to canvas coordinates here; the mask's bounds already are.
      r.x += ox;
      r.y += oy;
    }
  }
  if (r.IsEmpty()) return;  // nothing floats, nothing is cleared
  if (expand) {
    r.Inflate(1, 1);
    r.AlignTo(2, 2);
  }
  capturedRect = r;
  // A canvas x of 40 on a layer offset by 10 gives 30. CommitMove adds the move offset to this
  // corner.
  capturedLayerX = r.x - ox;
  capturedLayerY = r.y - oy;
  const NRECT inLayer(capturedLayerX, capturedLayerY, r.width, r.height);
  switch (layer->kind) {
    case kLayerKind32:
      Capture(TFloatingDepth<CImageTile32, CMangaMipmap32>{floatingImage32, floatingBackup32, floatingMip32,
                                                           layer->pixels32},
              inLayer, mask, ox, oy, cut);
      break;
    case kLayerKind8:
      Capture(TFloatingDepth<CImageTile8, CMangaMipmap8>{floatingImage8, floatingBackup8, floatingMip8,
                                                         layer->pixels8},
              inLayer, mask, ox, oy, cut);
      break;
    default:
      Capture(TFloatingDepth<CImageTile1, CMangaMipmap1>{floatingImage1, floatingBackup1, floatingMip1,
                                                         layer->pixels1},
              inLayer, mask, ox, oy, cut);
      break;
  }
  // Without a cut the layer's pixels have not changed, so there is nothing to update.
  if (cut) layer->UpdateRect(inLayer.x, inLayer.y, inLayer.width, inLayer.height);
}

void CMangaView::BeginMove(bool cut) {
  CaptureFloatingImage(cut, false);
  // Set even when nothing was captured; CommitMove then pastes nothing and only ends the move.
  moveActive = true;
  moveDX = moveDY = 0.0;
  moveOffsetHeld_ = false;
}

void CMangaView::BeginTransform() {
  CaptureFloatingImage(true, true);
  transformActive = true;
  transformX = transformY = 0.0;
  transformAngle = 0.0;
  // Together with the zeros above, the exact values IsTransformed compares with.
  transformScaleX = transformScaleY = 1.0;
}

// Both axes are summed without the Shift lock, which is applied only on reading. Releasing Shift
// during a drag therefore brings back the suppressed axis.
void CMangaView::AddMoveOffset(double dx, double dy) {
  moveDX += dx;
  moveDY += dy;
}

// With Shift down the smaller axis reads as zero: offsets of 3 and -8 give 0 here and -8 from
// GetMoveDY. On a tie, such as 5 and 5, neither comparison holds and both axes are kept.
double CMangaView::GetMoveDX() const {
  if (moveOffsetHeld_) return heldMoveDX_;
  const bool shift = platform::UiServices().IsKeyDown(platform::vk::kShift);
  return shift && std::fabs(moveDY) > std::fabs(moveDX) ? 0.0 : moveDX;
}

double CMangaView::GetMoveDY() const {
  if (moveOffsetHeld_) return heldMoveDY_;
  const bool shift = platform::UiServices().IsKeyDown(platform::vk::kShift);
  return shift && std::fabs(moveDX) > std::fabs(moveDY) ? 0.0 : moveDY;
}

NRECT CMangaView::GetMoveDirtyRect() {
  // The offset is read once here and held until the commit, so a Shift
  // change in between cannot move pixels outside the recorded rectangle.
  heldMoveDX_ = GetMoveDX();
  heldMoveDY_ = GetMoveDY();
  // Set only after both reads, since the getters return the held values once this is true. A
  // repeated call thus keeps the first reading.
  moveOffsetHeld_ = true;
  const CMangaLayer* layer = engine_ ? engine_->GetCurrentLayer() : nullptr;
  if (!layer || capturedRect.IsEmpty()) return NRECT();
  const NRECT source(capturedRect.x - layer->prop.ofsx, capturedRect.y - layer->prop.ofsy, capturedRect.width,
                     capturedRect.height);
  // The place the commit pastes to, by the commit's own rounding, and the
  // place a cut vacates.
  NRECT r(static_cast<int>(source.x + std::floor(heldMoveDX_ + 0.5)),
          static_cast<int>(source.y + std::floor(heldMoveDY_ + 0.5)), source.width, source.height);
  // A source at x 30, 20 wide, held at 12.5 lands at 43; with a cut the union spans 30 to 63.
  if (captureCut) r.Union(source);
  r.Inflate(2, 2);
  return r;
}

void CMangaView::CommitMove() {
  CMangaLayer* layer = engine_ ? engine_->GetCurrentLayer() : nullptr;
  // Read before FreeFloatingImages, which drops the held offset. Halves round upwards: 2.5 becomes
  // 3 and -2.5 becomes -2.
  const double dx = std::floor(GetMoveDX() + 0.5), dy = std::floor(GetMoveDY() + 0.5);
  if (layer && layer->IsRaster() && !capturedRect.IsEmpty() && (dx != 0.0 || dy != 0.0)) {
    const CMangaSelect* selection = engine_->GetSelection();
    // A copy leaves its original in place, so the selection is erased only after a cut. The erase
    // has to precede the paste: a 20 pixel wide selection moved by 3 overlaps its old place by 17
    // columns, and erasing afterwards would remove those pasted pixels.
    const CImageTile8* mask = captureCut && selection && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
    const int ox = layer->prop.ofsx, oy = layer->prop.ofsy;
    const int x = static_cast<int>(capturedLayerX + dx), y = static_cast<int>(capturedLayerY + dy);
    switch (layer->kind) {
      case kLayerKind32:
        if (mask) EraseSelected(layer->pixels32, *mask, ox, oy);
        Paste(layer->pixels32, floatingImage32, x, y);
        break;
      case kLayerKind8:
        if (mask) EraseSelected(layer->pixels8, *mask, ox, oy);
        Paste(layer->pixels8, floatingImage8, x, y);
        break;
      default:
        if (mask) EraseSelected(layer->pixels1, *mask, ox, oy);
        Paste(layer->pixels1, floatingImage1, x, y);
        break;
    }
  }
  FreeFloatingImages();
  moveActive = false;
}

// Writes the backup at the captured place, ignoring any move offset. The current layer must still
// be the captured one, because its kind selects which backup is used. The floating images stay, so
// the tool can go on.
void CMangaView::RestoreFloatingImage() {
  CMangaLayer* layer = engine_ ? engine_->GetCurrentLayer() : nullptr;
  if (!layer || !layer->IsRaster() || capturedRect.IsEmpty()) return;
  const int x = capturedRect.x - layer->prop.ofsx, y = capturedRect.y - layer->prop.ofsy;
  switch (layer->kind) {
    case kLayerKind32: layer->pixels32.BltImage(TBltInfo32{}, x, y, floatingBackup32); break;
    case kLayerKind8: layer->pixels8.BltImage(TBltInfo{}, x, y, floatingBackup8); break;
    default: layer->pixels1.BltImage(TBltInfo{}, x, y, floatingBackup1); break;
  }
  layer->UpdateRect(x, y, capturedRect.width, capturedRect.height);
}

// Empties the backups too, so RestoreFloatingImage has to run before this. capturedRect and the
// active flags are left alone.
void CMangaView::FreeFloatingImages() {
  floatingImage32.Clear();
  floatingImage8.Clear();
  floatingImage1.Clear();
  floatingBackup32.Clear();
  floatingBackup8.Clear();
  floatingBackup1.Clear();
  floatingMip32.ClearLevels();
  floatingMip8.ClearLevels();
  floatingMip1.ClearLevels();
  moveOffsetHeld_ = false;
}

// Pastes nothing: the transformed pixels must be in the layer, or the backup restored, before this
// call.
void CMangaView::EndTransform() {
  FreeFloatingImages();
  transformActive = false;
}

// Exact comparison suffices, as BeginTransform stores these very values and SetTransformAngle
// turns a full turn into 0.
bool CMangaView::IsTransformed() const {
  return transformX != 0.0 || transformY != 0.0 || transformAngle != 0.0 || transformScaleX != 1.0 ||
         transformScaleY != 1.0;
}

void CMangaView::SetTransformAngle(double angle) {
  // Reduced fully: a drag may pass several turns.
  using view_internal::kTwoPi;
  // fmod of an infinity is NaN, which would pass through the range checks below.
  if (!std::isfinite(angle)) angle = 0.0;
  angle = std::fmod(angle, kTwoPi);
  if (angle < 0.0) angle += kTwoPi;
  // A tiny negative angle plus a full turn can round to exactly kTwoPi; this keeps the result in 0
  // to below kTwoPi.
  if (angle >= kTwoPi) angle -= kTwoPi;
  transformAngle = angle;
}

}  // namespace tesk
