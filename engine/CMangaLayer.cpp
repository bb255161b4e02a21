// The layer: construction, copies, queries, change stamp, histograms and
// memory figure.
#include "engine/CMangaLayer.h"

#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "engine/TileHelpers.h"
#include "image/Histogram.h"
#include "image/NRECT.h"
#include "platform/CUiServices.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace tesk {
namespace {

// Keeps a layer's state consistent across its raster kinds and its vector kind. The kind decides
// which member answers for size, histograms and copying: one of three tiled images, or the object
// list with its parallel selection flags. CopyFrom builds on CopyProps, which must set the kind
// and halftone settings before the pixels follow. An 8-bit layer also uses the 1-bit image for its
// halftone dots, so its screen has to be reapplied after its pixels change size.
constexpr int kDefaultThumbEdge = 50;

// The key is read at the moment of the call, so the move getters can change their answer while the
// stored offset stays the same.
bool ShiftHeld() { return platform::UiServices().IsKeyDown(platform::vk::kShift); }

}  // namespace

CMangaLayer::CMangaLayer() {
  // Each mipmap is tied to this layer's own image before its levels are sized.
  mipmap32.SetSource(&pixels32);
  mipmap8.SetSource(&pixels8);
  mipmap1.SetSource(&pixels1);
  mipmap32.Resize();
  mipmap8.ResizeLevels();
  mipmap1.ResizeLevels();
}

CMangaLayer::~CMangaLayer() = default;

void CMangaLayer::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
}

// A raster layer answers from its tiled image, so width_ and height_ count only for the other
// kinds, and SetSize has no visible effect on a raster layer.
int CMangaLayer::GetWidth() const {
  switch (kind) {
    case kLayerKind1: return pixels1.GetWidth();
    case kLayerKind8: return pixels8.GetWidth();
    case kLayerKind32: return pixels32.GetWidth();
    default: return width_;
  }
}

int CMangaLayer::GetHeight() const {
  switch (kind) {
    case kLayerKind1: return pixels1.GetHeight();
    case kLayerKind8: return pixels8.GetHeight();
    case kLayerKind32: return pixels32.GetHeight();
    default: return height_;
  }
}

bool CMangaLayer::CopyProps(const CMangaLayer& src, CMangaEngine* engine) {
  // Copying onto itself must stop here, or ClearObjects below would empty the list about to be
  // copied.
  if (&src == this) return true;
  owner = engine;
  prop = src.prop;
  kind = src.kind;
  id = src.id;
  group = src.group;
  objectListScroll = src.objectListScroll;
  // On a raster layer this only records the source's size; GetWidth goes on reporting this layer's
  // own image until CopyFrom copies the tiles.
  width_ = src.GetWidth();
  height_ = src.GetHeight();
  // Must come after kind is set, as SetHalftone ignores layers that are not 8-bit. It sizes the
  // dots to the pixels held now, which is why CopyFrom reapplies the screen after copying the
  // tiles.
  if (kind == kLayerKind8) SetHalftone(src.prop.halftoneType, src.prop.halftoneLine, true);

  bool ok = true;
  if (kind == kLayerKindVector) {
    ClearObjects();
    for (int i = 0; i < src.GetObjectCount(); ++i) {
      std::unique_ptr<CMangaVectorBase> copy = NewVectorObject();
      // A failed copy ends the loop but keeps the objects appended so far, and the thumbnails are
      // still copied.
      if (copy == nullptr || !copy->Assign(*src.GetObjectAt(i), engine)) {
        ok = false;
        break;
      }
      int index = 0;
      if (AppendObject(std::move(copy), index) == nullptr) break;  // 1024 held: the rest is dropped
    }
    // The flags wait until every object is in, because each AppendObject resets the selection to
    // the new object.
    for (int i = 0; i < GetObjectCount(); ++i) SetObjectSelected(i, src.IsObjectSelected(i));
  }
  // The call stands before ok, so an earlier failure doesn't keep it from running.
  ok = thumbnail32.Copy(src.thumbnail32) && ok;
  ok = thumbnail8.Copy(src.thumbnail8) && ok;
  return ok;
}

bool CMangaLayer::CopyFrom(const CMangaLayer& src, CMangaEngine* engine) {
  if (&src == this) return true;
  bool ok = CopyProps(src, engine);
  switch (kind) {
    case kLayerKind32:
      ok = CopyTiles(pixels32, src.pixels32) && ok;
      ok = CopyLevels(mipmap32, src.mipmap32) && ok;
      break;
    case kLayerKind8:
      ok = CopyTiles(pixels8, src.pixels8) && ok;
      ok = CopyLevels(mipmap8, src.mipmap8) && ok;
      // The screen sizes the dot image empty; a screened layer composites
      // through its dots, so they are drawn anew.
      ReapplyHalftone();
      UpdateHalftone();
      break;
    case kLayerKind1:
      ok = CopyTiles(pixels1, src.pixels1) && ok;
      ok = CopyLevels(mipmap1, src.mipmap1) && ok;
      break;
    default:
      break;
  }
  UpdateHistogram();
  return ok;
}

std::int8_t CMangaLayer::GetBlendOp() const {
  switch (prop.mode) {
    case kLayerModeMultiply: return kBltOpMultiplyAlpha;
    case kLayerModeAdd: return kBltOpAddAlpha;
    case kLayerModeInverse: return kBltOpExclusion;
    default: return kBltOpPaint;
  }
}

// Differs from GetBlendOp only in the default case, where a normal layer takes source-over in
// place of paint.
std::int8_t CMangaLayer::GetCompositeOp() const {
  switch (prop.mode) {
    case kLayerModeMultiply: return kBltOpMultiplyAlpha;
    case kLayerModeAdd: return kBltOpAddAlpha;
    case kLayerModeInverse: return kBltOpExclusion;
    default: return kBltOpSourceOver;
  }
}

bool CMangaLayer::CanEdit() const {
  if (prop.locked) return false;
  if (IsRaster()) return true;
  if (kind != kLayerKindVector) return false;
  for (int i = 0; i < GetObjectCount(); ++i) {
    const CMangaVectorBase* object = GetObjectAt(i);
    if (IsObjectSelected(i) && object->IsVisible() && object->GetKind() != kVectorKindComicTemplate) return true;
  }
  return false;
}

// Negative offsets work too: -256 leaves remainder 0, while -130 leaves -2 and is not aligned.
bool CMangaLayer::IsTileAligned() const { return prop.ofsx % 128 == 0 && prop.ofsy % 128 == 0; }

// With Shift held and a stored offset of (3, -7), this gives 0 and GetMoveDY gives -7. The
// comparison is strict in both, so neither is dropped when they are equal.
double CMangaLayer::GetMoveDX() const {
  if (ShiftHeld() && std::fabs(prop.moveDY) > std::fabs(prop.moveDX)) return 0.0;
  return prop.moveDX;
}

double CMangaLayer::GetMoveDY() const {
  if (ShiftHeld() && std::fabs(prop.moveDX) > std::fabs(prop.moveDY)) return 0.0;
  return prop.moveDY;
}

void CMangaLayer::SetMoveOffset(double dx, double dy) {
  prop.moveDX = dx;
  prop.moveDY = dy;
}

// Adds to the raw components whether or not Shift is held, so the suppressed axis comes back in
// full once the key is released.
void CMangaLayer::AddMoveOffset(double dx, double dy) {
  prop.moveDX += dx;
  prop.moveDY += dy;
}

void CMangaLayer::MarkChanged() {
  changed_ = true;
  changeTime_ = platform::TickMs();
}

void CMangaLayer::UpdateHistogram() {
  changed_ = false;
  histograms = CountHistograms();
}

// The counts start at zero and stay there for 1-bit and vector layers. Tiles that are not
// allocated are skipped, so the sum can be lower than the number of pixels in the layer.
std::array<TLayerHistogram, 4> CMangaLayer::CountHistograms() const {
  std::array<TLayerHistogram, 4> counted{};
  if (kind == kLayerKind32) {
    for (int ty = 0; ty < pixels32.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < pixels32.GetTilesAcross(); ++tx) {
        const CImage32* tile = pixels32.GetTile(tx, ty);
        if (tile == nullptr) continue;
        CountHistogramsRGBAndChannels(counted[0], counted[1], counted[2], counted[3], *tile);
      }
    }
  } else if (kind == kLayerKind8) {
    for (int ty = 0; ty < pixels8.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < pixels8.GetTilesAcross(); ++tx) {
        const CImage8* tile = pixels8.GetTile(tx, ty);
        if (tile != nullptr) CountHistogram8(counted[0], *tile);
      }
    }
  }
  return counted;
}

void CMangaLayer::SetHistograms(const std::array<TLayerHistogram, 4>& counted) {
  changed_ = false;
  histograms = counted;
}

// All three images count whatever the kind, which takes in the halftone dots of an 8-bit layer.
// Thumbnails and the vector cache are not included.
std::uint64_t CMangaLayer::GetMemorySize() const {
  std::uint64_t bytes = TileBytes(pixels1) + TileBytes(pixels8) + TileBytes(pixels32);
  bytes += MipmapBytes(mipmap1) + MipmapBytes(mipmap8) + MipmapBytes(mipmap32);
  // Widened before multiplying, at four bytes a pixel: a 40000 by 40000 cache is 6,400,000,000
  // bytes, more than 32 bits hold.
  bytes += static_cast<std::uint64_t>(viewCache.GetWidth()) * 4u * static_cast<std::uint64_t>(viewCache.GetHeight());
  if (kind == kLayerKindVector) {
    for (int i = 0; i < GetObjectCount(); ++i) {
      const TMangaVectorImages images = GetObjectAt(i)->GetImages();
      if (images.image1 != nullptr) bytes += TileBytes(*images.image1);
      if (images.image8 != nullptr) bytes += TileBytes(*images.image8);
      if (images.image32 != nullptr) bytes += TileBytes(*images.image32);
      if (images.mipmap1 != nullptr) bytes += MipmapBytes(*images.mipmap1);
      if (images.mipmap8 != nullptr) bytes += MipmapBytes(*images.mipmap8);
      if (images.mipmap32 != nullptr) bytes += MipmapBytes(*images.mipmap32);
    }
  }
  return bytes;
}

void CMangaLayer::ResizeThumbnail() {
  int edge = kDefaultThumbEdge;
  // A layer without an owner, or whose owner has no system, falls back to the default edge.
  if (owner != nullptr && owner->GetSystem() != nullptr) edge = owner->GetSystem()->GetLayerThumbSize();
  NRECT fit;
  FitAspectRect(edge, edge, GetWidth(), GetHeight(), fit);
  thumbnail32.Resize(fit.width, fit.height);
  thumbnail8.Resize(fit.width, fit.height);
}

void CMangaLayer::ClearThumbnail() {
  thumbnail32.Fill(0);
  thumbnail8.Fill(0);
}

// The raised line count is what gets stored, so later reapplies and copies see it too. Type 0
// frees only the screen; the 1-bit image and its mipmap keep their size and contents.
void CMangaLayer::SetHalftone(std::uint8_t type, int lines, bool resizeImage) {
  if (kind != kLayerKind8) return;
  if (lines < kMinHalftoneLine) lines = kMinHalftoneLine;
  prop.halftoneType = type;
  prop.halftoneLine = lines;
  if (type == 0) {
    halftone.Free();
  } else if (type == 1) {
    halftone.Setup(type, static_cast<double>(lines), owner != nullptr ? owner->GetDpi() : kDefaultDpi);
    if (resizeImage) {
      // When the resize fails the dot image is cleared, and the mipmap levels are sized after it
      // in either case.
      if (!pixels1.Resize(pixels8.GetWidth(), pixels8.GetHeight())) pixels1.Clear();
      mipmap1.ResizeLevels();
    }
  }
}

void CMangaLayer::ReapplyHalftone() { SetHalftone(prop.halftoneType, prop.halftoneLine, true); }

CMangaVectorBase* CMangaLayer::AppendObject(std::unique_ptr<CMangaVectorBase> object, int& index) {
  if (object == nullptr || objects.objects.GetCount() >= kMaxLayerObjects) return nullptr;
  int flagIndex = 0;
  // The flag goes in before the object, so a refused object has to take its flag out again;
  // otherwise the flags of later objects would be shifted against the list.
  if (objects.flags.GetCount() < kMaxLayerObjects && objects.flags.Add(flagIndex) == nullptr) return nullptr;
  CMangaVectorBase* added = objects.objects.Add(std::move(object), index);
  if (added == nullptr) {
    objects.flags.Remove(flagIndex);
    return nullptr;
  }
  objects.ClearSelection();
  objects.SyncSelection();
  return added;
}

void CMangaLayer::SetObjectSelected(int index, bool selected) {
  objects.flags.SetAt(index, selected);
  objects.SyncSelection();
}

// An index outside the list yields no flag and reads as not selected.
bool CMangaLayer::IsObjectSelected(int index) const {
  const bool* flag = objects.flags.GetAt(index);
  return flag != nullptr && *flag;
}

// Both arrays are emptied together because an object and its flag are matched by index alone.
void CMangaLayer::ClearObjects() {
  objects.objects.Clear();
  objects.flags.Clear();
}

void GetFirstTileCentre(const CMangaLayer& layer, int& x, int& y) {
  // Zeroed first, so a kind without a branch below returns (0, 0).
  x = y = 0;
  if (layer.kind == kLayerKind32) {
    FirstTileCentre(layer.pixels32, x, y);
  } else if (layer.kind == kLayerKind8) {
    FirstTileCentre(layer.pixels8, x, y);
  } else if (layer.kind == kLayerKind1) {
    FirstTileCentre(layer.pixels1, x, y);
  }
}

}  // namespace tesk
