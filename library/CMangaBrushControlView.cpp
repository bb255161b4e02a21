// The brush control window's painted area: preview, bars and parameter rows.
#include "library/CMangaBrushControlView.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "image/CTextRender.h"
#include "image/ImageTypes.h"
#include "panels/DrawAntialiasedDisc.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tesk {
namespace {

// Shows the brush of the stroke record and edits it in place: painting reads the brush, while
// mouse presses and drags write to it, so a change needs no apply step. Create must run first,
// because it sets the ranges and adds the thumbs that the other methods address as thumb 0.
// MouseDown finds what was hit and ends by calling MouseMove, which writes the values; MouseUp
// ends all drags. Painting and hit testing share the row geometry below, so a changed offset must
// be changed in both.
constexpr std::uint32_t kGrey = 0xFF808080u;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr int kParamTop = 64;
constexpr int kParamBarX = 77;

// A disc of radius r at the preview's centre, or the whole preview tinted
// when the disc would not fit.
void PreviewDisc(CImage32& preview, double r, std::uint32_t color, std::uint8_t opacity) {
  // The square's corners lie about 45 pixels from its centre, so a disc with a radius above 64
  // covers every pixel and a flat blend can stand in for it.
  if (r > 64.0) {
    preview.FillBlend(color, opacity);
    return;
  }
  TBltParam32 params;
  params.color = color;
  params.opacity = opacity;
  DrawAntialiasedDisc(preview, 32.0, 32.0, r, params);
}

}  // namespace

CMangaBrushControlView::CMangaBrushControlView() { preview.Resize(kPreviewSize, kPreviewSize); }

void CMangaBrushControlView::Create(const CImage32* size, const CImage32* ratio, const CImage32* alpha,
                                    const CImage32* unchecked, const CImage32* checked, CMangaControl* manga) {
  sizeIcon = size;
  ratioIcon = ratio;
  alphaIcon = alpha;
  uncheckedIcon = unchecked;
  checkedIcon = checked;
  control = manga;
  sizeBar.SetBounds(kBarLeft, 4, kBarWidth, 15);
  ratioBar.SetBounds(kBarLeft, 24, kBarWidth, 15);
  alphaBar.SetBounds(kBarLeft, 44, kBarWidth, 15);
  sizeBar.SetRange(0.0, 100.0);
  ratioBar.SetRange(0.0, 1.0);
  alphaBar.SetRange(0.0, 1.0);
  // Without a brush the thumbs still have to exist, so they start at stand-by values: 0, 0 and
  // full opacity.
  const CBrushInfo* brush = Brush();
  sizeBar.AddThumb(brush != nullptr ? brush->size : 0.0);
  ratioBar.AddThumb(brush != nullptr ? brush->minR : 0.0);
  alphaBar.AddThumb(brush != nullptr ? brush->alpha : 1.0);
  SyncBars();
}

// Looked up on each call and not cached, so another brush in the stroke record, or ReleaseControl,
// takes effect at the next call.
CBrushInfo* CMangaBrushControlView::Brush() const {
  return control != nullptr ? control->stroke.GetBrushInfo() : nullptr;
}

// Needed whenever the brush is changed from elsewhere: Paint draws the bars from their own values
// and does not call this. Without a brush the bars keep what they had.
void CMangaBrushControlView::SyncBars() {
  const CBrushInfo* brush = Brush();
  if (brush == nullptr) return;
  sizeBar.SetLowerLimit(brush->MinSize());
  sizeBar.SetValue(0, brush->size);
  ratioBar.SetLowerLimit(brush->MinRatio());
  ratioBar.SetValue(0, brush->minR);
  alphaBar.SetLowerLimit(0.0);
  alphaBar.SetValue(0, brush->alpha);
}

void CMangaBrushControlView::Resize(int width, int height) { image.Resize(std::max(width, 1), std::max(height, 1)); }

// A parameter counts as a check box only when its range is exactly 0 to 1. The index is checked
// against the array size, not against the brush's count, so callers limit it to the count
// themselves.
bool CMangaBrushControlView::IsCheckParameter(const CBrushInfo& brush, int i) {
  if (i < 0 || i >= CBrushProperty::kEntries) return false;
  const auto k = static_cast<std::size_t>(i);
  return brush.property.min[k] == 0 && brush.property.max[k] == 1;
}

// The bar is 100 pixels wide, one for each unit of the value. Row 2 starts at 64 + 32 + 1 = 97,
// and its 14 pixels leave one free above and below within the 16-pixel row.
NRECT CMangaBrushControlView::ParameterBarRect(int i) {
  return NRECT(kParamBarX, kParamTop + kRowHeight * i + 1, 100, 14);
}

// The fallback size keeps the box clickable when there is no picture for it, though nothing is
// painted there then.
NRECT CMangaBrushControlView::CheckBoxRect(int i) const {
  const int w = uncheckedIcon != nullptr ? uncheckedIcon->GetWidth() : 22;
  const int h = uncheckedIcon != nullptr ? uncheckedIcon->GetHeight() : 15;
  return NRECT(kParamBarX, kParamTop + kRowHeight * i + 1, w, h);
}

void CMangaBrushControlView::PaintPreview(const CBrushInfo& brush, double zoom) {
  preview.Fill(kWhite);
  // Size is a diameter, so it is halved: size 20 at zoom 2 gives radius 20, and a minR of 0.25
  // gives an inner radius of 5.
  const double r = brush.size * zoom * 0.5;
  const double rmin = r * brush.minR;
  // Clamped before the narrowing cast, which would be undefined for values outside a byte. The
  // fraction is dropped: alpha 0.5 gives 127.
  const double a = std::clamp(brush.alpha, 0.0, 1.0) * 255.0;
  const auto opacity = static_cast<std::uint8_t>(std::trunc(a));
  // The full-pressure disc goes first, as the smaller black one has to lie on top of it.
  PreviewDisc(preview, r, kGrey, opacity);
  PreviewDisc(preview, rmin, kBlack, opacity);
  // The asterisk marks a size that differs from the brush's default.
  if (brush.size != brush.defaultSize) {
    CTextRender text;
    text.SetHeight(12);
    text.SetColor(0xFF404040u, kWhite);
    text.DrawText(preview, "*", 3, 2, nullptr, true);
  }
  CImage32::DrawRect(preview, 0, 0, kPreviewSize, kPreviewSize, TPaintColor{kBlack, 128});
  if (mouseX >= 0 && mouseX < kPreviewSize && mouseY < kPreviewSize) {
    CImage32::DrawRect(preview, 0, 0, 64, 64, TPaintColor{kRed, 96});
    CImage32::DrawRect(preview, 1, 1, 62, 62, TPaintColor{kRed, 96});
  }
}

void CMangaBrushControlView::PaintParameters(const CBrushInfo& brush) {
  CImage32 label;
  // Names are drawn into this strip first so that a long one is cut off at x 75, just short of the
  // bar's frame at 76. The one strip is refilled for each row.
  label.Resize(74, 14);
  CTextRender text;
  text.SetHeight(12);
  // The count comes from the brush, so it is held to the array size before it drives any indexing.
  const int count = std::clamp(brush.property.count, 0, CBrushProperty::kEntries);
  for (int i = 0; i < count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int y0 = kParamTop + kRowHeight * i;
    label.Fill(0xFFF0F0F0u);
    text.SetColor(kBlack, 0xFFF0F0F0u);
    text.DrawText(label, brush.property.name[k].c_str(), 3, 1, nullptr, true);
    image.BltCopy(1, y0 + 1, label);
    if (IsCheckParameter(brush, i)) {
      const CImage32* box = brush.property.value[k] == 1 ? checkedIcon : uncheckedIcon;
      if (box != nullptr) image.BltCopy(kParamBarX, y0 + 1, *box);
      continue;
    }
    const int v = brush.property.value[k];
    image.FillRect(kParamBarX, y0 + 1, 100, 14, kWhite);
    if (v > 0) image.FillRectBlend(kParamBarX, y0 + 1, v, 14, kRed, 64);
    // The marker straddles the end of the fill: value 40 fills x 77 to 116 and puts the marker on
    // 116 and 117. At 0 and at 100 it still falls inside the frame, which spans 76 to 177.
    image.FillRectBlend(76 + v, y0 + 1, 2, 14, kRed, 192);
    CImage32::DrawRect(image, 76, y0, 102, 16, TPaintColor{kBlack, 196});
    text.SetColor(kWhite, kBlack);
    text.DrawText(image, std::to_string(v).c_str(), 181, y0 + 3, nullptr, true);
  }
}

// Without a brush only the grey ground is drawn. A null window leaves the result in image without
// copying it out.
void CMangaBrushControlView::Paint(platform::TWindowHandle window, double zoom) {
  image.Fill(kGrey);
  if (const CBrushInfo* brush = Brush()) {
    PaintPreview(*brush, zoom);
    image.BltCopy(0, 0, preview);
    if (sizeIcon != nullptr) image.BltCopy(66, 4, *sizeIcon);
    if (ratioIcon != nullptr) image.BltCopy(66, 24, *ratioIcon);
    if (alphaIcon != nullptr) image.BltCopy(66, 44, *alphaIcon);
    for (CMultiTrackBar* bar : {&sizeBar, &ratioBar, &alphaBar}) bar->PaintToImage(image);
    PaintParameters(*brush);
  }
  if (window != nullptr) image.DrawToWindowAt(window, 0, 0);
}

void CMangaBrushControlView::MouseDown(int x, int y) {
  pressed = true;
  // The bars take the press first, since their Dragging flags decide below which brush value is
  // written.
  for (CMultiTrackBar* bar : {&sizeBar, &ratioBar, &alphaBar}) bar->MouseDown(x, y);
  CBrushInfo* brush = Brush();
  if (brush != nullptr) {
    // The bar already holds its value within its limits.
    if (sizeBar.Dragging) brush->size = sizeBar.GetValue(0);
    if (ratioBar.Dragging) brush->minR = ratioBar.GetValue(0);
    if (alphaBar.Dragging) brush->alpha = alphaBar.GetValue(0);
    const int count = std::clamp(brush->property.count, 0, CBrushProperty::kEntries);
    for (int i = 0; i < count; ++i) {
      if (!IsCheckParameter(*brush, i)) {
        if (ParameterBarRect(i).Contains(x, y)) {
          paramIndex = i;
          paramDragging = true;
        }
      } else if (CheckBoxRect(i).Contains(x, y)) {
        std::int32_t& value = brush->property.value[static_cast<std::size_t>(i)];
        // Toggled here and not in MouseMove, so holding the button and moving over the box does
        // not flip it again. Any value other than 0 becomes 0.
        value = value == 0 ? 1 : 0;
      }
    }
  }
  // Applies the press at once as a drag of zero length: a press at x 117 on a parameter bar sets
  // 117 - 77 = 40 without any movement.
  MouseMove(x, y);
}

void CMangaBrushControlView::MouseMove(int x, int y) {
  for (CMultiTrackBar* bar : {&sizeBar, &ratioBar, &alphaBar}) bar->MouseMove(x, y);
  // Stored before the brush check because PaintPreview uses the position for its red hover frame.
  mouseX = x;
  mouseY = y;
  CBrushInfo* brush = Brush();
  if (brush == nullptr) return;
  if (sizeBar.Dragging) brush->SetSize(sizeBar.GetValue(0));
  if (ratioBar.Dragging) brush->minR = ratioBar.GetValue(0);
  if (alphaBar.Dragging) brush->alpha = alphaBar.GetValue(0);
  // Only x matters once a drag has begun, so the pointer may leave the row without losing the
  // parameter.
  if (paramDragging && paramIndex >= 0 && paramIndex < CBrushProperty::kEntries) {
    brush->property.value[static_cast<std::size_t>(paramIndex)] = x - kParamBarX;
    // Left of the bar the difference is negative and right of it above 100, so the raw value has
    // to be clamped straight after the write.
    brush->property.ClampValues();
  }
}

void CMangaBrushControlView::MouseUp(int, int) {
  for (CMultiTrackBar* bar : {&sizeBar, &ratioBar, &alphaBar}) bar->MouseUp();
  pressed = false;
  paramDragging = false;
}

}  // namespace tesk
