// Layer and object mirror and upside-down.
#include "commands/LayerMirror.h"

#include "commands/EditCommandSteps.h"
#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVectorBase.h"
#include "engine/EditSteps.h"
#include "engine/ImageFlip.h"
#include "image/CImageTile.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

#include <string>
#include <vector>

namespace tesk {
namespace {

// Each row (horizontal) or column (vertical) is copied whole into buffer before any of it is
// written back, because source and target are the same pixels: a direct write would destroy the
// half not yet read. The public Mirror... and Flip...Rect functions and the selection path of
// FlipLayer all come through here.
template <class TTiles>
void MirrorRect(TTiles& image, const NRECT& r, bool horizontal, ProgressCallback progress) {
  using Pixel = typename TTiles::Pixel;
  const int lines = horizontal ? r.height : r.width;
  const int length = horizontal ? r.width : r.height;
  // An empty rectangle must leave before the buffer is sized, as a negative length cast to size_t
  // would ask for an enormous vector.
  if (lines <= 0 || length <= 0) return;
  std::vector<Pixel> buffer(static_cast<std::size_t>(length));
  for (int line = 0; line < lines; ++line) {
    for (int i = 0; i < length; ++i) {
      buffer[static_cast<std::size_t>(i)] =
          horizontal ? image.GetPixel(r.x + i, r.y + line) : image.GetPixel(r.x + line, r.y + i);
    }
    for (int i = 0; i < length; ++i) {
      const Pixel value = buffer[static_cast<std::size_t>(i)];
      // With length 5, index 0 goes to 4 and 1 to 3, while the middle pixel 2 is written back onto
      // itself.
      const int to = length - 1 - i;
      if (horizontal) {
        image.SetPixel(r.x + to, r.y + line, value);
      } else {
        image.SetPixel(r.x + line, r.y + to, value);
      }
    }
    ReportProgressCountAlways(progress, line, lines);
  }
}

// The whole image flipped about the canvas's centre line: a layer larger
// than the canvas gets the offset that puts its mirrored pixels under the
// mirrored canvas positions (as the document mirror does), then its grid is
// aligned again.
void FlipWholeLayer(CMangaLayer& layer, const CMangaEngine& engine, bool horizontal) {
  // FlipLayer has already taken vector layers off this path, so the default case works on the
  // 1-bit pixels.
  switch (layer.kind) {
    case kLayerKind32:
      horizontal ? FlipHorizontalTile32(layer.pixels32, nullptr) : FlipVerticalTile32(layer.pixels32, nullptr);
      break;
    case kLayerKind8:
      horizontal ? FlipHorizontalTile8(layer.pixels8, nullptr) : FlipVerticalTile8(layer.pixels8, nullptr);
      break;
    default:
      horizontal ? FlipHorizontalTile1(layer.pixels1, nullptr) : FlipVerticalTile1(layer.pixels1, nullptr);
      break;
  }
  // The gap beyond the layer's far edge becomes its new offset. A 1200 wide layer at -50 on a 1000
  // wide canvas spans -50 to 1150; the new offset is -(-50 + 1200 - 1000) = -150, so it spans -150
  // to 1050, the exact mirror of the old span.
  if (horizontal) {
    layer.prop.ofsx = -(layer.prop.ofsx + layer.GetWidth() - engine.GetWidth());
  } else {
    layer.prop.ofsy = -(layer.prop.ofsy + layer.GetHeight() - engine.GetHeight());
  }
  // Tested after the offset is final, because the new offset may be off the tile grid even where
  // the old one was on it.
  if (!layer.IsTileAligned()) layer.Translate(0, 0);
}

// Lets the callers skip the undo record when a flip would change no object.
bool AnySelectedObject(const CMangaLayer& layer) {
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    if (layer.IsObjectSelected(i)) return true;
  }
  return false;
}

// Changes the objects in place, so the callers push the layer to undo first. The thumbnail is
// redrawn after the flip, or it would still show the old shape.
void FlipSelectedObjects(CMangaLayer& layer, bool horizontal) {
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    if (!layer.IsObjectSelected(i)) continue;
    CMangaVectorBase* object = layer.GetObjectAt(i);
    horizontal ? object->Mirror() : object->UpsideDown();
    object->UpdateThumbnail();
  }
}

// Checks come first, then the undo record, then the change, since the record has to hold the old
// state. The vector test precedes the rectangle test, so a rectangular selection does not limit
// which objects are flipped.
std::uint32_t FlipLayer(CMangaEvent& event, bool horizontal, const char* label) {
  TEditTarget t;
  if (!BeginLayerCommand(event, t)) return 0;
  CMangaLayer& layer = *t.layer;
  const CMangaSelect* selection = t.engine->GetSelection();
  bool useRect = false;
  NRECT rect;
  if (selection != nullptr && selection->mask.HasAnyTile()) {
    // This refusal stands before the layer kind is looked at, so an arbitrary selection stops
    // vector layers too.
    if (selection->shapeState == kSelectShape) return 0;
    rect = selection->mask.GetContentBounds();
    // The mask lies in canvas coordinates and the layer's pixels in its own: a selection starting
    // at x = 300 on a layer with offset -100 starts at layer pixel 400.
    rect.x -= layer.prop.ofsx;
    rect.y -= layer.prop.ofsy;
    // A mask that has tiles but no content gives an empty rectangle, and the command then flips
    // the whole layer.
    useRect = !rect.IsEmpty();
  }
  if (layer.kind == kLayerKindVector) {
    // Recorded here: the layer window has no record of its own to make.
    if (AnySelectedObject(layer)) {
      t.undo->PushLayer(layer, t.layerIndex, label);
      FlipSelectedObjects(layer, horizontal);
    }
  } else if (useRect) {
    // Recording the rectangle alone is enough, because MirrorRect writes nothing outside it and
    // the offset stays as it is.
    PushLayerPixels(*t.undo, layer, t.layerIndex, rect, label);
    switch (layer.kind) {
      case kLayerKind32: MirrorRect(layer.pixels32, rect, horizontal, nullptr); break;
      case kLayerKind8: MirrorRect(layer.pixels8, rect, horizontal, nullptr); break;
      default: MirrorRect(layer.pixels1, rect, horizontal, nullptr); break;
    }
  } else {
    // The whole layer is recorded here, since FlipWholeLayer changes the offset as well as the
    // pixels.
    t.undo->PushLayer(layer, t.layerIndex, label);
    FlipWholeLayer(layer, *t.engine, horizontal);
  }
  UpdateLayerWhole(*t.engine, layer);
  if (event.view != nullptr) event.view->Invalidate(0, 0, -1);
  return kLayerFlipFlags;
}

// BeginLayerCommand must be the first operand: it fills t, and t.layer is read right after it.
// With no object selected nothing is recorded, yet the refresh and the flags still follow.
std::uint32_t FlipObjects(CMangaEvent& event, bool horizontal, const char* label) {
  TEditTarget t;
  if (!BeginLayerCommand(event, t) || t.layer->kind != kLayerKindVector) return 0;
  CMangaLayer& layer = *t.layer;
  if (AnySelectedObject(layer)) {
    t.undo->PushLayer(layer, t.layerIndex, label);
    FlipSelectedObjects(layer, horizontal);
  }
  FinishLayerEdit(event, layer, nullptr);
  return kLayerFlipFlags;
}

}  // namespace

std::uint32_t LayerEditMirror(CMangaEvent& event) { return FlipLayer(event, true, "Layer Edit (Mirror)"); }
std::uint32_t LayerEditUpsideDown(CMangaEvent& event) { return FlipLayer(event, false, "Layer Edit (Upside Down)"); }
std::uint32_t ObjectMirror(CMangaEvent& event) { return FlipObjects(event, true, "Vector Mirror"); }
std::uint32_t ObjectUpsideDown(CMangaEvent& event) { return FlipObjects(event, false, "Vector UpsideDown"); }

void MirrorTile32Rect(CImageTile32& image, const NRECT& rect, ProgressCallback progress) {
  MirrorRect(image, rect, true, progress);
}
void MirrorTile8Rect(CImageTile8& image, const NRECT& rect, ProgressCallback progress) {
  MirrorRect(image, rect, true, progress);
}
void MirrorTile1Rect(CImageTile1& image, const NRECT& rect, ProgressCallback progress) {
  MirrorRect(image, rect, true, progress);
}
void FlipTile32Rect(CImageTile32& image, const NRECT& rect, ProgressCallback progress) {
  MirrorRect(image, rect, false, progress);
}
void FlipTile8Rect(CImageTile8& image, const NRECT& rect, ProgressCallback progress) {
  MirrorRect(image, rect, false, progress);
}
void FlipTile1Rect(CImageTile1& image, const NRECT& rect, ProgressCallback progress) {
  MirrorRect(image, rect, false, progress);
}

}  // namespace tesk
