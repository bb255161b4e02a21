// Copy, Copy Combined, Cut and Paste, and the pastes of plain images.
#include "commands/ClipboardCommands.h"

#include "commands/ClipboardImages.h"
#include "commands/CommandSeams.h"
#include "commands/EditCommandSteps.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVectorBase.h"
#include "engine/CompositeBlends.h"
#include "engine/EditSteps.h"
#include "input/CMangaEvent.h"
#include "image/BlitImageToTile.h"
#include "image/CImageTile.h"
#include "platform/CClipboard.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "vector/CMangaVector.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace tesk {
namespace {

namespace msgbox = platform::msgbox;

constexpr std::uint8_t kUnsupportedColorMessage = 2;
constexpr std::uint8_t kTooLargeMessage = 3;  // "画像が大きすぎます"
constexpr std::uint8_t kKeepAlphaMessage = 5;
constexpr std::uint8_t kPastedNameMessage = 71;

const CImageTile8* SelectionMask(const CMangaEngine& engine) {
  const CMangaSelect* selection = engine.GetSelection();
  return selection != nullptr && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
}

void RecordCopy(const CMangaEngine& engine, int x, int y, bool withDpi) {
  if (const auto& record = CommandSeams().recordCopy) record(engine, x, y, withDpi);
}

// The canvas rectangle `rect` of the layer image (at the layer's offset)
// into a working image of rect's size, masked by the selection: 32 bits
// alpha, 8 bits ink reduced by the unselected share; 1 bit kept where the
// selection is 128 or more.
template <class TTiles>
bool MaskedCopy(const TTiles& layerImage, int ofsx, int ofsy, const CImageTile8& mask, const NRECT& rect,
                TTiles& work) {
  if (!work.Resize(rect.width, rect.height)) return false;
  typename TTiles::BltInfo copy;
  copy.op = kBltOpCopy;
  work.Blt(copy, ofsx - rect.x, ofsy - rect.y, layerImage, 0, 0, layerImage.GetWidth(), layerImage.GetHeight());
  if constexpr (TTiles::kIs32) {
    TBltInfo32 keep;
    keep.op = kBltOpEraseAlphaEmpty;
    work.BltFromTile8(keep, 0, 0, mask, rect.x, rect.y, rect.width, rect.height);
  } else if constexpr (TTiles::kIs8) {
    TBltInfo keep;
    keep.op = kBltOpSubtractInverse;
    work.Blt(keep, 0, 0, mask, rect.x, rect.y, rect.width, rect.height);
  } else {
    TBltInfo keep;
    keep.op = kBltOpSubtractInverse;
    BlendTileRows1(keep, work, 0, 0, mask, rect.x, rect.y, rect.width, rect.height);
  }
  return true;
}

// What a copy came to. A failed one found pixels that did not reach the
// clipboard, and says so: the user would otherwise paste an older copy.
enum class TCopyResult { kNothing, kCopied, kFailed };

template <class TTiles>
constexpr int BitsOf() {
  return TTiles::kIs32 ? 32 : TTiles::kIs8 ? 8 : 1;
}

// The image onto the clipboard when it was made whole; a failure is told
// over owner, as an image too large for the clipboard or as a copy that did
// not go through.
template <class TTiles>
TCopyResult PutOnClipboard(const TTiles& work, bool made, platform::TWindowHandle owner) {
  if (made && CopyImageToClipboard(work)) return TCopyResult::kCopied;
  const bool fits = ClipboardDibFits(work.GetWidth(), work.GetHeight(), BitsOf<TTiles>());
  const std::string text =
      fits ? platform::Utf8ToSjis("クリップボードにコピーできませんでした") : GetUiMessage(kTooLargeMessage);
  MessageDialog(owner, text, msgbox::kIconWarning, msgbox::kButtonsOk);
  return TCopyResult::kFailed;
}

// The selected part of the layer on the clipboard.
TCopyResult CopySelectedPart(const CMangaLayer& layer, const CImageTile8& mask, const NRECT& rect,
                             platform::TWindowHandle owner) {
  const int ox = layer.prop.ofsx, oy = layer.prop.ofsy;
  const auto copy = [&](const auto& pixels) {
    std::remove_cvref_t<decltype(pixels)> work;
    // A work image that lost a tile for want of memory would copy blank pixels.
    const bool made = MaskedCopy(pixels, ox, oy, mask, rect, work) && !work.MissedTile();
    if (!made) work.Resize(rect.width, rect.height);  // the size the message tells
    return PutOnClipboard(work, made, owner);
  };
  switch (layer.kind) {
    case kLayerKind32: return copy(layer.pixels32);
    case kLayerKind8: return copy(layer.pixels8);
    case kLayerKind1: return copy(layer.pixels1);
    default: return TCopyResult::kNothing;
  }
}

// Without a selection: the image, from its content's corner when the layer
// reaches left of or above the canvas. originX/Y receive the canvas place of
// the copy's first pixel.
template <class TTiles>
TCopyResult CopyWholeImage(const TTiles& image, int ofsx, int ofsy, int& originX, int& originY,
                           platform::TWindowHandle owner) {
  originX = 0;
  originY = 0;
  if (ofsx >= 0 && ofsy >= 0) return PutOnClipboard(image, true, owner);
  const NRECT content = image.GetContentBounds();
  if (content.IsEmpty()) return TCopyResult::kNothing;
  TTiles work;
  bool made = work.Resize(image.GetWidth() - content.x, image.GetHeight() - content.y);
  typename TTiles::BltInfo info;
  info.op = kBltOpOr;
  if (made) work.Blt(info, -content.x, -content.y, image, 0, 0, image.GetWidth(), image.GetHeight());
  const TCopyResult result = PutOnClipboard(work, made && !work.MissedTile(), owner);
  if (result != TCopyResult::kCopied) return result;
  // Where the content's corner lies on the canvas, so that a paste into this
  // document puts it back (the off-canvas part is clipped there).
  originX = content.x + ofsx;
  originY = content.y + ofsy;
  return result;
}

TCopyResult CopyWholeLayer(const CMangaLayer& layer, int& originX, int& originY, platform::TWindowHandle owner) {
  const int ox = layer.prop.ofsx, oy = layer.prop.ofsy;
  switch (layer.kind) {
    case kLayerKind32: return CopyWholeImage(layer.pixels32, ox, oy, originX, originY, owner);
    case kLayerKind8: return CopyWholeImage(layer.pixels8, ox, oy, originX, originY, owner);
    case kLayerKind1: return CopyWholeImage(layer.pixels1, ox, oy, originX, originY, owner);
    default: return TCopyResult::kNothing;
  }
}

// The selection's canvas area `rect` erased from the layer at `to` (layer coordinates).
void EraseSelected(CMangaLayer& layer, const CImageTile8& mask, const NRECT& rect, const NRECT& to) {
  switch (layer.kind) {
    case kLayerKind32: {
      TBltInfo32 erase;
      erase.op = kBltOpEraseAlpha;
      layer.pixels32.BltFromTile8(erase, to.x, to.y, mask, rect.x, rect.y, rect.width, rect.height);
      FreeEmptyTilesInRect(layer.pixels32, to);
      break;
    }
    case kLayerKind8: {
      TBltInfo erase;
      erase.op = kBltOpSubtract;
      layer.pixels8.Blt(erase, to.x, to.y, mask, rect.x, rect.y, rect.width, rect.height);
      FreeEmptyTilesInRect(layer.pixels8, to);
      break;
    }
    case kLayerKind1: {
      TBltInfo erase;
      erase.op = kBltOpSubtract;
      BlendTileRows1(erase, layer.pixels1, to.x, to.y, mask, rect.x, rect.y, rect.width, rect.height);
      FreeEmptyTilesInRect(layer.pixels1, to);
      break;
    }
    default: break;
  }
}

// The paste position for the document; (0, 0) without the copy record.
void PastePosition(const CMangaEngine& engine, int& x, int& y) {
  x = 0;
  y = 0;
  if (const auto& origin = CommandSeams().pasteOrigin) origin(engine, x, y);
}

struct TPasteImages {
  const CImage32* image32 = nullptr;
  const CImage8* image8 = nullptr;
  const CImage1* image1 = nullptr;
  int Width() const { return image32 ? image32->GetWidth() : image8 ? image8->GetWidth() : image1->GetWidth(); }
  int Height() const {
    return image32 ? image32->GetHeight() : image8 ? image8->GetHeight() : image1->GetHeight();
  }
};

// The object becomes an image object holding a copy of the one image given,
// its corner at (x, y).
void MakeImageObject(CMangaVectorBase& base, const TPasteImages& images, int x, int y) {
  auto* object = dynamic_cast<CMangaVector*>(&base);
  if (object == nullptr) return;
  if (images.image32) object->MakeImage32(*images.image32, kVectorKindImage);
  else if (images.image8) object->MakeImage8(*images.image8, kVectorKindImage);
  else if (images.image1) object->MakeImage1(*images.image1, kVectorKindImage);
  object->SetPosition(x, y);
}

void PasteAsObject(CMangaEvent& event, const TEditTarget& t, const TPasteImages& images, std::string label) {
  CMangaLayer& layer = *t.layer;
  CMangaVectorBase* object = InsertNewVector(t.engine, &layer, layer.GetInsertIndex());
  if (object == nullptr) return;
  // The object may have gone to the end of a shorter list.
  const int inserted = layer.objects.objects.GetCurrentIndex();
  t.undo->PushVectorAdd(t.layerIndex, inserted, std::move(label));
  int x = 0, y = 0;
  PastePosition(*t.engine, x, y);
  MakeImageObject(*object, images, x, y);
  TMangaVectorProp prop = object->GetProp();
  prop.name = GetUiMessage(kPastedNameMessage);
  prop.dpi = t.engine->GetDpi();
  object->SetProp(prop);
  FinishLayerEdit(event, layer, object);
}

// The new layer's image grown to hold the pasted one at (x, y), within the
// largest tiled image.
template <class TTiles>
bool GrowFor(TTiles& tiles, int w, int h, int x, int y) {
  const std::int64_t needW = std::max<std::int64_t>(tiles.GetWidth(), std::int64_t{w} + x);
  const std::int64_t needH = std::max<std::int64_t>(tiles.GetHeight(), std::int64_t{h} + y);
  if (needW == tiles.GetWidth() && needH == tiles.GetHeight()) return true;
  const int newW = static_cast<int>(std::min<std::int64_t>(needW, kMaxTiledSide));
  const int newH = static_cast<int>(std::min<std::int64_t>(needH, kMaxTiledSide));
  // The layer is new and empty: the resize loses nothing.
  return tiles.Resize(newW, newH);
}

void PasteAsLayer(const TEditTarget& t, const TPasteImages& images, std::string label) {
  CMangaEngine& engine = *t.engine;
  int index = 0;
  CMangaLayer* layer = images.image32 ? engine.AddLayer32(index)
                       : images.image8 ? engine.AddLayer8(index)
                                       : engine.AddLayer1(index);
  if (layer == nullptr) return;
  t.undo->PushLayerAdd(index, std::move(label));
  int x = 0, y = 0;
  PastePosition(engine, x, y);
  const TBltInfo copy;
  if (images.image32) {
    if (GrowFor(layer->pixels32, images.Width(), images.Height(), x, y)) {
      BlitImageToTile32(TBltInfo32{}, layer->pixels32, x, y, *images.image32);
    }
  } else if (images.image8) {
    if (GrowFor(layer->pixels8, images.Width(), images.Height(), x, y)) {
      BlitImageToTile8(copy, layer->pixels8, x, y, *images.image8);
    }
  } else if (GrowFor(layer->pixels1, images.Width(), images.Height(), x, y)) {
    BlitImageToTile1(copy, layer->pixels1, x, y, *images.image1);
  }
  UpdateLayerWhole(engine, *layer);
}

int PasteImage(CMangaEvent& event, const TPasteImages& images, std::string label) {
  CWaitCursor wait;
  TEditTarget t;
  if (IsEngineBusy() || !TakeCurrentLayer(event, t)) return 0;
  if (images.Width() < 1 || images.Height() < 1) return 0;
  if (t.layer->kind == kLayerKindVector) PasteAsObject(event, t, images, std::move(label));
  else PasteAsLayer(t, images, std::move(label));
  return 0;
}

}  // namespace

void CopyLayerToClipboard(CMangaEvent& event, platform::TWindowHandle owner) {
  TEditTarget t;
  if (IsEngineBusy() || !TakeCurrentLayer(event, t) || !t.layer->IsRaster()) return;
  CWaitCursor wait;
  int originX = 0, originY = 0;
  TCopyResult copied = TCopyResult::kNothing;
  if (const CImageTile8* mask = SelectionMask(*t.engine)) {
    const NRECT rect = mask->GetContentBounds();
    if (rect.IsEmpty()) return;
    copied = CopySelectedPart(*t.layer, *mask, rect, owner);
    originX = rect.x;
    originY = rect.y;
  } else {
    copied = CopyWholeLayer(*t.layer, originX, originY, owner);
  }
  if (copied == TCopyResult::kCopied) RecordCopy(*t.engine, originX, originY, true);
}

void CopyCombinedToClipboard(CMangaEvent& event, platform::TWindowHandle owner) {
  TEditTarget t;
  if (IsEngineBusy() || !TakeCurrentLayer(event, t)) return;
  const CImageTile8* mask = SelectionMask(*t.engine);
  if (mask == nullptr) return;
  const NRECT rect = mask->GetContentBounds();
  if (rect.IsEmpty()) return;
  CWaitCursor wait;
  CImageTile32 composite;
  TCompositeOption options;
  options.background = 0;
  bool made = composite.Resize(t.engine->GetWidth(), t.engine->GetHeight()) &&
              t.engine->CompositeToImage32(composite, options, rect.y, rect.height, nullptr);
  CImageTile32 work;
  if (!work.Resize(rect.width, rect.height)) made = false;
  if (made) {
    work.Blt(TBltInfo32{}, -rect.x, -rect.y, composite, 0, 0, composite.GetWidth(), composite.GetHeight());
    TBltInfo32 keep;
    keep.op = kBltOpEraseAlphaEmpty;
    work.BltFromTile8(keep, 0, 0, *mask, rect.x, rect.y, rect.width, rect.height);
  }
  if (PutOnClipboard(work, made && !work.MissedTile(), owner) == TCopyResult::kCopied) RecordCopy(*t.engine, rect.x, rect.y, true);
}

std::uint32_t CutLayerToClipboard(CMangaEvent& event, platform::TWindowHandle owner) {
  TEditTarget t;
  if (IsEngineBusy() || !TakeCurrentLayer(event, t)) return 0;
  if (!t.layer->IsRaster() || t.layer->prop.locked) return 0;
  const CImageTile8* mask = SelectionMask(*t.engine);
  if (mask == nullptr) return 0;
  const NRECT rect = mask->GetContentBounds();
  if (rect.IsEmpty()) return 0;
  CWaitCursor wait;
  // The pixels leave the layer only once the clipboard holds them.
  if (CopySelectedPart(*t.layer, *mask, rect, owner) != TCopyResult::kCopied) return 0;
  RecordCopy(*t.engine, rect.x, rect.y, false);
  CMangaLayer& layer = *t.layer;
  const NRECT relative(rect.x - layer.prop.ofsx, rect.y - layer.prop.ofsy, rect.width, rect.height);
  PushLayerPixels(*t.undo, layer, t.layerIndex, relative, "Cut");
  EraseSelected(layer, *mask, rect, relative);
  UpdateAfterLayerEdit(*t.engine, layer, relative.x, relative.y, relative.width, relative.height);
  return kCutFlags;
}

std::uint32_t PasteFromClipboard(CMangaEvent& event, platform::TWindowHandle owner) {
  if (IsEngineBusy()) return 0;
  CImage32 image32;
  CImage8 image8;
  CImage1 image1;
  int depth = 0;
  {
    CWaitCursor wait;
    if (!PasteClipboardAsNew(&image32, &image8, &image1, depth)) depth = 0;
  }
  if (depth == 0) {
    MessageDialog(owner, GetUiMessage(kUnsupportedColorMessage), msgbox::kIconWarning, msgbox::kButtonsOk);
    return 0;
  }
  switch (depth) {
    case 32:
      // Another program's alpha is often meaningless: keeping it is the user's choice.
      if (!platform::ClipboardHasOwnImage() &&
          MessageDialog(owner, GetUiMessage(kKeepAlphaMessage), msgbox::kIconInformation,
                        msgbox::kButtonsYesNo) != msgbox::kAnswerYes) {
        for (std::uint32_t& p : image32.Pixels()) p |= 0xFF000000u;
      }
      PasteImage32(event, image32, "Paste (32bpp)");
      break;
    case 8: PasteImage8(event, image8, "Paste (8bpp)"); break;
    default: PasteImage1(event, image1, "Paste (1bpp)"); break;
  }
  return kPasteFlags;
}

int PasteImage32(CMangaEvent& event, const CImage32& image, std::string label) {
  return PasteImage(event, TPasteImages{&image, nullptr, nullptr}, std::move(label));
}

int PasteImage8(CMangaEvent& event, const CImage8& image, std::string label) {
  return PasteImage(event, TPasteImages{nullptr, &image, nullptr}, std::move(label));
}

int PasteImage1(CMangaEvent& event, const CImage1& image, std::string label) {
  return PasteImage(event, TPasteImages{nullptr, nullptr, &image}, std::move(label));
}

}  // namespace tesk
