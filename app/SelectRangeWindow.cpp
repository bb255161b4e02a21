/*
 * Shows a document's colour-range mask scaled down and turns mouse positions on it back into mask
 * points. LayoutPreview scales the mask into Preview and sets the scales, then PaintPreview
 * composes the picture in BackBuffer and sets the centring offsets. MaskPoint inverts both, so its
 * answers fit the picture only after the two have run in that order. Mouse events of the form and
 * of the paint box meet in the same handlers, in window coordinates.
 */
#include "app/SelectRangeWindow.h"

#include "engine/CMangaEngine.h"
#include "image/NRECT.h"
#include "platform/CUiServices.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/CCursors.h"
#include "platform_qt/WindowHandle.h"

#include <QWidget>

#include <cmath>

namespace tesk {
namespace {

constexpr int kCursorRange = 21;
constexpr int kCursorRangePlus = 22;
constexpr int kCursorRangeMinus = 23;

}  // namespace

TFormSelectRange::TFormSelectRange() {
  SetCaption(platform::Utf8ToSjis("色域取得"));
  SetClientSize(256, 300);
  Widget()->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
  PaintBox.SetBounds(kPreviewLeft, kPreviewTop, kPreviewSide, kPreviewSide);
  BitBtnOk.SetBounds(40, 254, 81, 25);
  BitBtnOk.SetCaption("OK");
  BitBtnCancel.SetBounds(128, 254, 81, 25);
  BitBtnCancel.SetCaption(platform::Utf8ToSjis("キャンセル"));
  // Without focus on the buttons, key presses stay with the form, whose key handlers switch the
  // cursor for Shift and Ctrl.
  for (TButton* button : {&BitBtnOk, &BitBtnCancel}) button->Widget()->setFocusPolicy(Qt::NoFocus);
  StatusBar.SetSimplePanel(true);
  BackBuffer.Resize(kPreviewSide, kPreviewSide);
  Preview.Resize(1, 1);
  BitBtnOk.OnClick = [this] { OkClick(); };
  BitBtnCancel.OnClick = [this] { Close(); };
  BitBtnCancel.SetCancel(true);
  PaintBox.OnPaint = [this] { PaintPreview(); };
  // The paint box reports points relative to itself; adding its origin makes them window points,
  // as the form's own events are.
  PaintBox.OnMouseMove = [this](TShiftState, int x, int y) { FormMouseMove(x + kPreviewLeft, y + kPreviewTop); };
  PaintBox.OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) {
    FormMouseDown(x + kPreviewLeft, y + kPreviewTop);
  };
  OnMouseMove = [this](TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) { FormMouseDown(x, y); };
  OnKeyDown = [this](std::uint16_t&, TShiftState) { UpdateCursor(); };
  OnKeyUp = [this](std::uint16_t&, TShiftState) { UpdateCursor(); };
}

void TFormSelectRange::LayoutPreview() {
  CMangaEngine* document = Seams.document ? Seams.document() : nullptr;
  if (document == nullptr) return;
  const CImageTile8& mask = document->rangeMask;
  // A mask without a size yet borrows the document's, so the empty preview already has the page's
  // proportions.
  const int w = mask.GetWidth() > 0 ? mask.GetWidth() : document->GetWidth();
  const int h = mask.GetHeight() > 0 ? mask.GetHeight() : document->GetHeight();
  if (w <= 0 || h <= 0) return;
  NRECT fit;
  FitAspectRect(kPreviewSide, kPreviewSide, w, h, fit);
  // At least one pixel each way, since a very long, thin page could round to 0. The scales below
  // use the size really allocated: a 1200 x 2400 page shown at 120 x 240 gives 0.1 for both.
  if (!Preview.Resize(std::max(1, fit.width), std::max(1, fit.height))) return;
  ScaleX = static_cast<double>(Preview.GetWidth()) / w;
  ScaleY = static_cast<double>(Preview.GetHeight()) / h;
  Preview.Fill(0);
  if (mask.GetWidth() > 0 && mask.HasAnyTile()) Preview.Stretch(mask, 0, nullptr);
}

void TFormSelectRange::PaintPreview() {
  // Layers from the back: checker, a black page, white laid on through the mask's values, then a
  // red tint. Multiplying by red lowers only green and blue, so black stays black and white turns
  // reddish.
  BackBuffer.FillChecker(0xFFFFFFFFu, 0xFFE0E0E0u, 8);
  PreviewX = kPreviewSide / 2 - Preview.GetWidth() / 2;
  PreviewY = kPreviewSide / 2 - Preview.GetHeight() / 2;
  BackBuffer.FillRect(PreviewX, PreviewY, Preview.GetWidth(), Preview.GetHeight(), 0xFF000000u);
  TBltInfo32 white;
  white.op = kBltOpPaint;
  white.paintColor = 0xFFFFFFFFu;
  CImage32::BltFrom8(white, BackBuffer, PreviewX, PreviewY, Preview);
  CImage32 red;
  if (red.Resize(Preview.GetWidth(), Preview.GetHeight()) && red.Fill(0xFFFF0000u)) {
    TBltInfo32 tint;
    tint.op = kBltOpMultiply;
    tint.opacity = 32;
    BackBuffer.BltImage(tint, PreviewX, PreviewY, red);
  }
  BackBuffer.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Client()), 0, 0);
}

// Takes off the paint box origin and the centring offset, then divides by the scale: with PreviewX
// 60 and ScaleX 0.1, window x 128 gives (128 - 8 - 60) * 10 = 600. The result is not limited to
// the mask, so points beside the picture come out negative or past its size.
void TFormSelectRange::MaskPoint(int x, int y, int& mx, int& my) const {
  mx = static_cast<int>((x - kPreviewLeft - PreviewX) * (1.0 / ScaleX));
  my = static_cast<int>((y - kPreviewTop - PreviewY) * (1.0 / ScaleY));
}

int TFormSelectRange::CursorSlot(bool shift, bool ctrl) const {
  // The ranges are half open, 8 to 247 each way; the initial pointer of -1, -1 therefore counts as
  // outside until the mouse first moves.
  const bool inside = PointerX >= kPreviewLeft && PointerX < kPreviewLeft + kPreviewSide && PointerY >= kPreviewTop &&
                      PointerY < kPreviewTop + kPreviewSide;
  if (!inside) return 0;
  return ctrl ? kCursorRangeMinus : shift ? kCursorRangePlus : kCursorRange;
}

void TFormSelectRange::UpdateCursor() {
  platform::CUiServices& ui = platform::UiServices();
  // The keys are read live, so mouse moves and key events can share this method.
  const int slot = CursorSlot(ui.IsKeyDown(platform::vk::kShift), ui.IsKeyDown(platform::vk::kControl));
  const QCursor cursor = slot == 0 ? QCursor(Qt::ArrowCursor) : platform_qt::ScreenCursors().Cursor(slot);
  platform_qt::SetCursorIfDifferent(*PaintBox.Client(), cursor);
}

void TFormSelectRange::FormMouseMove(int x, int y) {
  // Stored before UpdateCursor, which finds its slot from these fields.
  PointerX = x;
  PointerY = y;
  UpdateCursor();
  CMangaEngine* document = Seams.document ? Seams.document() : nullptr;
  if (document == nullptr) return;
  int mx = 0, my = 0;
  MaskPoint(x, y, mx, my);
  const std::uint32_t c = document->PickColor(mx, my);
  const std::string text = "RGB ( " + std::to_string(c >> 16 & 0xFFu) + ", " + std::to_string(c >> 8 & 0xFFu) + ", " +
                           std::to_string(c & 0xFFu) + " )";
  // Setting the text only when it differs spares the status bar an update on every mouse move.
  if (StatusBar.GetSimpleText() != text) StatusBar.SetSimpleText(text);
}

void TFormSelectRange::FormMouseDown(int x, int y) {
  // Calling an empty std::function throws, so each seam is tested before it is used.
  if (!Seams.pick || !Seams.document || Seams.document() == nullptr) return;
  int mx = 0, my = 0;
  MaskPoint(x, y, mx, my);
  Seams.pick(mx, my);
  // The pick may have changed the mask, so the preview is scaled again before it is painted.
  LayoutPreview();
  PaintPreview();
}

void TFormSelectRange::OkClick() {
  if (Seams.apply && Seams.document && Seams.document() != nullptr) Seams.apply();
  Close();
}

}  // namespace tesk
