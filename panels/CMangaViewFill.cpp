// The fill list panel: hit tests, presses and releases, the rows and the
// gradation preview.
#include "panels/CMangaViewFill.h"

#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/EngineSeams.h"
#include "fill/CFiller.h"
#include "image/CTextRender.h"
#include "image/Clipping.h"
#include "panels/DrawAntialiasedDisc.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TScrollBar.h"

namespace tesk {
namespace {

// Turns pointer events over a list of fill entries into selection, switching and drag reordering,
// and draws the list. MouseMove stores the pointer, and RowAt reads that stored position rather
// than the coordinates of a press, so a move has to come before a press or release at the same
// place. MouseDown remembers the pressed entry in pressed_, Paint shows the drag that starts from
// it, and MouseUp moves the entry and clears it. Entry numbers run from the bottom row up: with n
// entries, row r shows entry n - r - 1.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kCheckerGrey = 0xFFC0C0C0u;
constexpr int kPreviewSide = 30;

void Outline(CImage32& image, int x, int y, int w, int h, std::uint32_t color, std::uint8_t opacity) {
  CImage32::DrawRect(image, x, y, w, h, TPaintColor{color, opacity});
}

}  // namespace

void DrawGradationPreview(CImage32& target, const TFillerGradation& gradation) {
  const int w = target.GetWidth(), h = target.GetHeight();
  const bool repeats = gradation.wrap == kGradationRepeat || gradation.wrap == kGradationMirror;
  // In a 30-pixel preview the ramp ends at 15 instead of 25 when it wraps, which leaves half the
  // width beyond its end where the wrap mode decides the colour.
  const int margin = repeats ? 15 : 5;
  if (gradation.fill == kGradationFillFore) {
    // 4-pixel squares, so that transparent parts of the ramp show.
    target.FillCheckerOffset(kWhite, kCheckerGrey, 8, 0, 0);
  } else {
    target.Fill(kWhite);
  }
  CFiller filler;
  filler.baseColor = 0x00000000u;
  filler.AddGradation(5.0, 5.0, gradation.c0, w - margin, h - margin, gradation.c1, gradation.type, gradation.wrap,
                      gradation.fill);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) target.BlendPixel(x, y, TPaintColor{filler.GetColor(x, y), 255});
  }
  Outline(target, 0, 0, w, h, kBlack, 128);
}

CMangaViewFiller::CMangaViewFiller(TScrollBar* scrollBar)
    : scrollBar_(scrollBar), listImage_(std::make_unique<CImageView>()) {}

CMangaViewFiller::~CMangaViewFiller() = default;

int CMangaViewFiller::ScrollPosition() const { return scrollBar_ ? scrollBar_->GetPosition() : 0; }

int CMangaViewFiller::RowAt(const CFiller* list) const {
  // A pointer above the list (or below the list image) is no row: truncation
  // toward zero would count the row's height above the list as the top row.
  if (pointerY_ < 0 || pointerY_ >= listImage_->GetHeight()) return -1;
  // With 3 entries, scroll 40 and pointer y 50, p is 90, r is 2 and the result is entry 0. From p
  // = 120 on, r is past the last row and gives -1, as does a null list, which counts as empty.
  const int p = pointerY_ + ScrollPosition();
  if (p < 0) return -1;
  const int r = p / kRowHeight;
  const int n = list ? list->entries.GetCount() : 0;
  return r < n ? n - r - 1 : -1;
}

void CMangaViewFiller::Resize(platform::TWindowHandle window, CFiller* list, int width, int height) {
  // The image is resized first because the scroll range is computed from its height. The position
  // is clamped after that, as a taller list can leave the old position out of range, and Paint
  // then reads the clamped one.
  listImage_->Resize(width, height);
  if (scrollBar_ != nullptr) {
    UpdateListScrollBar(*scrollBar_, list ? list->entries.GetCount() : 0, kRowHeight, listImage_->GetHeight());
    ClampScrollBarPosition(*scrollBar_);
  }
  Paint(window, list);
}

int CMangaViewFiller::MouseMove(platform::TWindowHandle window, CFiller* list, int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  Paint(window, list);
  return 0;
}

int CMangaViewFiller::MouseDown(platform::TWindowHandle window, CMangaViewBase* view, CFiller* list, int x, int y,
                                bool left) {
  pressX_ = x;
  pressY_ = y;
  // The first press after DoubleClick is swallowed: it selects nothing, switches nothing and arms
  // no drag.
  if (doubleClicked_) {
    doubleClicked_ = false;
    return 0;
  }
  if (list == nullptr) return 0;
  int flags = 0;
  const int entry = RowAt(list);
  if (entry != -1 && left) {
    list->entries.SetCurrent(entry);
    pressed_ = entry;
    // A press in the enabled column also selects the entry and arms a drag; switching comes on
    // top. It returns 0x10 | 0x100 = 0x110, a press further right just 0x100.
    if (x < kColumnWidth) {
      CFillerInfo& info = *list->entries.GetAt(entry);
      info.enabled = !info.enabled;
      CMangaEngine* engine = view ? view->GetEngine() : nullptr;
      // Without an engine the entry is still switched, and only the refresh and the modified mark
      // are left out. With one, the thumbnail and the layer's raster are rebuilt before the view
      // is invalidated, so that the redraw finds the new state.
      if (engine != nullptr) {
        if (CMangaLayer* layer = engine->GetCurrentLayer()) {
          if (CMangaVectorBase* object = layer->objects.objects.GetCurrent()) object->UpdateThumbnail();
          layer->RasterizeVectors();
        }
        view->Invalidate(1, 0, -1);
        engine->InvalidateAll();
        engine->SetModified();
      }
      flags = kFlagSwitched;
    }
    flags |= kFlagCanvas;
  }
  Paint(window, list);
  return flags;
}

int CMangaViewFiller::MouseUp(platform::TWindowHandle window, CMangaViewBase* view, CFiller* list,
                              CMangaUndo& undo) {
  if (list == nullptr) {
    pressed_ = -1;
    return 0;
  }
  int flags = 0;
  const int target = RowAt(list);
  const int source = pressed_;
  CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  CMangaLayer* layer = engine ? engine->GetCurrentLayer() : nullptr;
  // A release outside the rows, on the pressed entry itself or without a current layer reorders
  // nothing.
  if (target != -1 && source != -1 && source != target && layer != nullptr &&
      list->entries.GetAt(source) != nullptr) {
    const int objectIndex = layer->objects.objects.GetCurrentIndex();
    // The undo step is recorded while the list still has its old order, with the same target and
    // source that Move gets.
    undo.PushFillReorder(engine->GetCurrentLayerIndex(), objectIndex, target, source, "Add (Filler)");
    list->entries.Move(target, source);
    if (CMangaVectorBase* object = layer->objects.objects.GetAt(objectIndex)) object->UpdateThumbnail();
    layer->RasterizeVectors();
    layer->RefreshAll();
    engine->SetModified();
    view->Invalidate(1, 0, -1);
    // Cleared before Paint, which would otherwise still draw the rows shifted for the drag.
    pressed_ = -1;
    Paint(window, list);
    flags |= kFlagReordered;
  }
  pressed_ = -1;
  return flags;
}

int CMangaViewFiller::DoubleClick(CFiller* list) {
  // Set before the early return, so the press after a double click is swallowed even when -1 comes
  // back.
  doubleClicked_ = true;
  if (pointerX_ < kColumnWidth || list == nullptr) return -1;
  return RowAt(list);
}

TFillRowTexts CMangaViewFiller::RowTexts(const CFillerInfo& entry) {
  TFillRowTexts t;
  if (entry.kind == kFillerKindTexture) {
    t.first = GetUiMessage(68);
    t.second = GetUiMessage(105);
  } else if (entry.kind == kFillerKindGradation) {
    t.first = GetUiMessage(entry.gradation.type == kGradationLinear ? 102 : 103);
    switch (entry.gradation.wrap) {
      case kGradationRepeat: t.second = GetUiMessage(105); break;
      case kGradationMirror: t.second = GetUiMessage(106); break;
      default: t.second = GetUiMessage(104); break;
    }
  }
  return t;
}

// Draws into row_, one picture shared by the rows: the caller sizes it to the list's width and
// must copy it out before composing the next entry.
void CMangaViewFiller::ComposeRow(const CFillerInfo& entry, int index, int current, int hovered) {
  const int w = row_.GetWidth();
  row_.Fill(kWhite);
  if (index == current) row_.FillRectBlend(0, 0, w, kRowHeight, kBlue, 32);
  // The hover tint is held back while an entry is pressed, when the shifted rows mark the target
  // instead.
  if (index == hovered && index != current && pressed_ == -1) {
    row_.FillRectBlend(kColumnWidth, 0, w, kRowHeight, kRed, 24);
  }
  Outline(row_, 0, 0, kColumnWidth, kRowHeight - 1, kBlack, 128);
  if (entry.enabled) {
    DrawVisibleMark(row_, 10.0, 20.0);
  }
  if (entry.kind == kFillerKindTexture) {
    const CImage32& image = entry.texture.image2;
    // The texture is centred on (40, 20); a 30 x 30 image lands at (25, 5), the same place as the
    // gradation preview.
    const int tx = 40 - image.GetWidth() / 2, ty = 20 - image.GetHeight() / 2;
    row_.BltCopy(tx, ty, image);
    Outline(row_, tx, ty, image.GetWidth(), image.GetHeight(), kBlack, 128);
  } else if (entry.kind == kFillerKindGradation) {
    preview_.Resize(kPreviewSide, kPreviewSide);
    DrawGradationPreview(preview_, entry.gradation);
    row_.BltCopy(25, 5, preview_);
  }
  const TFillRowTexts texts = RowTexts(entry);
  CTextRender text;
  text.SetHeight(10);
  text.SetBold(index == current);
  text.DrawText(row_, texts.first.c_str(), 68, 5, nullptr, true);
  text.SetBold(false);
  text.DrawText(row_, texts.second.c_str(), 68, 20, nullptr, true);
  Outline(row_, 0, 0, w - 1, kRowHeight - 1, kBlack, 255);
}

void CMangaViewFiller::Paint(platform::TWindowHandle window, CFiller* list) {
  CImageView& image = *listImage_;
  image.Fill(kBackground);
  if (list != nullptr) {
    const int n = list->entries.GetCount();
    const int w = image.GetWidth();
    const int current = n > 0 ? list->entries.GetCurrentIndex() : -1;
    const int hovered = RowAt(list);
    const int target = hovered;
    const bool dropShown = target != -1 && target != current;
    const int source = pressed_;
    const int scroll = ScrollPosition();
    if (row_.GetWidth() != w || row_.GetHeight() != kRowHeight) row_.Resize(w, kRowHeight);
    bool dragKept = false;
    for (int r = 0; r < n; ++r) {
      const int index = n - r - 1;
      const int y = kRowHeight * r - scroll;
      if (!RectIntersectsImage(image.GetSize(), 0, y, w, kRowHeight)) continue;
      ComposeRow(*list->entries.GetAt(index), index, current, hovered);
      int shift = 0;
      // Entries between source and target make room on the target's side. Dragging entry 1 up to
      // entry 3 moves entries 1 to 3 down 10 pixels; dragging 3 down to 1 moves them up.
      if (source != -1 && dropShown) {
        if (source < target && source <= index && index <= target) shift = 10;
        if (target < source && target <= index && index <= source) shift = -10;
      }
      if (index == source && dropShown) {
        // The copy is needed because row_ is overwritten by the next entry.
        dragImage_.Copy(row_);
        dragKept = true;
        TBltInfo32 faded;
        faded.op = kBltOpLerp;
        faded.opacity = 64;
        image.BltImage(faded, 0, y + shift, row_);
      } else {
        image.BltCopy(0, y + shift, row_);
      }
    }
    // Drawn after the loop so that it lies above the rows. dragKept is false when the source row
    // is scrolled out of view, where dragImage_ could still hold the picture of an earlier drag.
    if (source != -1 && dropShown && dragKept) image.BltCopy(pointerX_ - 10, pointerY_ - 10, dragImage_);
  }
  image.DrawToWindowAt(window, 0, 0);
}

}  // namespace tesk
