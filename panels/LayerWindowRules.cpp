// The layer window's menu rules, cursor table and memory line.
#include "panels/LayerWindowRules.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"

#include <cstdio>

namespace tesk {
namespace {

// Derives the layer window's menu states, list cursor and status texts from the document without
// changing it. Each of the three menu functions starts with every item off and returns that state
// when the window is not editable or this helper finds no current layer. The helper gives null for
// a null document or a negative index, so once it has returned a layer the callers can use the
// document pointer without testing it again.
const CMangaLayer* CurrentLayer(const CMangaEngine* document) {
  if (document == nullptr) return nullptr;
  const int c = document->GetCurrentLayerIndex();
  return c < 0 ? nullptr : document->GetLayer(c);
}

// A selection object whose mask holds no tile counts as no selection.
bool HasSelection(const CMangaEngine& document) {
  const CMangaSelect* selection = document.GetSelection();
  return selection != nullptr && selection->mask.HasAnyTile();
}

}  // namespace

TLayerMenuState LayerMenuState(const CMangaEngine* document, bool editable) {
  TLayerMenuState state;
  const CMangaLayer* layer = editable ? CurrentLayer(document) : nullptr;
  if (layer == nullptr) return state;
  const int n = document->GetLayerCount();
  const int c = document->GetCurrentLayerIndex();
  const bool clips = layer->prop.clipping, masks = layer->prop.masking;
  state.add = n != kMaxLayers;
  // The last remaining layer cannot be removed, locked or not.
  state.remove = n > 1 && !layer->prop.locked;
  state.property = !layer->prop.locked;
  state.raster = layer->kind == kLayerKindVector && n != kMaxLayers;
  // A layer that already clips keeps the item enabled even when CanSetClipping refuses, so that it
  // can be switched off again. Masking disables the item in either case.
  state.clipping = (document->CanSetClipping(c) || clips) && !masks;
  state.clippingChecked = clips;
  // In this order: a layer flagged both ways keeps its mask items.
  state.mask = document->CanSetMask(c) || masks;
  if (clips) state.mask = false;
  if (masks) state.mask = true;
  state.maskChecked = masks && layer->prop.maskingType == 0;
  state.maskInverseChecked = masks && layer->prop.maskingType == 1;
  return state;
}

TLayerEditMenuState LayerEditMenuState(const CMangaEngine* document, bool editable) {
  TLayerEditMenuState state;
  const CMangaLayer* layer = editable ? CurrentLayer(document) : nullptr;
  if (layer == nullptr || layer->prop.locked) return state;
  const bool selection = HasSelection(*document);
  const CMangaSelect* select = document->GetSelection();
  // Testing selection first matters: it proves select is not null before shapeState is read.
  const bool shaped = selection && select->shapeState == kSelectShape;
  const bool vector = layer->kind == kLayerKindVector;
  const bool small = layer->kind == kLayerKind1 || layer->kind == kLayerKind8;
  state.combine = document->CanCombineDown();
  state.zoom = !selection;
  // A selection blocks rotate only when it is in the shape state, whereas rotateSteps below is
  // blocked by any selection.
  state.rotate = !vector && !shaped;
  state.rotateSteps = !selection && !vector;
  state.extendShrink = small && !selection;
  state.homogen = layer->kind == kLayerKind8;
  state.colorTransfer = small;
  return state;
}

TLayerConvertMenuState LayerConvertMenuState(const CMangaEngine* document, bool editable) {
  TLayerConvertMenuState state;
  const CMangaLayer* layer = editable ? CurrentLayer(document) : nullptr;
  if (layer == nullptr || layer->prop.locked) return state;
  switch (layer->kind) {
    case kLayerKind1:
      state.to8 = state.to32 = true;
      break;
    case kLayerKind8:
      state.to1 = state.to32 = true;
      // An 8-bit layer offers the halftone item only while it has a screen, that is a nonzero
      // type.
      state.halftone = layer->prop.halftoneType != 0;
      break;
    case kLayerKind32:
      state.to1 = state.to8 = state.alpha = state.bright = true;
      break;
    // Other kinds, vector layers among them, get no conversion.
    default:
      break;
  }
  return state;
}

// Named presets count from 1 and empty ones from 0: index 2 gives "&3 Ink" or "Undefined2". The
// ampersand makes the digit the menu's access key.
std::string PresetItemCaption(int index, const std::string& name) {
  if (name.empty()) return "Undefined" + std::to_string(index);
  return "&" + std::to_string(index + 1) + " " + name;
}

int LayerListCursor(const CMangaEngine* document, int layer, int x, bool shift, bool ctrl, bool alt) {
  const CMangaLayer* l = document != nullptr && layer >= 0 ? document->GetLayer(layer) : nullptr;
  int c = kListCursorDefault;
  // The leftmost 20 pixels keep the default cursor whatever keys are held.
  if (l == nullptr || x < 20) return c;
  const bool clips = l->prop.clipping, masks = l->prop.masking;
  // Ctrl takes precedence: the three blocks below all require it to be up and differ in shift and
  // alt, so at most one block sets the cursor.
  if (ctrl) c = l->kind == kLayerKindVector ? kListCursorNoEntry : (shift ? 22 : 21);
  if (shift && !ctrl && !alt) {
    if (layer == document->GetCurrentLayerIndex()) {
      c = kListCursorNoEntry;
    } else {
      c = l->group != -1 ? 65 : 64;
    }
  }
  if (alt && shift && !ctrl) {
    c = masks ? 63 : (clips ? kListCursorNoEntry : 62);
    // Layer 0 shows no entry here unless it already masks, in which case 63 stays.
    if (layer == 0 && !masks) c = kListCursorNoEntry;
  }
  if (alt && !shift && !ctrl) {
    c = clips ? 61 : (masks ? kListCursorNoEntry : 60);
    if (!document->CanSetClipping(layer) && !clips) c = kListCursorNoEntry;
  }
  return c;
}

std::string LayerMemoryText(std::uint64_t undoBytes, std::uint64_t totalBytes) {
  constexpr std::uint64_t kMiB = 1048576;
  std::string undo = std::to_string(undoBytes / kMiB) + "MB";
  // Zero and amounts from 10 MiB up keep the whole number, cut off rather than rounded. In
  // between, 1572864 bytes give 150 hundredths and "1.50MB", and a single byte gives "0.00MB".
  // Just under 10 MiB rounds up to "10.00MB".
  if (undoBytes > 0 && undoBytes < 10 * kMiB) {
    // Fixed notation whatever the user's locale: hundredths of a MiB, rounded.
    const std::uint64_t hundredths = (undoBytes * 100 + kMiB / 2) / kMiB;
    char digits[8];
    // The padding keeps the leading zero: 105 hundredths must read "1.05", not "1.5".
    std::snprintf(digits, sizeof digits, "%02u", static_cast<unsigned>(hundredths % 100));
    undo = std::to_string(hundredths / 100) + "." + digits + "MB";
  }
  return "Undo " + undo + " / Total " + std::to_string(totalBytes / kMiB) + "MB";
}

}  // namespace tesk
