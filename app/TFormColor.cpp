// The colour window: the picker's pointer handling, painting, labels, the
// copy of the colour text and the placement.
#include "app/TFormColor.h"

#include "app/TFormNavi.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "app/ToolWindowParts.h"
#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "engine/RefreshFlags.h"
#include "platform/CClipboard.h"
#include "platform/TextConvert.h"
#include "platform_qt/MouseCapture.h"
#include "platform_qt/WindowHandle.h"

#include <QEvent>
#include <QFont>
#include <QWheelEvent>
#include <QWidget>

#include <array>
#include <cstdio>

namespace tesk {
namespace {

constexpr const char* kSection = "ColorWindow";
constexpr int kClientWidth = 206;
constexpr int kClientHeight = 136;
constexpr int kSquareSize = 128;
constexpr int kStripWidth = 20;
constexpr int kOriginX = 52;  // the square's place, PaintBox's
constexpr int kOriginY = 4;
// The strip starts at 52 + 132 = 184, 4 pixels right of the 128-pixel square, and ends at 204
// inside the 206-pixel client.
constexpr int kStripGap = 132;  // from the square's left edge to the strip's
constexpr int kSwatchX = 6;     // PaintBoxC's place
constexpr int kSwatchY = 4;
constexpr int kSwatchSide = 40;

// The hue marker at the strip's left edge: a small pointer, the key colour
// where the strip shows through.
constexpr std::array<const char*, 7> kHueMarker{
    "#....", "##...", "#o#..", "#oo#.", "#o#..", "##...", "#....",
};

// Turns the text pattern into a 5 x 7 image: '#' black, 'o' white, and the rest the palette's key
// colour. The loops and kHueMarker must keep the same size.
CImage32 HueMarker() {
  CImage32 marker(5, 7);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 5; ++x) {
      const char c = kHueMarker[static_cast<std::size_t>(y)][x];
      marker.SetPixel(x, y, c == '#' ? 0xFF000000u : c == 'o' ? 0xFFFFFFFFu : CColorPalette::kIndicatorKey);
    }
  }
  return marker;
}

// The mask keeps the value to two digits, so the buffer of three, with its terminating zero, is
// enough; 0x12AB gives "AB".
std::string Hex2(std::uint32_t v) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(v & 0xFFu));
  return text;
}

}  // namespace

// The density label stays empty unless the three channels are equal.
TColorLabels MakeColorLabels(std::uint32_t color) {
  const std::uint32_t r = (color >> 16) & 0xFFu;
  const std::uint32_t g = (color >> 8) & 0xFFu;
  const std::uint32_t b = color & 0xFFu;
  TColorLabels labels;
  labels.r = "R : " + std::to_string(r);
  labels.g = "G : " + std::to_string(g);
  labels.b = "B : " + std::to_string(b);
  if (r == g && g == b) {
    // Black gives 100 and white 0, with the fraction dropped: for grey 128 it is (255 - 128) * 100
    // / 255 = 12700 / 255 = 49.
    const std::uint32_t density = (255 - (r + g + b) / 3) * 100 / 255;
    labels.density = "[ " + std::to_string(density) + " % ]";
  }
  labels.rgb = "#" + ColorCopyText(color);
  return labels;
}

// The alpha byte is left out and there is no leading '#', so 0xFFFF8000 gives "FF8000". The label
// adds the '#' itself; the clipboard gets the text without it.
std::string ColorCopyText(std::uint32_t color) { return Hex2(color >> 16) + Hex2(color >> 8) + Hex2(color); }

TFormColor::TFormColor(TMainForm& mainForm) : mainForm_(mainForm) {
  SetCaption(platform::Utf8ToSjis("カラー"));
  // A tool window over the main window with its close box.
  Widget()->setParent(mainForm.Widget(), Qt::Tool | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetClientSize(kClientWidth, kClientHeight);
  // Freezes the size just set, so the fixed coordinates used for drawing and hit-testing stay
  // valid.
  Widget()->setFixedSize(Widget()->size());
  Client()->setFocusPolicy(Qt::ClickFocus);
  // The proportional Japanese Gothic of the window's design, 12 pixels high.
  QFont font = Client()->font();
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  font.setPixelSize(12);
  Client()->setFont(font);
  // The hexadecimal text is the widest; it keeps clear of the square.
  font.setPixelSize(11);
  LabelRGB.Widget()->setFont(font);

  // These controls stay hidden. The swatch, square and strip are drawn into BackBuffer by
  // PaintWindow, and presses are matched by coordinates in the form's own handlers.
  PaintBoxC.SetBounds(kSwatchX, kSwatchY, kSwatchSide, kSwatchSide);
  PaintBoxC.SetVisible(false);
  PaintBoxC.SetEnabled(false);
  PaintBox.SetBounds(kOriginX, kOriginY, kSquareSize, kSquareSize);
  PaintBox.SetVisible(false);
  // 184 is kOriginX + kStripGap, the place where the strip is painted; change them together.
  ImageHue.SetBounds(184, 4, kStripWidth, kSquareSize);
  ImageHue.SetVisible(false);
  ImageHuePos.SetBounds(12, 15, 5, 7);
  ImageHuePos.SetVisible(false);
  LabelR.SetBounds(6, 52, 40, 12);
  LabelG.SetBounds(6, 68, 40, 12);
  LabelB.SetBounds(6, 84, 40, 12);
  LabelDensity.SetBounds(4, 102, 44, 12);
  LabelRGB.SetBounds(2, 120, 48, 12);
  CopyItem.SetCaption("&Copy");
  CopyItem.OnClick = [this] { CopyItemClick(); };
  PopupMenu.Items().Add(&CopyItem);

  OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseDown(button, x, y); };
  // The second press of a double click is a press of its own here: two
  // quick clicks on the swatch swap twice.
  OnDblClick = [this] { FormMouseDown(lastPressButton_, lastPressX_, lastPressY_); };
  // Any of the three buttons counts as held, so a drag works with whichever one started it.
  OnMouseMove = [this](TShiftState shift, int x, int y) {
    FormMouseMove((shift & (ssLeft | ssRight | ssMiddle)) != 0, x, y);
  };
  OnMouseUp = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseUp(button, x, y); };
  OnKeyDown = [this](std::uint16_t& key, TShiftState) { mainForm_.ForwardKeyDown(key); };
  OnKeyUp = [this](std::uint16_t& key, TShiftState) { mainForm_.ForwardKeyUp(key); };
  // The backing image keeps what was drawn; a paint event draws it only once.
  OnPaint = [this] {
    if (!painted_) PaintWindow();
  };
  OnClose = [this](TCloseAction&) { FormClose(); };
  wheel_ = std::make_unique<CWheelForwarder>(Client(), [this](bool down) { FormMouseWheel(down); });
  // Comes last because it may show the window, which needs the handlers and label bounds set
  // above.
  FormCreate();
}

TFormColor::~TFormColor() = default;

void TFormColor::FormCreate() {
  // Keys go to the tool shortcuts, never to an input method.
  Client()->setAttribute(Qt::WA_InputMethodEnabled, false);
  // Both rectangles are in client coordinates, so the mouse handlers can pass x and y to Palette
  // unchanged.
  Palette.Create(kSquareSize, kStripWidth, NRECT(kOriginX, kOriginY, kSquareSize, kSquareSize),
                 NRECT(kOriginX + kStripGap, kOriginY, kStripWidth, kSquareSize));
  ImageHue.SetPicture(Palette.stripSource);
  const CImage32 marker = HueMarker();
  ImageHuePos.SetPicture(marker);
  Palette.SetHueIndicator(marker);
  // The control's colours and the picker are reset together so that they agree. While the engine
  // is busy, or without a control, neither is touched.
  if (!IsEngineBusy() && mainForm_.MangaControl) {
    mainForm_.MangaControl->ResetColors();
    Palette.Reset();
  }
  UpdateLabels();

  // Without a stored place the window gets the default one and is shown; with one, it is shown
  // only if it was stored as visible.
  if (!LoadToolWindowPlace(mainForm_.Config, kSection, TPlaceSize::kNone, *this, WindowShown)) {
    ResetPosition();
  } else if (WindowShown) {
    Show();
  }
}

void TFormColor::ResetPosition() {
  // Sits against the navigator's left edge with the tops level.
  if (const TFormNavi* navi = mainForm_.FormNavi.get()) {
    SetLeft(navi->GetLeft() - GetWidth());
    SetTop(navi->GetTop());
  } else {
    // No navigator: at the main window's right edge.
    SetLeft(mainForm_.GetLeft() + mainForm_.GetWidth() - GetWidth());
    SetTop(mainForm_.GetTop());
  }
  WindowShown = true;
  if (!GetVisible()) Show();
}

void TFormColor::SavePosition(CConfigFile& config) const {
  SaveToolWindowPlace(config, kSection, TPlaceSize::kNone, *this, WindowShown);
}

void TFormColor::ShowFromTab(bool show) { ShowFromTabKey(*this, WindowShown, show); }

// Records that the user closed the window, so that SavePosition stores it as hidden.
void TFormColor::FormClose() { WindowShown = false; }

// Carries the colour from the control to the picker, the opposite way to FormMouseMove. Palette
// must have the colour before PaintWindow copies its views; the palette selection and the previews
// follow.
void TFormColor::SyncForeColor() {
  if (!mainForm_.MangaControl) return;
  const CWaitCursor wait;
  Palette.SetColor(mainForm_.MangaControl->GetForeColor());
  PaintWindow();
  if (Seams.selectPaletteEntry) Seams.selectPaletteEntry();
  mainForm_.RefreshAllWindows(kRefreshPreviews);
}

// The back colour goes in first and the fore colour over it, shifted up and left, so the fore
// square covers the overlap. Both are made opaque. Without a control the area keeps just the panel
// colour.
void TFormColor::PaintSwatch(std::uint32_t panel) {
  CImage32 swatch(kSwatchSide, kSwatchSide);
  swatch.Fill(panel);
  if (const CMangaControl* control = mainForm_.MangaControl.get()) {
    swatch.FillRect(10, 10, 30, 30, control->GetBackColor() | 0xFF000000u);
    CImage32::DrawRect(swatch, 9, 9, 32, 32, TPaintColor{0xFF000000u, 128});
    swatch.FillRect(0, 0, 30, 30, control->GetForeColor() | 0xFF000000u);
    CImage32::DrawRect(swatch, 0, 0, 30, 30, TPaintColor{0xFFFF0000u, 255});
    CImage32::DrawRect(swatch, 1, 1, 28, 28, TPaintColor{0xFFFF0000u, 255});
  }
  BackBuffer.BltCopy(kSwatchX, kSwatchY, swatch);
}

// Everything is put together in BackBuffer and reaches the window in one draw, so no half-painted
// state shows. The fill must come first, as it covers the whole buffer.
void TFormColor::PaintWindow() {
  const std::uint32_t panel = GetPanelColor();
  BackBuffer.Fill(panel);
  BackBuffer.BltCopy(kOriginX, kOriginY, Palette.squareView);
  BackBuffer.BltCopy(kOriginX + kStripGap, kOriginY, Palette.stripView);
  PaintSwatch(panel);
  BackBuffer.DrawToWindowAt(platform_qt::ToWindowHandle(Client()), 0, 0);
  // Later paint events are now left to the backing image, so code that changes a colour must call
  // PaintWindow itself.
  painted_ = true;
  UpdateLabels();
}

void TFormColor::UpdateLabels() {
  // Black stands in while there is no control.
  const std::uint32_t color = mainForm_.MangaControl ? mainForm_.MangaControl->GetForeColor() : 0xFF000000u;
  const TColorLabels labels = MakeColorLabels(color);
  // Captions are rewritten only when they change.
  const auto set = [](TLabel& label, const std::string& text) {
    if (label.GetCaption() != text) label.SetCaption(text);
  };
  set(LabelR, labels.r);
  set(LabelG, labels.g);
  set(LabelB, labels.b);
  set(LabelDensity, labels.density);
  set(LabelRGB, labels.rgb);
}

void TFormColor::FormMouseDown(TMouseButton button, int x, int y) {
  // Kept for OnDblClick, which passes neither button nor position.
  lastPressButton_ = button;
  lastPressX_ = x;
  lastPressY_ = y;
  const NRECT swatch(kSwatchX, kSwatchY, kSwatchSide, kSwatchSide);
  if (swatch.Contains(x, y)) {
    // A press on the swatch ends here even when the swap is not possible; it does not reach the
    // picker.
    if (IsEngineBusy() || !mainForm_.MangaControl) return;
    mainForm_.MangaControl->SwapColors();
    // SwapColors changes the control alone, so the picker and the views still have to be brought
    // into line.
    SyncForeColor();
    return;
  }
  Palette.MouseDown(x, y);
  // Treating the press as a move with the button held picks the colour under the pointer at once,
  // without waiting for a drag.
  FormMouseMove(true, x, y);
}

void TFormColor::FormMouseMove(bool buttonHeld, int x, int y) {
  if (buttonHeld) {
    Palette.MouseMove(x, y);
    // The control takes the colour only during a drag that began in the picker, and before
    // PaintWindow, because the swatch and labels are read from the control.
    if (Palette.IsDragging() && mainForm_.MangaControl) mainForm_.MangaControl->SetForeColor(Palette.GetColor());
  }
  PaintWindow();
}

void TFormColor::FormMouseUp(TMouseButton, int x, int y) {
  Palette.MouseUp();
  PaintWindow();
  // The previews are refreshed on release and not during the drag, so one drag costs one refresh.
  mainForm_.RefreshAllWindows(kRefreshPreviews);
  UpdateLabels();
  if (Seams.selectPaletteEntry) Seams.selectPaletteEntry();
  // The colour text's menu opens on the release of any button over it.
  const NRECT text(LabelRGB.GetLeft(), LabelRGB.GetTop(), LabelRGB.GetWidth(), LabelRGB.GetHeight());
  if (text.Contains(x, y)) {
    int sx = 0;
    int sy = 0;
    // If the pointer's screen position is not available, the release point is converted from
    // client to screen coordinates, which Popup is given in either case.
    if (!GetCursorPos(sx, sy)) {
      sx = x;
      sy = y;
      ClientToScreen(platform_qt::ToWindowHandle(Client()), sx, sy);
    }
    PopupMenu.Popup(sx, sy);
  }
}

void TFormColor::FormMouseWheel(bool down) {
  // The wheel acts on the active document, not on the picker; without a document it does nothing.
  if (TMDIChild* child = mainForm_.ActiveChild()) child->FormMouseWheel(down);
}

void TFormColor::CopyItemClick() {
  if (!mainForm_.MangaControl) return;
  // A clipboard that cannot be written keeps what it held.
  platform::PutClipboardText(ColorCopyText(mainForm_.MangaControl->GetForeColor()));
}

// Registers the window's creation and the saving of its place. The handlers hold a bare pointer to
// a window that mainForm.FormColor owns, so they must not be called after that owner is reset.
void InstallColorWindow(TMainForm& mainForm) {
  mainForm.Windows().RegisterWindow("TFormColor", [&mainForm] {
    mainForm.FormColor = std::make_unique<TFormColor>(mainForm);
    TFormColor* color = mainForm.FormColor.get();
    TMainWindowSeams& seams = mainForm.MainSeams;
    seams.colorWindowPlace = [color](int& left, int& top) {
      left = color->GetLeft();
      top = color->GetTop();
      return true;
    };
    mainForm.RegisterToolWindow(TTabWindow::kColor, {.showFromTab = [color](bool show) { color->ShowFromTab(show); }});
    // ColorRepaint just draws again, while ForeColor first takes the control's colour into the
    // picker.
    mainForm.SetRefreshHandler(TRefreshEffect::ColorRepaint, [color] { color->PaintWindow(); });
    mainForm.SetRefreshHandler(TRefreshEffect::ForeColor, [color] { color->SyncForeColor(); });
  });
  mainForm.Windows().RegisterSettingsWriter(kSection, [&mainForm](CConfigFile& config) {
    // The writer is registered apart from the window's creation, so it must cope with there being
    // no window.
    if (mainForm.FormColor) mainForm.FormColor->SavePosition(config);
  });
}

}  // namespace tesk
