// The brush control window: following the brush, status texts, placement
// and the mouse on its painted area.
#include "library/TFormBrushControl.h"

#include "app/ToolWindowParts.h"
#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "image/CImage32.h"
#include "panels/DrawAntialiasedDisc.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tesk {
namespace {

constexpr const char* kSection = "BrushControlWindow";
constexpr int kStatusBarHeight = 19;

// The result is cut at 63 characters if the number is longer. Fixed(12.34, 1) gives "12.3".
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The pictures are the program's own: a disc for the diameter, a disc in a
// ring for the minimum diameter, a half-tinted square for the opacity and a
// box with or without its tick.
void DrawIcons(std::array<std::unique_ptr<CImage32>, 3>& bars, std::array<std::unique_ptr<CImage32>, 2>& checks) {
  for (auto& icon : bars) {
    icon = std::make_unique<CImage32>();
    icon->Resize(15, 15);
    icon->Fill(0xFF808080u);
  }
  TBltParam32 black;
  black.color = 0xFF000000u;
  // Centre 7.5 with radius 6.5 spans 1 to 14, which leaves a one-pixel margin in the 15-pixel
  // icon.
  DrawAntialiasedDisc(*bars[0], 7.5, 7.5, 6.5, black);
  TBltParam32 grey;
  grey.color = 0xFFC0C0C0u;
  DrawAntialiasedDisc(*bars[1], 7.5, 7.5, 6.5, grey);
  DrawAntialiasedDisc(*bars[1], 7.5, 7.5, 3.0, black);
  bars[2]->FillRect(1, 1, 13, 13, 0xFFFFFFFFu);
  bars[2]->FillRect(1, 1, 13, 6, 0xFF000000u);
  // The tint blends with what is already there, so the white square has to be filled first. Six
  // solid rows and seven tinted ones make up its 13.
  bars[2]->FillRectBlend(1, 7, 13, 7, 0xFF000000u, 96);
  for (std::size_t i = 0; i < checks.size(); ++i) {
    auto& icon = checks[i];
    icon = std::make_unique<CImage32>();
    icon->Resize(22, 15);
    icon->Fill(0xFF808080u);
    icon->FillRect(4, 1, 13, 13, 0xFFFFFFFFu);
    CImage32::DrawRect(*icon, 4, 1, 13, 13, TPaintColor{0xFF000000u, 255});
    // Only the second box gets the tick. The second pass lies one pixel lower and makes the
    // strokes two pixels thick.
    if (i == 1) {
      for (int k = 0; k < 2; ++k) {
        CImage32::DrawLine(*icon, 7, 7 + k, 9, 9 + k, TPaintColor{0xFF000000u, 255});
        CImage32::DrawLine(*icon, 9, 9 + k, 14, 4 + k, TPaintColor{0xFF000000u, 255});
      }
    }
  }
}

}  // namespace

TFormBrushControl::TFormBrushControl(TBrushControlSeams seams) : seams_(std::move(seams)) {
  SetCaption(platform::Utf8ToSjis("ブラシコントロール"));
  Widget()->setParent(seams_.owner, Qt::Tool);
  StatusBar.SetSimplePanel(true);
  StatusBar.SetHeight(kStatusBarHeight);
  // Without tracking, Qt reports moves only while a button is held, and the hover hint in
  // FormMouseMove would not appear.
  Client()->setMouseTracking(true);
  Client()->setFocusPolicy(Qt::ClickFocus);
  OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) { FormMouseDown(x, y); };
  OnMouseMove = [this](TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseUp = [this](TMouseButton, TShiftState, int x, int y) { FormMouseUp(x, y); };
  OnKeyDown = [this](std::uint16_t& key, TShiftState) {
    if (seams_.forwardKeyDown) seams_.forwardKeyDown(key);
  };
  OnKeyUp = [this](std::uint16_t& key, TShiftState) {
    if (seams_.forwardKeyUp) seams_.forwardKeyUp(key);
  };
  OnPaint = [this] { Refresh(); };
  OnResize = [this] { FormResize(); };
  OnClose = [this](TCloseAction&) { FormClose(); };
  wheel_ = std::make_unique<CWheelForwarder>(Client(), [this](bool down) {
    if (seams_.wheel) seams_.wheel(down);
  });
  // Last, because it sizes and may show the window, and the handlers for painting and resizing
  // must be in place by then.
  FormCreate();
}

TFormBrushControl::~TFormBrushControl() = default;

void TFormBrushControl::FormCreate() {
  // Keys go to the shortcuts, never to an input method.
  Client()->setAttribute(Qt::WA_InputMethodEnabled, false);
  statusItem = 0;
  resetTime = 0;
  // Before view.Create, which is handed raw pointers to these images. The two arrays keep
  // ownership.
  DrawIcons(barIcons, checkIcons);
  view.Create(barIcons[0].get(), barIcons[1].get(), barIcons[2].get(), checkIcons[0].get(), checkIcons[1].get(),
              seams_.control);
  // Sized first: the default place stands on this window's height.
  SetWidth(kWidth);
  AdjustHeight();
  // The stored client size is not read: the window's size is its own.
  const CConfigFile* config = seams_.config;
  // Without a usable stored place the default one is taken, and ResetPosition then also sets
  // visibleFlag and shows the window. A window stored as hidden stays hidden.
  if (config == nullptr || !LoadToolWindowPlace(*config, kSection, TPlaceSize::kNone, *this, visibleFlag)) {
    ResetPosition();
  } else if (visibleFlag) {
    Show();
  }
  // Again once shown: the first show gives the window a size of its own.
  SetWidth(kWidth);
  AdjustHeight();
  FormResize();
}

// The pointer is held here and given to the view, so both are told. SyncFromBrush does nothing
// from then on.
void TFormBrushControl::ReleaseControl() {
  seams_.control = nullptr;
  view.ReleaseControl();
}

int TFormBrushControl::ClientHeightFor(int parameterCount, int statusBarHeight) {
  // A negative count is treated as zero and a too large one as kEntries. Three parameters give the
  // status bar, the preview, three rows and one extra pixel; with none the extra pixel is dropped
  // too.
  const int count = std::clamp(parameterCount, 0, CBrushProperty::kEntries);
  return statusBarHeight + CMangaBrushControlView::kPreviewSize + CMangaBrushControlView::kRowHeight * count +
         (count != 0 ? 1 : 0);
}

void TFormBrushControl::AdjustHeight() {
  const CBrushInfo* brush = view.Brush();
  // The status bar lies below the client widget here: the client is the
  // painted area alone.
  const int height = ClientHeightFor(brush != nullptr ? brush->property.count : 0, kStatusBarHeight) - kStatusBarHeight;
  if (GetClientHeight() != height) SetClientHeight(height);
}

// The current brush is the default choice. In tool group 0, sub0 3 selects the eraser's brush and
// sub0 2 the stamp's, and brushSlot steps in when there is no current brush. The stroke record is
// set first, then the bars and the height follow it.
void TFormBrushControl::SyncFromBrush() {
  CMangaControl* control = seams_.control;
  if (control == nullptr) return;
  CBrushInfo* brush = control->GetCurrentBrush();
  if (seams_.tool != nullptr && seams_.tool->group == 0) {
    if (seams_.tool->sub0 == 3) brush = &control->eraserBrush;
    if (seams_.tool->sub0 == 2) brush = &control->stampBrush;
  }
  if (brush == nullptr) brush = &control->brushSlot;
  control->stroke.SetBrushInfo(brush);
  view.SyncBars();
  AdjustHeight();
}

void TFormBrushControl::SyncSizeBar() {
  if (const CBrushInfo* brush = view.Brush()) view.sizeBar.SetValue(0, brush->size);
}

double TFormBrushControl::Zoom() const {
  double zoom = 1.0;
  int dpi = 0;
  // A missing document and a zoom that is zero, negative, infinite or NaN all end in 1.0, so the
  // view is painted with a usable factor.
  if (seams_.activeDocument && seams_.activeDocument(zoom, dpi) && std::isfinite(zoom) && zoom > 0.0) return zoom;
  return 1.0;
}

// While a bar is dragged its value goes to the status bar before the painting. OnPaint comes
// through here as well, so this may run often.
void TFormBrushControl::Refresh() {
  if (view.sizeBar.Dragging) ShowStatus(0);
  if (view.ratioBar.Dragging) ShowStatus(1);
  if (view.alphaBar.Dragging) ShowStatus(2);
  view.Paint(platform_qt::ToWindowHandle(Client()), Zoom());
}

std::string TFormBrushControl::StatusText(int item) const {
  const CBrushInfo* brush = view.Brush();
  if (brush == nullptr) return {};
  switch (item) {
    case 0: {
      std::string text = GetUiMessage(107) + ": " + Fixed(brush->size, 1) + " [pixel]";
      double zoom = 1.0;
      int dpi = 0;
      if (seams_.activeDocument && seams_.activeDocument(zoom, dpi)) {
        // Ten times the pixels converted to centimetres is the size in millimetres. Without a
        // document there is no resolution, and this part is left out.
        text += " / " + Fixed(PixelToCm(brush->size * 10.0, dpi), 2) + " [mm]";
      }
      return text;
    }
    case 1:
      // Rounded before the cast, which would cut off the fraction: 0.29 * 100.0 is slightly below
      // 29 and would show as 28.
      return GetUiMessage(108) + ": " + std::to_string(static_cast<int>(RoundHalfAway(brush->minR * 100.0))) +
             " [%]";
    case 2:
      return GetUiMessage(109) + ": " + std::to_string(static_cast<int>(RoundHalfAway(brush->alpha * 100.0))) +
             " [%]";
    default:
      return {};
  }
}

void TFormBrushControl::SetStatusText(const std::string& text) {
  // An empty text leaves the old one standing, and an unchanged text is not set again, which
  // matters because Refresh calls this repeatedly during a drag.
  if (!text.empty() && StatusBar.GetSimpleText() != text) StatusBar.SetSimpleText(text);
}

void TFormBrushControl::ShowStatus(int item) {
  SetStatusText(StatusText(item));
  // Kept so that the text can return to this value after the pointer has been over the preview.
  statusItem = item;
}

void TFormBrushControl::SavePosition(CConfigFile& config) const {
  SaveToolWindowPlace(config, kSection, TPlaceSize::kClient, *this, visibleFlag);
}

void TFormBrushControl::ResetPosition() {
  int left = 0;
  int top = 0;
  if (seams_.brushWindowPlace && seams_.brushWindowPlace(left, top)) {
    SetLeft(left);
    // The bottom edge of this window meets the top of the brush window: top 600 and height 200
    // give 400.
    SetTop(top - GetHeight());
  }
  visibleFlag = true;
  if (!GetVisible()) Show();
}

void TFormBrushControl::ShowFromTab(bool show) { ShowFromTabKey(*this, visibleFlag, show); }

void TFormBrushControl::FormResize() {
  // The view takes the new size before Refresh paints it.
  view.Resize(GetClientWidth(), GetClientHeight());
  Refresh();
}

void TFormBrushControl::FormMouseDown(int x, int y) {
  view.MouseDown(x, y);
  if (x < CMangaBrushControlView::kPreviewSize && y < CMangaBrushControlView::kPreviewSize) {
    const CWaitCursor wait;
    if (CBrushInfo* brush = view.Brush()) {
      // The stored size as it is: it was clamped when it was stored.
      brush->size = brush->defaultSize;
      view.sizeBar.SetValue(0, brush->size);
    }
    // Set directly and not through ShowStatus, so statusItem still names the value to return to.
    // resetTime then holds back the hover hint for kResetHoldMs.
    StatusBar.SetSimpleText(platform::Utf8ToSjis("ブラシサイズをリセットしました"));
    resetTime = GetTickMs();
    if (seams_.brushWindowChanged) seams_.brushWindowChanged();
  }
  Refresh();
}

void TFormBrushControl::FormMouseMove(int x, int y) {
  view.MouseMove(x, y);
  Refresh();
  if (view.sizeBar.Dragging && seams_.previewBrushSize) {
    // The circle on the canvas is limited to 500: a bar value of 800 previews as 500, while the
    // brush's own size is not limited here.
    seams_.previewBrushSize(std::min(view.sizeBar.GetValue(0), 500.0));
  }
  if (x < CMangaBrushControlView::kPreviewSize && y < CMangaBrushControlView::kPreviewSize) {
    // The reset's own message stays a while against the hint.
    if (GetTickMs() - resetTime > kResetHoldMs) {
      SetStatusText(platform::Utf8ToSjis("クリックでブラシサイズのリセット"));
    }
  } else {
    ShowStatus(statusItem);
  }
}

void TFormBrushControl::FormMouseUp(int x, int y) {
  // Dragging is read before view.MouseUp gets the chance to end the drag.
  if (view.sizeBar.Dragging && seams_.endBrushSizePreview) seams_.endBrushSizePreview();
  view.MouseUp(x, y);
  Refresh();
  const CWaitCursor wait;
  if (seams_.brushWindowChanged) seams_.brushWindowChanged();
}

void TFormBrushControl::CheckPointerLeave() {
  // The cursor is asked for directly, since an ordinary move event does not arrive once the
  // pointer is outside the widget.
  const QPoint p = Client()->mapFromGlobal(QCursor::pos());
  CheckPointerAt(p.x(), p.y());
}

void TFormBrushControl::CheckPointerAt(int x, int y) {
  // During a press the pointer may leave the area without ending the hover state, and
  // pointerInside stays as it was.
  if (view.pressed) return;
  const bool inside = x >= 0 && y >= 0 && x < view.image.GetWidth() && y < view.image.GetHeight();
  // Acts once, on the change from inside to outside, so an earlier call must have seen the pointer
  // inside. The move to (-1, -1) tells the view that the pointer is over none of its parts.
  if (inside != pointerInside && !inside) {
    view.MouseMove(-1, -1);
    Refresh();
    ShowStatus(statusItem);
  }
  pointerInside = inside;
}

}  // namespace tesk
