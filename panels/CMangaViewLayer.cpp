// The layer list panel: row geometry, hit tests, the press and release
// rules, and the painting of the rows.
#include "panels/CMangaViewLayer.h"

#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/StringConvert.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/EngineSeams.h"
#include "image/CTextRender.h"
#include "image/Clipping.h"
#include "panels/DrawAntialiasedDisc.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TScrollBar.h"

#include <algorithm>
#include <cstdlib>

namespace tesk {
namespace {

// Tracks the pointer over the layer list, turns presses and releases into changes of the engine's
// layers, and paints the rows. MouseMove stores the position that RowAt and DropTarget read, so it
// has to run before a press or release at the same place; a plain press arms a drag in dragSource_
// and MouseUp ends it. Paint calls ComposeList, which builds a key for each row in view and has
// ComposeRow redraw the row when that key differs from the kept one. Whatever a row shows must
// therefore be part of its key, or the row goes stale.
constexpr std::uint16_t kVkShift = 16;
constexpr std::uint16_t kVkControl = 17;
constexpr std::uint16_t kVkAlt = 18;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00E000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBaseGreen = 0xFF00FF00u;
constexpr std::uint32_t kCheckerGrey = 0xFFE0E0E0u;
constexpr std::uint32_t kGreyText = 0xFFA0A0A0u;
constexpr std::uint32_t kSwatchFrame = 0xFF808080u;
// Centre of the visibility disc: the middle of the column above the link cell, shifted down.
constexpr double kDiscX = 10.0;
// Integer arithmetic: 38 / 2 + 4 = 23.
constexpr double kDiscY = (50 - 12) / 2 + 4;
constexpr int kDefaultThumbSize = 50;

// Update flags of the main window's refresh.
constexpr int kFlagNavigator = 0x20;
constexpr int kFlagLayerSelected = 0x81;
// The values are overlapping bit sets, to be combined with | and not added: 0xA1 is
// kFlagLayerSelected 0x81 with kFlagNavigator 0x20, and kFlagReordered 0x120 is kFlagCanvas with
// kFlagNavigator.
constexpr int kFlagLink = 0xA1;
constexpr int kFlagCanvas = 0x100;
constexpr int kFlagReordered = 0x120;

bool Key(std::uint16_t vk) { return IsKeyDown(vk); }

void Outline(CImage32& image, int x, int y, int w, int h, std::uint32_t color, std::uint8_t opacity) {
  CImage32::DrawRect(image, x, y, w, h, TPaintColor{color, opacity});
}

// FNV-1a over the bytes of a thumbnail: a changed thumbnail gives a new row.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t h = 14695981039346656037ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Bytes of one allocated 128 x 128 tile of each raster kind.
std::uint64_t TileBytes(std::int8_t kind) {
  switch (kind) {
    // A tile has 128 * 128 = 16384 pixels, which at 4 bytes, 1 byte and 1 bit each gives the three
    // sizes.
    case kLayerKind32: return 65536;
    case kLayerKind8: return 16384;
    case kLayerKind1: return 2048;
    default: return 0;
  }
}

int TileCount(const CMangaLayer& layer) {
  switch (layer.kind) {
    case kLayerKind32: return layer.pixels32.CountTiles();
    case kLayerKind8: return layer.pixels8.CountTiles();
    case kLayerKind1: return layer.pixels1.CountTiles();
    default: return 0;
  }
}

}  // namespace

CMangaViewLayer::CMangaViewLayer() : listImage_(std::make_unique<CImageView>()) {}

CMangaViewLayer::~CMangaViewLayer() = default;

void CMangaViewLayer::SetScrollBar(TScrollBar* scrollBar, int listTop) {
  scrollBar_ = scrollBar;
  listTop_ = listTop;
}

// The panel keeps the pointer and not a copy, so the image must outlive its use here. The new
// iconGeneration_ changes the rows' keys and so forces them to be recomposed; altering an image in
// place without calling the setter again leaves kept rows as they were. A slot out of range is
// ignored.
void CMangaViewLayer::SetKindIcon(const CImage32* image, int slot) {
  if (slot < 0 || slot >= static_cast<int>(kindIcons_.size())) return;
  kindIcons_[static_cast<std::size_t>(slot)] = image;
  ++iconGeneration_;
}

void CMangaViewLayer::SetLinkIcon(const CImage32* image, int slot) {
  if (slot < 0 || slot >= static_cast<int>(linkIcons_.size())) return;
  linkIcons_[static_cast<std::size_t>(slot)] = image;
  ++iconGeneration_;
}

void CMangaViewLayer::SetDraftIcon(const CImage32* image) {
  draftIcon_ = image;
  ++iconGeneration_;
}

void CMangaViewLayer::SetLockIcon(const CImage32* image) {
  lockIcon_ = image;
  ++iconGeneration_;
}

CMangaEngine* CMangaViewLayer::Engine(CMangaViewBase* view) const { return view ? view->GetEngine() : nullptr; }

int CMangaViewLayer::Count(CMangaViewBase* view) const {
  const CMangaEngine* engine = Engine(view);
  return engine ? engine->GetLayerCount() : 0;
}

// Such rows are drawn shifted right by this amount together with their visibility column, so hit
// tests on the column have to take it off the pointer's x.
int CMangaViewLayer::IndentOf(const CMangaLayer& layer) {
  return layer.prop.clipping || layer.prop.masking ? kIndent : 0;
}

int CMangaViewLayer::ScrollPosition() const { return scrollBar_ ? scrollBar_->GetPosition() : 0; }

// These four tests each check Shift, Control and Alt, so at most one of them holds at a time:
// Shift with Alt is not also a Shift press, and with Control down none holds.
bool CMangaViewLayer::IsShiftOnly() { return Key(kVkShift) && !Key(kVkAlt) && !Key(kVkControl); }
bool CMangaViewLayer::IsShiftAlt() { return Key(kVkShift) && Key(kVkAlt) && !Key(kVkControl); }
bool CMangaViewLayer::IsAltOnly() { return Key(kVkAlt) && !Key(kVkShift) && !Key(kVkControl); }
bool CMangaViewLayer::IsNoModifier() { return !Key(kVkShift) && !Key(kVkControl) && !Key(kVkAlt); }

void CMangaViewLayer::Resize(platform::TWindowHandle, CMangaViewBase* view, int width, int height) {
  // The scroll range depends on the list image's height, so the image comes first and the clamp
  // last. Nothing is painted here.
  listImage_->Resize(width, height);
  if (scrollBar_ == nullptr) return;
  UpdateListScrollBar(*scrollBar_, Count(view), kRowHeight, listImage_->GetHeight());
  ClampScrollBarPosition(*scrollBar_);
}

int CMangaViewLayer::RowAt(CMangaViewBase* view, int* yInRow) const {
  // A pointer above the list is no row: the division below truncates toward
  // zero and would count the row's height above the list as the top row.
  if (pointerY_ < 0 || pointerY_ >= listImage_->GetHeight()) return -1;
  const int p = ScrollPosition() + pointerY_;
  if (p < 0) return -1;
  // Written before the row is checked against the count, so it is also set when the pointer is in
  // the empty space below the last row and the result is -1. The earlier exits leave the caller's
  // value alone.
  if (yInRow) *yInRow = p % kRowHeight;
  const int r = p / kRowHeight;
  const int n = Count(view);
  return r < n ? n - r - 1 : -1;
}

int CMangaViewLayer::IsRightOfVisibilityColumn(CMangaViewBase* view) const {
  const int layer = RowAt(view);
  if (layer == -1) return -1;
  // A row other than -1 means Count found at least one layer, so the engine is not null here.
  return pointerX_ >= kColumnWidth + IndentOf(*Engine(view)->GetLayer(layer)) ? 1 : 0;
}

// Returns the layer whose place a drag would take, or -1 while the pointer is on the source row,
// too near the press or outside the list. It does not check that a drag is armed: with dragSource_
// at -1 it can still return a layer, so callers test dragSource_ themselves.
int CMangaViewLayer::DropTarget(CMangaViewBase* view) const {
  if (RowAt(view) == dragSource_) return -1;
  if (std::abs(pointerY_ - pressY_) < kDragThreshold) return -1;
  if (pointerY_ < 0 || pointerY_ >= listImage_->GetHeight()) return -1;
  // The threshold shifts the hit back against the motion. Going down, a row becomes the target
  // once the pointer is kDragThreshold below its top edge; going up, once it is more than that
  // above its bottom edge. This keeps the target from changing right at the boundary.
  int p = ScrollPosition() + pointerY_;
  // The target follows the row boundary nearest to the pointer in the direction of the motion.
  p += pointerY_ < pressY_ ? kDragThreshold : -kDragThreshold;
  if (p < 0) return -1;
  const int r = p / kRowHeight;
  const int n = Count(view);
  return r < n ? n - r - 1 : -1;
}

int CMangaViewLayer::MouseMove(CMangaViewBase* view, int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  // Kept apart from the row ComposeList looks up for itself: scrolling can put another row under a
  // pointer that has not moved.
  hovered_ = RowAt(view);
  if (doubleClicked_) {
    // The double click's first press armed a drag; no reorder follows a double click.
    doubleClicked_ = false;
    buttonDown_ = false;
    dragSource_ = -1;
  }
  return 0;
}

int CMangaViewLayer::DoubleClick(CMangaViewBase* view) {
  // The flag stays unset on this exit, so a double click at the left edge or with Alt does not
  // cancel a drag at the next move.
  if (pointerX_ < 30 || Key(kVkAlt)) return -1;
  doubleClicked_ = true;
  return LayerAtPointer(view);
}

void CMangaViewLayer::ToggleVisibility(CMangaViewBase* view, CMangaEngine& engine, int layer) {
  CMangaLayer& pressed = *engine.GetLayer(layer);
  // Without Shift the pressed layer alone flips. With Shift it keeps its state and the others are
  // flipped, not hidden, so a second Shift press brings back the earlier states.
  if (!Key(kVkShift)) {
    pressed.prop.visible = !pressed.prop.visible;
    engine.SetModified();
    // A raster layer leaves its redraw to the flags MouseDown returns; a vector layer also
    // invalidates the view here, under a wait cursor.
    if (pressed.kind == kLayerKindVector) {
      CWaitCursor wait;
      view->Invalidate(1, 0, -1);
    }
    return;
  }
  for (int i = 0; i < engine.GetLayerCount(); ++i) {
    if (i == layer) continue;
    CMangaLayer& other = *engine.GetLayer(i);
    other.prop.visible = !other.prop.visible;
  }
  // Visibility is saved with the document, so flipping the others is a change like any other.
  engine.SetModified();
  CWaitCursor wait;
  view->Invalidate(1, 0, -1);
}

int CMangaViewLayer::MouseDown(platform::TWindowHandle window, CMangaViewBase* view, int x, int y, int button,
                               TLayerPanelHit& hit) {
  pressX_ = x;
  pressY_ = y;
  buttonDown_ = true;
  hit = TLayerPanelHit{};
  int flags = 0;
  // Control presses are ignored, but only after the press position is stored and hit is reset, so
  // the caller never sees the hit of an earlier press.
  if (Key(kVkControl)) return 0;

  int yInRow = 0;
  const int layer = RowAt(view, &yInRow);
  CMangaEngine* engine = Engine(view);
  if (layer != -1 && button == 0 && engine != nullptr) {
    const CMangaLayer& pressed = *engine->GetLayer(layer);
    const bool clipping = pressed.prop.clipping, masking = pressed.prop.masking;
    // Clipping, masking and linking are not changed here. hit carries the layer and a code for the
    // caller to act on: 0 for clipping, 1 for masking, 2 for linking. A layer that already clips
    // is accepted without asking CanSetClipping, and a masking layer is refused, as clipping and
    // masking exclude each other in these two tests.
    if (IsAltOnly() && (clipping || engine->CanSetClipping(layer)) && !masking) {
      hit = TLayerPanelHit{layer, 0};
      flags |= kFlagNavigator;
    }
    if (IsShiftAlt() && (masking || engine->CanSetMask(layer)) && !clipping) {
      hit = TLayerPanelHit{layer, 1};
      flags |= kFlagNavigator;
    }
    // The column is measured from the row's own indent. Its lower part is the link cell and its
    // upper part switches visibility; neither selects the layer nor arms a drag.
    const int xr = pressX_ - IndentOf(pressed);
    if (xr >= 0 && xr < kColumnWidth && !Key(kVkAlt)) {
      if (yInRow >= kLinkCellTop) {
        hit = TLayerPanelHit{layer, 2};
        // Leaves before the Paint and the kFlagCanvas bit below, so a press in the link cell does
        // not redraw the list here.
        return flags | kFlagLink;
      }
      ToggleVisibility(view, *engine, layer);
      flags |= kFlagNavigator;
    } else if (IsShiftOnly()) {
      hit = TLayerPanelHit{layer, 2};
      flags |= kFlagLink;
    } else if (IsNoModifier()) {
      if (layer != engine->GetCurrentLayerIndex()) {
        CWaitCursor wait;
        engine->SetActiveLayer(layer);
        flags |= kFlagLayerSelected;
      }
      // Armed by a press without modifiers, also on the layer that is already current, so that it
      // can be dragged without being selected first.
      dragSource_ = layer;
    }
    flags |= kFlagCanvas;
  }
  Paint(window, view);
  return flags;
}

int CMangaViewLayer::MouseUp(platform::TWindowHandle window, CMangaViewBase* view, CMangaUndo& undo) {
  int flags = 0;
  const int target = DropTarget(view);
  CMangaEngine* engine = Engine(view);
  const int source = dragSource_;
  // DropTarget can return the source itself, when the pointer is on the next row but less than the
  // threshold past the boundary, so source and target are compared again.
  if (target != -1 && source != -1 && source != target && engine != nullptr && engine->GetLayer(source) != nullptr &&
      engine->GetLayer(target) != nullptr) {
    {
      CWaitCursor wait;
      // Recorded before the lists change, with the same target and source the moves use.
      undo.PushLayerReorder(target, source, "Layer (Insert)");
      // flags and objects are parallel lists: moving just one of them would leave entries paired
      // with the wrong layers. Afterwards the moved layer sits at index target, which is why that
      // one is made active.
      engine->layers.flags.Move(target, source);
      engine->layers.objects.Move(target, source);
      engine->SetActiveLayer(target);
      engine->InvalidateAll();
      // The order is saved with the document: the move is a change to save.
      engine->SetModified();
    }
    flags = kFlagReordered;
    // Cleared before Paint so that the rows are drawn at rest, without the shift and the floating
    // picture.
    dragSource_ = -1;
    Paint(window, view);
  }
  dragSource_ = -1;
  buttonDown_ = false;
  return flags;
}

std::string CMangaViewLayer::KindLineText(const CMangaLayer& layer) {
  const bool mask = layer.prop.masking;
  std::string text;
  switch (layer.kind) {
    case kLayerKind32: text = "32bpp"; break;
    case kLayerKind8: text = "8bpp"; break;
    case kLayerKind1: text = "1bpp"; break;
    default: text = "Vector"; break;
  }
  if (mask) text = "Mask(" + text + ")";
  if (layer.kind == kLayerKind8 && layer.prop.halftoneType != 0) {
    text += "(" + IntToString(layer.prop.halftoneLine) + "L)";
  }
  if (!mask) {
    // Indexed by the mode, and not in numeric order: mode 1 shows message 84 and mode 2 message
    // 83. A mode of 4 or more adds no name, only the spaces around it.
    static constexpr std::uint8_t kModeMessages[] = {82, 84, 83, 85};
    const std::uint8_t mode = layer.prop.mode;
    text += " ";
    if (mode < std::size(kModeMessages)) text += GetUiMessage(kModeMessages[mode]);
    text += " ";
  } else {
    text += " ";
  }
  // The division truncates: alpha 128 gives 12800 / 255 = 50%, and 254 still shows 99%, so 100%
  // means exactly 255.
  text += IntToString(layer.prop.alpha * 100 / 255) + "% ";
  return text;
}

std::string CMangaViewLayer::NameLineText(const CMangaLayer& layer) {
  std::string text = layer.GetName();
  if (layer.kind == kLayerKindVector) {
    text += " [" + IntToString(layer.GetObjectCount()) + "obj]";
  } else {
    // Counts allocated tiles, not the canvas area: 3 tiles of a 32-bit layer are 3 * 65536 / 1024
    // = 192KB.
    const std::uint64_t kb = static_cast<std::uint64_t>(TileCount(layer)) * TileBytes(layer.kind) / 1024;
    text += " [" + std::to_string(kb) + "KB]";
  }
  return text;
}

// Gathers what decides a row's look, so that equal keys mean an equal picture. ComposeRow also
// reads the colour, kind and thumbnail straight from the layer, which is why they are in the key
// too, the thumbnail as a hash. Something new drawn in a row needs a field here.
CMangaViewLayer::TRowKey CMangaViewLayer::MakeKey(const CMangaEngine& engine, int index, int hoverMode, int hovered,
                                                  int hoverY, int group, bool dropShown) const {
  const CMangaLayer& layer = *engine.GetLayer(index);
  const CMangaSystemBase* system = engine.GetSystem();
  TRowKey key;
  key.layer = index;
  key.width = listImage_->GetWidth();
  key.thumbSize = system ? system->GetLayerThumbSize() : kDefaultThumbSize;
  key.indent = IndentOf(layer);
  key.current = index == engine.GetCurrentLayerIndex();
  key.linked = layer.group != -1;
  key.hoverTint = index == hovered_ && dragSource_ == -1 && hoverMode == 0;
  key.clippingBase = engine.IsClippingBase(index);
  key.visible = layer.prop.visible;
  // Slot 0 marks the layers in the current layer's group. A group of -1 means unlinked, so two
  // unlinked layers must not count as a match.
  key.linkSlot = group != -1 && layer.group == group ? 0 : 1;
  // 1 tints the visibility cell and 2 the link cell. With Shift (mode 2) the tint falls on the
  // other rows, the ones ToggleVisibility would flip. The link cell is tinted without Shift, and
  // not on the current layer.
  if (hovered != -1 && hoverY < kLinkCellTop) {
    if ((hoverMode == 1 && index == hovered) || (hoverMode == 2 && index != hovered)) key.cellHighlight = 1;
  } else if (hovered != -1 && hoverMode == 1 && index == hovered && hovered != engine.GetCurrentLayerIndex()) {
    key.cellHighlight = 2;
  }
  if (layer.prop.masking) {
    key.kindSlot = layer.prop.maskingType == 0 ? 4 : 5;
  } else {
    switch (layer.kind) {
      case kLayerKind32: key.kindSlot = 0; break;
      case kLayerKind8: key.kindSlot = 1; break;
      case kLayerKind1: key.kindSlot = 2; break;
      default: key.kindSlot = 3; break;
    }
  }
  key.greyText = layer.prop.clipping || layer.prop.masking;
  key.kindText = KindLineText(layer);
  key.nameText = NameLineText(layer);
  key.kind = layer.kind;
  key.color = layer.prop.color;
  key.thumbWidth = layer.thumbnail32.GetWidth();
  key.thumbHeight = layer.thumbnail32.GetHeight();
  if (layer.kind == kLayerKind1 || layer.kind == kLayerKind8) {
    const auto pixels = layer.thumbnail8.Pixels();
    key.thumbHash = HashBytes(pixels.data(), pixels.size());
  } else {
    const auto pixels = layer.thumbnail32.Pixels();
    key.thumbHash = HashBytes(pixels.data(), pixels.size_bytes());
  }
  key.draft = layer.prop.draft;
  key.locked = layer.prop.locked;
  // Differs when a drop position appears or goes away, so the source row is recomposed then and
  // its floating picture is made or dropped.
  key.keepsFloat = dropShown && index == dragSource_;
  key.icons = iconGeneration_;
  return key;
}

void CMangaViewLayer::ComposeRow(const CMangaEngine& engine, const TRowKey& key, TKeptRow& kept) {
  ++composedRows_;
  const CMangaLayer& layer = *engine.GetLayer(key.layer);
  const int w = key.width;
  const int s = key.thumbSize;
  CImage32& row = kept.image;
  row.Resize(w, kRowHeight);
  row.Fill(kWhite);
  if (key.current) row.FillRectBlend(20, 0, w, kRowHeight, key.linked ? kGreen : kBlue, 48);
  if (key.hoverTint) row.FillRectBlend(20, 0, w, kRowHeight, kRed, 12);
  if (key.clippingBase) row.FillRectBlend(20, 44, w, 6, kBaseGreen, 64);
  if (key.visible) {
    DrawVisibleMark(row, kDiscX, kDiscY);
  }
  if (const CImage32* link = linkIcons_[static_cast<std::size_t>(key.linkSlot)]) row.BltCopy(0, kLinkCellTop, *link);
  Outline(row, 0, 0, kColumnWidth, kRowHeight, kBlack, 128);
  if (key.cellHighlight == 1) row.FillRectBlend(0, 0, kColumnWidth, kLinkCellTop, kRed, 12);
  if (key.cellHighlight == 2) row.FillRectBlend(0, kLinkCellTop, kColumnWidth, kRowHeight - kLinkCellTop, kRed, 24);

  const int tw = key.thumbWidth, th = key.thumbHeight;
  // Centres the thumbnail in a square of side s that starts at x = 22: with s = 50, a 40 x 30
  // thumbnail goes to (25 - 20 + 22, 25 - 15) = (27, 10).
  const int tx = s / 2 - tw / 2 + 22, ty = s / 2 - th / 2;
  row.FillCheckerRect(tx, ty, tw, th, kWhite, kCheckerGrey, 16, 0, 0);
  TBltInfo32 paint;
  paint.op = kBltOpPaint;
  if (layer.kind == kLayerKind1 || layer.kind == kLayerKind8) {
    // The 8-bit thumbnail holds no colour of its own, so it is painted in the layer's.
    paint.paintColor = layer.prop.color;
    CImage32::BltFrom8(paint, row, tx, ty, layer.thumbnail8);
  } else {
    row.BltImage(paint, tx, ty, layer.thumbnail32);
  }
  Outline(row, tx, ty, tw, th, kBlack, 128);

  if (const CImage32* icon = kindIcons_[static_cast<std::size_t>(key.kindSlot)]) row.BltCopy(78, 5, *icon);
  const std::uint32_t ink = key.greyText ? kGreyText : kBlack;
  CTextRender text;
  text.SetHeight(12);
  text.SetBold(false);
  text.SetColor(ink, kWhite);
  text.DrawText(row, key.kindText.c_str(), 94, 5, nullptr, true);
  text.SetHeight(14);
  text.SetBold(key.current);
  text.DrawText(row, key.nameText.c_str(), s + 28, 24, nullptr, true);
  // ComposeList places the row at x = indent, so its last indent pixels fall off the list's right
  // edge. The outline, and the marks placed from right below, stop short of them.
  Outline(row, 0, 0, w - key.indent, kRowHeight, kBlack, 255);

  // Copied before the swatch and the draft and lock icons are drawn, so the floating picture goes
  // without them. A row that is not being dragged gives its copy up for a single pixel.
  if (key.keepsFloat) {
    kept.floating.Copy(row);
  } else {
    kept.floating.Resize(1, 1);
  }

  const int right = w - key.indent;
  if ((layer.kind == kLayerKind1 || layer.kind == kLayerKind8) && layer.prop.color != kBlack) {
    row.FillRect(right - 15, 35, 12, 12, kSwatchFrame);
    // The OR makes the swatch opaque whatever alpha the layer's colour holds.
    row.FillRect(right - 14, 36, 10, 10, layer.prop.color | 0xFF000000u);
  }
  if (key.draft && draftIcon_) row.BltCopy(right - 15, 4, *draftIcon_);
  if (key.locked && lockIcon_) {
    TBltInfo32 keyed;
    keyed.op = kBltOpKeyedLerp;
    keyed.keyColor = kBlue;
    row.BltImage(keyed, 17, 16, *lockIcon_);
  }
}

void CMangaViewLayer::ComposeList(CMangaViewBase* view) {
  CImageView& list = *listImage_;
  list.Fill(kBackground);
  const CMangaEngine* engine = Engine(view);
  const int n = engine ? engine->GetLayerCount() : 0;
  if (n == 0) {
    rows_.clear();
    return;
  }
  const int scroll = ScrollPosition();
  const int current = engine->GetCurrentLayerIndex();
  const CMangaLayer* currentLayer = engine->GetLayer(current);
  const int group = currentLayer ? currentLayer->group : -1;
  int hoverY = 0;
  const int hovered = RowAt(view, &hoverY);
  const int drop = DropTarget(view);

  int hoverMode = 0;
  // hovered_ dates from the last pointer move and the layers may have changed since, so it is
  // looked up again before use.
  if (hovered_ != -1 && engine->GetLayer(hovered_) != nullptr) {
    const int indent = IndentOf(*engine->GetLayer(hovered_));
    if (pointerX_ >= indent && pointerX_ < indent + kColumnWidth) hoverMode = Key(kVkShift) ? 2 : 1;
  }
  // Drop feedback belongs to a drag: without an armed source the rows stay in place.
  const bool dropShown = dragSource_ != -1 && drop != -1 && drop != current;

  // Kept pictures belong to screen rows, counted from the top, and not to layers. When layers are
  // added or moved, the layer index and the contents in the key show that a row has to be redrawn.
  rows_.resize(static_cast<std::size_t>(n));
  const CImage32* floating = nullptr;
  for (int r = 0; r < n; ++r) {
    const int index = n - r - 1;
    const CMangaLayer& layer = *engine->GetLayer(index);
    const int indent = IndentOf(layer);
    const int y = kRowHeight * r - scroll;
    // A row out of view keeps its old picture and key. It is compared again once it scrolls back
    // in, so changes made meanwhile are not missed.
    if (!RectIntersectsImage(list.GetSize(), indent, y, list.GetWidth(), kRowHeight)) continue;

    TKeptRow& kept = rows_[static_cast<std::size_t>(r)];
    TRowKey key = MakeKey(*engine, index, hoverMode, hovered, hoverY, group, dropShown);
    if (!kept.valid || !(kept.key == key)) {
      ComposeRow(*engine, key, kept);
      // Moved only after ComposeRow has read it, since the move takes the key's strings away.
      kept.key = std::move(key);
      kept.valid = true;
    }

    int shift = 0;
    if (dropShown) {
      const int source = dragSource_;
      // Rows from the source to the drop position make room: dragging layer 4 down to 2 moves
      // layers 2 to 4 up 10 pixels, dragging 2 up to 4 moves them down.
      if (source < drop && source <= index && index <= drop) shift = 10;
      if (drop < source && drop <= index && index <= source) shift = -10;
    }
    if (dropShown && index == dragSource_) {
      TBltInfo32 faded;
      faded.op = kBltOpLerp;
      faded.opacity = 64;
      list.BltImage(faded, indent, y + shift, kept.image);
      // The pointer stays valid because rows_ is not resized inside the loop. It stays null when
      // the source row is out of view, and then no floating picture is drawn.
      floating = &kept.floating;
    } else {
      list.BltCopy(indent, y + shift, kept.image);
    }
  }
  // Drawn last to lie above the rows. The x follows the motion since the press: pressed at 80 and
  // now at 95, the picture starts at 15 + 50 = 65.
  if (floating) list.BltCopy(pointerX_ - pressX_ + 50, pointerY_ - 25, *floating);
}

void CMangaViewLayer::Paint(platform::TWindowHandle window, CMangaViewBase* view) {
  ComposeList(view);
  // The list picture starts listTop_ below the window's origin, while the hit tests count
  // pointerY_ from the top of the list, so MouseMove needs coordinates relative to the list.
  listImage_->DrawToWindowAt(window, 0, listTop_);
}

}  // namespace tesk
