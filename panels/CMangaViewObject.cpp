// The object list panel: row geometry, hit tests, the press and release
// rules, the selection operations and the painting of the rows.
#include "panels/CMangaViewObject.h"

#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/StringConvert.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVectorBase.h"
#include "engine/EngineSeams.h"
#include "fill/CFiller.h"
#include "image/CDither.h"
#include "image/Histogram.h"
#include "image/CTextRender.h"
#include "image/Clipping.h"
#include "panels/DrawAntialiasedDisc.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TScrollBar.h"
#include "vector/CMangaVector.h"

#include <algorithm>
#include <cstdlib>

namespace tesk {
namespace {

// Windows virtual-key codes, passed to IsKeyDown through Key.
constexpr std::uint16_t kVkShift = 16;
constexpr std::uint16_t kVkControl = 17;

// Colours are packed as alpha, red, green, blue from the high byte down, so kBlue has its low byte
// set and kRed the byte below alpha.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kCheckerGrey = 0xFFE0E0E0u;
constexpr std::uint32_t kSwatchFrame = 0xFF808080u;
// Opacities out of 255 for blending a composed row into the list: 64 leaves about a quarter of the
// row being dragged, 196 about three quarters of an object with a pending cut.
constexpr std::uint8_t kFadedOpacity = 64;
constexpr std::uint8_t kCutOpacity = 196;

bool Key(std::uint16_t vk) { return IsKeyDown(vk); }

void Outline(CImage32& image, int x, int y, int w, int h, std::uint32_t color, std::uint8_t opacity) {
  CImage32::DrawRect(image, x, y, w, h, TPaintColor{color, opacity});
}

// An index for which the flag array returns null counts as not selected, so callers need no test
// of their own.
bool IsSelected(const TObjectList& list, int i) {
  const bool* flag = list.flags.GetAt(i);
  return flag != nullptr && *flag;
}

// " [<width word> R px " as the line kinds start their bracket.
std::string WidthPart(const TMangaVectorProp& prop) {
  return " [" + GetUiMessage(110) + " " + IntToString(prop.width) + " px ";
}

// Closes the bracket that WidthPart or the caller has opened; used alone it leaves an unmatched
// "]".
std::string VerticesPart(int count) { return IntToString(count) + " " + GetUiMessage(111) + "]"; }

}  // namespace

// The ramp is first painted into the image and then read back pixel by pixel as the input of the
// screen, each pixel being read before it is overwritten. A luminance of 200 becomes an ink of 55,
// and IsDot decides between black and white from that. With halftone type 0 the smooth ramp stays.
void DrawHalftonePreview(CImage32& image, int x, int y, int w, int h, const CMangaLayer& layer) {
  CFiller ramp;
  ramp.AddGradation(x, y, kWhite, x + w, y, kBlack, 0, 0, 0);
  ramp.FillRect(image, x, y, w, h);
  if (layer.prop.halftoneType == 0) return;
  // The loops are clipped to the image because they touch single pixels. IsDot gets image
  // coordinates, not coordinates within the rectangle, so the dot pattern depends on where the
  // rectangle lies.
  for (int py = std::max(y, 0); py < std::min(y + h, image.GetHeight()); ++py) {
    for (int px = std::max(x, 0); px < std::min(x + w, image.GetWidth()); ++px) {
      const int ink = 255 - image.GetLuminanceAt(px, py);
      image.SetPixel(px, py, layer.halftone.IsDot(px, py, ink) ? kBlack : kWhite);
    }
  }
}

// The list image exists from construction on, which is why the other methods dereference
// listImage_ without a test, even before the first Resize.
CMangaViewObject::CMangaViewObject() : listImage_(std::make_unique<CImageView>()) {}

// Defined here and not in the header because the header only forward-declares CDither, and
// destroying the unique_ptr to it needs the complete type.
CMangaViewObject::~CMangaViewObject() = default;

void CMangaViewObject::SetKindIcon(const CImage32* image, int slot) {
  if (slot < 0 || slot >= kIconSlots) return;
  icons_[static_cast<std::size_t>(slot)] = image;
}

int CMangaViewObject::ScrollPosition() const { return scrollBar_ ? scrollBar_->GetPosition() : 0; }

int CMangaViewObject::GetHoveredBox(int bpp) const {
  switch (bpp) {
    case 32: return hoveredBox_[0];
    case 8: return hoveredBox_[1];
    case 1: return hoveredBox_[2];
    default: return -1;
  }
}

// The list belongs to the engine and follows its current layer, so it is fetched anew for each
// call and not kept in a member.
TObjectList* CMangaViewObject::Objects(CMangaViewBase* view) {
  CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  return engine ? engine->GetCurrentVectors() : nullptr;
}

// Works from the pointer position MouseMove stored and the present scroll position, so the answer
// can change with scrolling although the pointer rests.
int CMangaViewObject::ObjectAtPointer(const TObjectList* list) const {
  // A pointer above the list is no row: truncation toward zero would count
  // the row's height above the list as the top row.
  if (pointerY_ < 0 || pointerY_ >= listImage_->GetHeight()) return -1;
  const int p = ScrollPosition() + pointerY_;
  if (p < 0) return -1;
  // Rows run against the indices because the last object is on top. With 5 objects, scroll 40 and
  // pointerY_ 45, p is 85, r is 2 and the object is 5 - 2 - 1 = 2. A row past the last object
  // gives -1, and so does a null list, whose n is 0.
  const int r = p / kRowHeight;
  const int n = list ? list->objects.GetCount() : 0;
  return r < n ? n - r - 1 : -1;
}

// A result other than -1 does not prove that a drag is running: pressY_ keeps the last press after
// the release. MouseUp and DrawObjectRows therefore test dragSource_ as well.
int CMangaViewObject::DropTarget(const TObjectList* list) const {
  if (ObjectAtPointer(list) == dragSource_) return -1;
  if (std::abs(pointerY_ - pressY_) < kDragThreshold) return -1;
  if (pointerY_ < 0 || pointerY_ >= listImage_->GetHeight()) return -1;
  // With 5 objects, no scroll and a press at y 100 on object 2, a pointer at 65 gives p = 85,
  // still row 2 and the source itself, which MouseUp does not move. At 55 p is 75, which is row 1,
  // so the target becomes object 3.
  int p = ScrollPosition() + pointerY_;
  // The target passes to the next row at that row's middle in the direction of the motion.
  if (pressY_ > pointerY_) p += kDragThreshold;
  if (pressY_ < pointerY_) p -= kDragThreshold;
  if (p < 0) return -1;
  const int r = p / kRowHeight;
  const int n = list ? list->objects.GetCount() : 0;
  return r < n ? n - r - 1 : -1;
}

// Selecting an object also makes it current in both arrays, which must agree on the current index.
// Deselecting leaves the current index where it was, so the current object can be unselected.
void CMangaViewObject::ToggleObjectSelection(TObjectList& list, int index) {
  if (index < 0 || index >= list.objects.GetCount()) return;
  const bool now = !IsSelected(list, index);
  list.flags.SetAt(index, now);
  if (now) {
    list.objects.SetCurrent(index);
    list.flags.SetCurrent(index);
  }
  list.SyncSelection();
}

// The range runs from the current object to index, both included, in either direction; flags
// outside it are left alone, so a range adds to an existing selection. With select true, current 2
// and index 5, objects 2 to 5 are selected and 5 becomes current, the start of the next range.
// With select false each flag in the range is inverted and the current object stays.
void CMangaViewObject::SelectObjectRange(TObjectList& list, int index, bool select) {
  const int n = list.objects.GetCount();
  if (index < 0 || index >= n) return;
  int current = list.objects.GetCurrentIndex();
  // Without a current object the range has no second end: it is the pressed object alone.
  if (current < 0 || current >= n) current = index;
  for (int i = std::min(current, index); i <= std::max(current, index); ++i) {
    list.flags.SetAt(i, select ? true : !IsSelected(list, i));
  }
  if (select) {
    list.objects.SetCurrent(index);
    list.flags.SetCurrent(index);
  }
  list.SyncSelection();
}

// Each case sets the kind line and icon slot and switches off what does not apply; the name line
// is then built once for all kinds. A polygon frame of width 3 with 4 points reads "<43> [<110> 3
// px 4 <111>]", the numbers in angle brackets being message table entries.
TObjectRowTexts CMangaViewObject::RowTexts(const CMangaVectorBase& object) {
  const TMangaVectorProp& prop = object.GetProp();
  TObjectRowTexts t;
  bool aaSuffix = true;
  t.swatch = true;
  switch (prop.kind) {
    case kVectorKindRectangle:
      t.kindLine = GetUiMessage(prop.round ? 36 : 35);
      t.iconSlot = 1;
      break;
    case kVectorKindEllipse:
      t.kindLine = GetUiMessage(37);
      t.iconSlot = 3;
      break;
    case kVectorKindPolygon:
      t.kindLine = GetUiMessage(38) + " [" + VerticesPart(object.GetPointCount());
      t.iconSlot = 2;
      break;
    case kVectorKindPolygonFrame:
      t.kindLine = GetUiMessage(43) + WidthPart(prop) + VerticesPart(object.GetPointCount());
      t.iconSlot = 6;
      break;
    case kVectorKindRectFrame:
      t.kindLine = GetUiMessage(44) + WidthPart(prop) + "]";
      t.iconSlot = 10;
      break;
    case kVectorKindImage: {
      const auto* vector = dynamic_cast<const CMangaVector*>(&object);
      // The depth is held by CMangaVector, not by the base class; an image object of another type
      // is shown as 32bpp.
      t.kindLine = GetUiMessage(42) + " [" + IntToString(vector ? vector->bpp : 32) + "bpp]";
      t.iconSlot = 4;
      aaSuffix = false;
      t.swatch = false;
      break;
    }
    case kVectorKindComicTemplate:
      t.kindLine = GetUiMessage(45);
      t.iconSlot = 8;
      aaSuffix = false;
      t.swatch = false;
      break;
    case kVectorKindScene3D:
      t.kindLine = GetUiMessage(46);
      t.iconSlot = 9;
      aaSuffix = false;
      t.swatch = false;
      break;
    case kVectorKindText: {
      t.kindLine = GetUiMessage(prop.aa ? 113 : 112);
      t.iconSlot = 0;
      const auto* vector = dynamic_cast<const CMangaVector*>(&object);
      t.edgeSwatch = vector != nullptr && vector->text.edgePixel != 0;
      break;
    }
    case kVectorKindBrushStroke:
      t.kindLine = GetUiMessage(41) + WidthPart(prop) + VerticesPart(object.GetPointCount());
      t.iconSlot = 5;
      break;
    case kVectorKindLine:
      t.kindLine = GetUiMessage(39) + WidthPart(prop) + VerticesPart(object.GetPointCount());
      t.iconSlot = 7;
      break;
    // An unlisted kind keeps an empty kind line and slot -1, which ComposeRow tests before it
    // indexes the icons. Its swatch is still drawn.
    default:
      aaSuffix = false;
      break;
  }
  t.nameLine = prop.name;
  if (aaSuffix && prop.aa) t.nameLine += " (AA)";
  return t;
}

void CMangaViewObject::Resize(platform::TWindowHandle window, CMangaViewBase* view, int width, int height) {
  // The image is sized before the scroll bar is set, since the bar is computed from the image's
  // height.
  listImage_->Resize(width, height);
  if (scrollBar_ != nullptr) {
    const TObjectList* list = Objects(view);
    UpdateListScrollBar(*scrollBar_, list ? list->objects.GetCount() : 0, kRowHeight, listImage_->GetHeight());
    const CMangaEngine* engine = view ? view->GetEngine() : nullptr;
    const CMangaLayer* layer = engine ? engine->GetCurrentLayer() : nullptr;
    // The scroll offset is stored per layer, so each layer's list reopens at its own position. It
    // is applied after the bar has been set for this layer's number of rows.
    if (layer != nullptr) SetScrollBarPosition(*scrollBar_, layer->objectListScroll);
  }
  int mode = 0;
  Paint(window, view, mode);
}

// Stores the pointer that ObjectAtPointer, DropTarget and the painting read, so it has to run
// before a press or release is handled at a new position. It repaints on each call, which is also
// what moves the floating row during a drag.
int CMangaViewObject::MouseMove(platform::TWindowHandle window, CMangaViewBase* view, int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  hovered_ = -1;
  hoveredBox_ = {-1, -1, -1};
  CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  if (engine != nullptr) {
    if (const TObjectList* list = engine->GetCurrentVectors()) hovered_ = ObjectAtPointer(list);
    const CMangaLayer* layer = engine->GetCurrentLayer();
    if (layer != nullptr && x >= 0 && x < listImage_->GetWidth()) {
      // The two information boxes are 70 pixels high each and do not scroll: y 69 is box 0, y 70
      // is box 1 and y 140 is none. A 1bpp layer has just the upper one.
      const int box = y >= 0 && y < 70 ? 0 : (y >= 70 && y < 140 ? 1 : -1);
      switch (layer->kind) {
        case kLayerKind32: hoveredBox_[0] = box; break;
        case kLayerKind8: hoveredBox_[1] = box; break;
        case kLayerKind1: hoveredBox_[2] = box == 0 ? 0 : -1; break;
        default: break;
      }
    }
  }
  int mode = 0;
  Paint(window, view, mode);
  return 0;
}

// The object pressed is found from the pointer MouseMove stored, while the column test uses the x
// passed here, so both must describe the same position. The press position is recorded even for a
// swallowed press, because DropTarget measures the motion from it.
int CMangaViewObject::MouseDown(platform::TWindowHandle window, CMangaViewBase* view, int x, int y) {
  pressX_ = x;
  pressY_ = y;
  pressed_ = true;
  int flags = 0;
  if (swallow_) {
    swallow_ = false;
    pressed_ = false;
    return 0;
  }
  CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  TObjectList* list = engine ? engine->GetCurrentVectors() : nullptr;
  if (list == nullptr) return 0;
  // Relies on a non-null object list implying a current layer.
  CMangaLayer& layer = *engine->GetCurrentLayer();
  const int pressed = ObjectAtPointer(list);
  if (pressed != -1) {
    if (x < kColumnWidth) {
      const bool shift = Key(kVkShift);
      for (int i = 0; i < list->objects.GetCount(); ++i) {
        // Without Shift the pressed object alone is toggled; with Shift all the others are. Each
        // is inverted on its own: with objects 0 and 2 shown and hidden, a Shift press on 1 leaves
        // them hidden and shown.
        if (shift ? i == pressed : i != pressed) continue;
        CMangaVectorBase& object = *list->objects.GetAt(i);
        TMangaVectorProp prop = object.GetProp();
        prop.visible = !prop.visible;
        object.SetProp(prop);
      }
      {
        CWaitCursor wait;
        // The layer's pixels are rebuilt once, after all properties have been changed, and before
        // the view and engine are invalidated, so that a redraw finds the new pixels.
        layer.RasterizeVectors();
        view->Invalidate(1, 0, -1);
        engine->InvalidateAll();
        engine->SetModified();
      }
      // Control is tested before Shift, so with both held the press toggles one object. Neither of
      // them starts a drag.
      flags |= kFlagNavigator;
    } else if (Key(kVkControl)) {
      ToggleObjectSelection(*list, pressed);
    } else if (Key(kVkShift)) {
      SelectObjectRange(*list, pressed, true);
    } else {
      // A press on the current object leaves a selection of fewer than two as it is. A larger
      // selection shrinks to the pressed object.
      if (pressed != list->objects.GetCurrentIndex() || list->CountSelected() >= 2) {
        list->ClearSelection();
        list->Select(pressed);
      }
      // On a locked layer objects can still be selected, but without a drag source MouseUp has
      // nothing to reorder.
      if (!layer.prop.locked) dragSource_ = pressed;
      flags |= kFlagFillWindow;
    }
    flags |= kFlagCanvas;
  }
  int mode = 0;
  Paint(window, view, mode);
  return flags;
}

// A release without a valid drop target changes nothing in the document, returns 0 and does not
// repaint. In either case the drag source is cleared, so a drag cannot outlive the release.
int CMangaViewObject::MouseUp(platform::TWindowHandle window, CMangaViewBase* view, CMangaUndo& undo) {
  pressed_ = false;
  int flags = 0;
  CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  TObjectList* list = engine ? engine->GetCurrentVectors() : nullptr;
  const int source = dragSource_;
  if (list != nullptr) {
    const int target = DropTarget(list);
    if (target != -1 && source != -1 && source != target && list->objects.GetAt(source) != nullptr) {
      // Recorded while both arrays still have the old order, with the indices as they are before
      // the move.
      undo.PushVectorReorder(engine->GetLayerCount() > 0 ? engine->GetCurrentLayerIndex() : -1, target, source,
                             "Vector (Insert)");
      // Flags and objects are matched by index, so both get the same move; moving one alone would
      // hand the selection to other objects.
      list->flags.Move(target, source);
      list->objects.Move(target, source);
      list->flags.SetCurrent(target);
      // The order is saved with the document.
      engine->SetModified();
      // Cleared before Paint, otherwise the list would be drawn once more with shifted rows and
      // the floating copy.
      dragSource_ = -1;
      int mode = 0;
      Paint(window, view, mode);
      view->Invalidate(1, 0, -1);
      flags = kFlagReordered;
    }
  }
  dragSource_ = -1;
  return flags;
}

// Outside the visibility column swallow_ stays set on return, and the next MouseDown clears it,
// records its position and does nothing more. No position is passed in: the object is the one
// under the pointer MouseMove stored.
int CMangaViewObject::DoubleClick(platform::TWindowHandle window, CMangaViewBase* view) {
  swallow_ = true;
  if (pointerX_ < kColumnWidth) {
    MouseDown(window, view, pointerX_, pointerY_);
    return -1;
  }
  if (view == nullptr) return -1;
  const TObjectList* list = Objects(view);
  return list ? ObjectAtPointer(list) : -1;
}

// Paints into a row image that is reused from row to row, so it starts by filling it completely.
// Colour swatches are not part of it; DrawObjectRows adds them. hoverMode is 0 with the pointer
// outside the visibility column, 1 inside it and 2 inside it with Shift held.
void CMangaViewObject::ComposeRow(CImage32& row, const CMangaVectorBase& object, int index, bool selected,
                                  bool current, int hovered, int hoverMode) {
  const int w = row.GetWidth();
  const TMangaVectorProp& prop = object.GetProp();
  row.Fill(kWhite);
  // The tints add up: a row that is both selected and current gets both blues and is darker than
  // one that is merely selected.
  if (selected) row.FillRectBlend(kColumnWidth, 0, w, kRowHeight, kBlue, 32);
  if (current) row.FillRectBlend(kColumnWidth, 0, w, kRowHeight, kBlue, 18);
  if (index == hovered && dragSource_ == -1 && hoverMode == 0) {
    row.FillRectBlend(kColumnWidth, 0, w, kRowHeight, kRed, 12);
  }
  Outline(row, 0, 0, kColumnWidth, kRowHeight, kBlack, 128);
  if (prop.visible) {
    DrawVisibleMark(row, 10.0, 20.0);
  }
  // Marks the cells a press would toggle, with the same Shift rule as MouseDown: the hovered one,
  // or all but that one.
  if ((hoverMode == 1 && index == hovered) || (hoverMode == 2 && index != hovered)) {
    row.FillRectBlend(0, 0, kColumnWidth, kRowHeight, kRed, 12);
  }

  if (const auto* vector = dynamic_cast<const CMangaVector*>(&object)) {
    const bool deep = vector->GetThumbnailDepth() == 32;
    const int tw = deep ? vector->thumb32.GetWidth() : vector->thumb8.GetWidth();
    const int th = deep ? vector->thumb32.GetHeight() : vector->thumb8.GetHeight();
    // Centres the thumbnail on (42, 20), the middle of the row's height: a 40 x 30 thumbnail
    // starts at (22, 5) and ends at x 62, clear of the icon at 72.
    const int tx = 42 - tw / 2, ty = 20 - th / 2;
    row.FillCheckerRect(tx, ty, tw, th, kWhite, kCheckerGrey, 8, 0, 0);
    TBltInfo32 paint;
    if (deep) {
      paint.op = kBltOpPaint;
      row.BltImage(paint, tx, ty, vector->thumb32);
    } else {
      // An 8-bit thumbnail has no colour of its own and is laid over the checker in the object's
      // colour.
      paint.op = kBltOpLerp;
      paint.paintColor = prop.color;
      CImage32::BltFrom8(paint, row, tx, ty, vector->thumb8);
    }
    Outline(row, tx, ty, tw, th, kBlack, 128);
  }

  const TObjectRowTexts texts = RowTexts(object);
  if (texts.iconSlot >= 0) {
    if (const CImage32* icon = icons_[static_cast<std::size_t>(texts.iconSlot)]) row.BltCopy(72, 4, *icon);
  }
  CTextRender text;
  text.SetHeight(10);
  text.SetBold(false);
  text.DrawText(row, texts.kindLine.c_str(), 87, 4, nullptr, true);
  text.SetHeight(12);
  text.SetBold(current);
  text.DrawText(row, texts.nameLine.c_str(), 72, 20, nullptr, true);
  Outline(row, 0, 0, w, kRowHeight, kBlack, 255);
}

void CMangaViewObject::DrawObjectRows(const TObjectList& list, bool /*layerLocked*/) {
  CImageView& image = *listImage_;
  const int n = list.objects.GetCount();
  const int w = image.GetWidth();
  const int current = n > 0 ? list.objects.GetCurrentIndex() : -1;
  // Asked anew instead of using hovered_, which dates from the last MouseMove and would be stale
  // after scrolling.
  const int hovered = ObjectAtPointer(&list);
  const int source = dragSource_;
  const int drop = DropTarget(&list);
  int hoverMode = 0;
  if (pointerX_ >= 0 && pointerX_ < kColumnWidth) hoverMode = Key(kVkShift) ? 2 : 1;
  const bool dropShown = drop != -1 && drop != current;
  const int scroll = ScrollPosition();

  if (row_.GetWidth() != w || row_.GetHeight() != kRowHeight) row_.Resize(w, kRowHeight);
  dragImage_.Resize(0, 0);
  // Stays false when the dragged row is scrolled out of the list, because that row is skipped
  // before it is composed; no copy then floats at the pointer.
  bool dragComposed = false;
  for (int r = 0; r < n; ++r) {
    const int index = n - r - 1;
    const int y = kRowHeight * r - scroll;
    if (!RectIntersectsImage(image.GetSize(), 0, y, w, kRowHeight)) continue;
    const CMangaVectorBase& object = *list.objects.GetAt(index);
    ComposeRow(row_, object, index, IsSelected(list, index), index == current, hovered, hoverMode);

    TBltInfo32 blend;
    blend.op = kBltOpCopy;
    blend.opacity = 255;
    if (index == source && dropShown) {
      // Copied before the swatches are added below, so the floating row shows none.
      dragImage_.Copy(row_);
      dragComposed = true;
      blend.op = kBltOpLerp;
      blend.opacity = kFadedOpacity;
    }
    // Comes after the drag test and overrides it: a dragged object with a pending cut is blended
    // at 196, not 64.
    if (object.IsPendingCut()) {
      blend.op = kBltOpLerp;
      blend.opacity = kCutOpacity;
    }
    int shift = 0;
    // The rows from source to target move 10 pixels away from the insertion place. Dragging object
    // 1 to 3 means upwards on screen, so rows 1 to 3 move down and open a gap above 3; dragging 3
    // to 1 moves them up and opens it below 1.
    if (source != -1 && dropShown) {
      if (source < drop && source <= index && index <= drop) shift = 10;
      if (drop < source && drop <= index && index <= source) shift = -10;
    }
    const TObjectRowTexts texts = RowTexts(object);
    if (texts.swatch) {
      if (texts.edgeSwatch) {
        // RowTexts sets edgeSwatch after a successful cast to CMangaVector, so this reference cast
        // cannot throw.
        const auto& vector = dynamic_cast<const CMangaVector&>(object);
        row_.FillRect(w - 17, 23, 10, 10, kSwatchFrame);
        row_.FillRect(w - 16, 24, 8, 8, vector.text.edgeColor | 0xFF000000u);
      }
      // Lies 3 pixels right of and below the edge swatch and is drawn second, so it covers part of
      // it. The alpha byte is forced to full, since the stored colour may carry another.
      row_.FillRect(w - 14, 26, 10, 10, kSwatchFrame);
      row_.FillRect(w - 13, 27, 8, 8, object.GetProp().color | 0xFF000000u);
    }
    image.BltImage(blend, 0, y + shift, row_);
  }
  // Drawn after all rows so that it lies on top. It follows the horizontal motion since the press,
  // starting 50 pixels in, and is centred vertically on the pointer.
  if (source != -1 && dropShown && dragComposed) {
    image.BltCopy(pointerX_ - pressX_ + 50, pointerY_ - 20, dragImage_);
  }
}

namespace {

constexpr int kBoxHeight = 70;

// Two nested one-pixel frames make a border two pixels thick.
void HoverFrame(CImage32& image, int top, int w) {
  Outline(image, 0, top, w, kBoxHeight, kRed, 96);
  Outline(image, 1, top + 1, w - 2, kBoxHeight - 2, kRed, 96);
}

void Caption(CImage32& image, const std::string& text, int x, int y, std::uint32_t color) {
  CTextRender render;
  render.SetHeight(11);
  // Colour 0 means the renderer's default colour.
  if (color != 0) render.SetColor(color, 0);
  render.DrawText(image, text.c_str(), x, y, nullptr, true);
}

// A histogram drawn at one column per level, scaled into the box image and copied to (1, top + 1).
template <class Draw>
void HistogramBox(CImage32& list, int top, Draw draw) {
  // The width of 256 gives each level one column whatever the panel's width; the stretch then fits
  // it inside the box's border. The list must be at least 3 pixels wide, which DrawLayerInfo
  // checks.
  CImage32 histogram;
  histogram.Resize(256, kBoxHeight);
  draw(histogram);
  CImage32 box;
  box.Resize(list.GetWidth() - 2, kBoxHeight - 2);
  box.StretchFrom(histogram);
  list.BltCopy(1, top + 1, box);
}

void CentreMark(CImage32& image, int top) {
  const int x = image.GetWidth() / 2;
  // Covers the upper 35 of the box's 70 rows at the middle column.
  for (int y = top; y < top + 35; ++y) image.LerpPixel(x, y, TPaintColor{kBlue, 32});
}

}  // namespace

std::string CMangaViewObject::BinarisationCaption(const CDither& dither) {
  std::string caption = GetUiMessage(114);
  // The line count is shown for the halftone style alone, for example " (60L)" with 60 lines.
  if (dither.GetStyle() == kDitherHalftone) caption += " (" + IntToString(dither.GetLines()) + "L)";
  return caption;
}

std::string CMangaViewObject::HalftoneCaption(const CMangaLayer& layer) {
  if (layer.prop.halftoneType == 0) return "Halftone / None";
  return "Halftone / Circle (" + IntToString(layer.prop.halftoneLine) + "L)";
}

// The layer's kind selects the boxes. In each, the content is drawn first, then outline and
// caption, and the hover frame last so that nothing covers it.
void CMangaViewObject::DrawLayerInfo(const CMangaLayer& layer, const CDither& dither) {
  CImageView& list = *listImage_;
  const int w = list.GetWidth();
  list.FillRect(0, 0, w, kBoxHeight, kWhite);
  if (layer.kind == kLayerKind32) list.FillRectBlend(0, kBoxHeight, w, kBoxHeight, kWhite, 255);
  // The boxes are drawn inside a one-pixel border and the 1bpp strip is
  // 10 px narrower than the panel: a narrower panel has no room for them.
  if (layer.kind == kLayerKind1) {
    if (w < 12) return;
    CImage32 box;
    box.Resize(w - 2, kBoxHeight - 2);
    box.Fill(kWhite);
    const std::string caption = BinarisationCaption(dither);
    CTextRender render;
    render.SetHeight(12);
    render.DrawText(box, caption.c_str(), 5, 5, nullptr, true);
    CImage32 strip;
    strip.Resize(w - 10, 40);
    strip.Fill(kWhite);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < w - 10; ++x) {
        // The level rises from 0 at the left: with w = 202 the strip is 192 wide and its last
        // column, x = 191, gets 255 * 191 / 200 = 243.
        const auto v = static_cast<std::uint8_t>(255 * x / (w - 2));
        if (dither.IsDot(x, y, v)) strip.SetPixel(x, y, kBlack);
      }
    }
    Outline(strip, 0, 0, strip.GetWidth(), strip.GetHeight(), kBlack, 128);
    box.BltCopy(4, 24, strip);
    list.BltCopy(0, 0, box);
    if (hoveredBox_[2] == 0) HoverFrame(list, 0, w);
    return;
  }
  if (w < 3) return;
  const TConstHistogram grey(layer.histograms[0]);
  HistogramBox(list, 0, [&](CImage32& h) { DrawHistogram(grey, h, 1.0, 0xFFA0A0A0u, 0, 255); });
  if (layer.kind == kLayerKind8) {
    CentreMark(list, 0);
    Outline(list, 0, 0, w, kBoxHeight, kBlack, 128);
    Caption(list, "Histogram", 3, 3, 0);
    if (hoveredBox_[1] == 0) HoverFrame(list, 0, w);
    DrawHalftonePreview(list, 0, kBoxHeight, w, kBoxHeight, layer);
    // Lightens the top 16 rows so that the caption stays readable over the dots; the plain ramp is
    // left as it is.
    if (layer.prop.halftoneType != 0) list.FillRectBlend(0, kBoxHeight, w, 16, kWhite, 220);
    Caption(list, HalftoneCaption(layer), 3, kBoxHeight + 3, 0);
    Outline(list, 0, kBoxHeight, w, kBoxHeight, kBlack, 128);
    if (hoveredBox_[1] == 1) HoverFrame(list, kBoxHeight, w);
    return;
  }
  // Kinds other than 1, 8 and 32bpp end here with the bare grey histogram.
  if (layer.kind != kLayerKind32) return;
  const TConstHistogram r(layer.histograms[1]), g(layer.histograms[2]), b(layer.histograms[3]);
  HistogramBox(list, kBoxHeight, [&](CImage32& h) { DrawHistogramRGB(r, g, b, h, 1.0, 0, 255); });
  CentreMark(list, 0);
  Outline(list, 0, 0, w, kBoxHeight, kBlack, 128);
  CentreMark(list, kBoxHeight);
  Outline(list, 0, kBoxHeight, w, kBoxHeight, kBlack, 128);
  Caption(list, "Histogram", 3, 3, kBlack);
  Caption(list, "Histogram (RGB)", 3, kBoxHeight + 3, kWhite);
  if (hoveredBox_[0] == 0) HoverFrame(list, 0, w);
  if (hoveredBox_[0] == 1) HoverFrame(list, kBoxHeight, w);
}

// The list is filled and copied to the window even without a document, which wipes the rows of the
// one shown before.
void CMangaViewObject::Paint(platform::TWindowHandle window, CMangaViewBase* view, int& mode) {
  mode = -1;
  listImage_->Fill(kBackground);
  CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  if (engine != nullptr) {
    mode = 0;
    if (const TObjectList* list = engine->GetCurrentVectors()) {
      const CMangaLayer* layer = engine->GetCurrentLayer();
      DrawObjectRows(*list, layer->prop.locked);
      mode = 1;
    } else if (const CMangaLayer* layer = engine->GetCurrentLayer()) {
      // The default setup is created the first time a raster layer is painted without one from
      // SetDither, and is then kept for later paints.
      if (dither_ == nullptr && defaultDither_ == nullptr) defaultDither_ = std::make_unique<CDither>();
      DrawLayerInfo(*layer, dither_ ? *dither_ : *defaultDither_);
    }
  }
  listImage_->DrawToWindowAt(window, 0, 0);
}

}  // namespace tesk
