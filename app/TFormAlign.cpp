// The snap settings window: its pads, status line, guide placement and place.
#include "app/TFormAlign.h"

#include "app/SnapRules.h"
#include "app/TFormNavi.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "app/ToolWindowParts.h"
#include "core/CConfigFile.h"
#include "engine/CMangaAlign.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QStatusBar>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace tesk {
namespace {

constexpr const char* kSection = "AlignWindow";
constexpr int kStatusBarHeight = 19;
constexpr int kCell = kSnapPadCell;
constexpr std::uint32_t kGlyphPaper = 0xFFF4F4F4u;
constexpr std::uint32_t kGlyphInk = 0xFF202020u;

// Steps along the longer axis, so the line has no gaps, and finds the other coordinate by integer
// division. From (1, 16) to (6, 1) there are 15 steps; at i = 7, x is 1 + 35 / 15 = 3 and y is 16
// - 7 = 9. Both end points are drawn, and pixels outside the image are skipped.
void Line(CImage32& image, int x0, int y0, int x1, int y1) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    // A line whose ends coincide has 0 steps but still runs the loop once, so the division must be
    // avoided.
    const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
    const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
    if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight()) image.SetPixel(x, y, kGlyphInk);
  }
}

// Plots 64 points around 8.5, 8.5, the middle of an 18-pixel cell. The largest radius in use, 7,
// has a circumference of about 44 pixels, so 64 points leave no gaps; it covers columns 2 to 16.
void Circle(CImage32& image, double r) {
  for (int a = 0; a < 64; ++a) {
    const double t = a * 3.141592653589793 / 32.0;
    const int x = static_cast<int>(std::lround(8.5 + r * std::cos(t)));
    const int y = static_cast<int>(std::lround(8.5 + r * std::sin(t)));
    if (x >= 0 && y >= 0 && x < kCell && y < kCell) image.SetPixel(x, y, kGlyphInk);
  }
}

}  // namespace

// Returns false when the glyph's pixels cannot be allocated or filled. A mode without a case of
// its own is not refused: it falls to the default branch, the ruler for shapes and the curve for
// brushes.
bool DrawSnapGlyph(bool shape, int mode, CImage32& glyph) {
  if (!glyph.Resize(kCell, kCell) || !glyph.Fill(kGlyphPaper)) return false;
  if (mode == 0) {  // a cross-out
    Line(glyph, 4, 4, 13, 13);
    Line(glyph, 13, 4, 4, 13);
    return true;
  }
  if (shape) {
    switch (mode) {
      case 1:  // grid
        // v takes 3, 8 and 13, which gives three lines each way.
        for (int v = 3; v < kCell; v += 5) {
          Line(glyph, v, 1, v, 16);
          Line(glyph, 1, v, 16, v);
        }
        break;
      default:  // rulers: long ticks every 5 (cm) or every 2 (mm)
        Line(glyph, 1, 14, 16, 14);
        // Mode 2 puts ticks at x = 1, 6, 11 and 16, starting from row 6; the other ruler puts them
        // at the odd columns 1 to 15, starting lower at row 10.
        for (int x = 1; x < kCell - 1; x += mode == 2 ? 5 : 2) Line(glyph, x, mode == 2 ? 6 : 10, x, 14);
        break;
    }
    return true;
  }
  switch (mode) {
    case 1:  // parallel
      for (int d = 0; d < 3; ++d) Line(glyph, 1 + 5 * d, 16, 6 + 5 * d, 1);
      break;
    case 2:  // vertical and horizontal
      Line(glyph, 8, 1, 8, 16);
      Line(glyph, 1, 8, 16, 8);
      break;
    case 3:  // perspective box
      Line(glyph, 2, 6, 12, 6);
      Line(glyph, 2, 6, 2, 15);
      Line(glyph, 2, 15, 12, 15);
      Line(glyph, 12, 6, 12, 15);
      Line(glyph, 2, 6, 6, 2);
      Line(glyph, 12, 6, 15, 2);
      Line(glyph, 6, 2, 15, 2);
      break;
    case 4:  // radial
      // The end points are the four corners and a point near the middle of each side, so eight
      // rays leave the centre.
      for (const auto& [x, y] : {std::pair{0, 0}, std::pair{17, 0}, std::pair{0, 17}, std::pair{17, 17},
                                std::pair{8, 0}, std::pair{0, 8}, std::pair{17, 8}, std::pair{8, 17}}) {
        Line(glyph, 8, 8, x, y);
      }
      break;
    case 5:  // concentric
      Circle(glyph, 3.0);
      Circle(glyph, 7.0);
      break;
    default:  // curve
      // The sine swings 6 pixels about 8.5, so y stays between 2 and 15 and needs no bounds check.
      for (int x = 1; x < kCell - 1; ++x) {
        const int y = static_cast<int>(std::lround(8.5 + 6.0 * std::sin(x * 0.4)));
        glyph.SetPixel(x, y, kGlyphInk);
      }
      break;
  }
  return true;
}

// The button number is the index into Align.panelButtons, as FormCreate passes it, so the cases
// here must keep that array's order.
bool DrawCurvePanelIcon(int button, CImage32& icon) {
  constexpr int kSide = 20;
  if (!icon.Resize(kSide, kSide) || !icon.Fill(kGlyphPaper)) return false;
  switch (button) {
    case 0:  // close
      Line(icon, 5, 5, 14, 14);
      Line(icon, 14, 5, 5, 14);
      break;
    case 1:  // mirror top to bottom: a double arrow up and down
      Line(icon, 10, 3, 10, 16);
      Line(icon, 10, 3, 6, 7);
      Line(icon, 10, 3, 14, 7);
      Line(icon, 10, 16, 6, 12);
      Line(icon, 10, 16, 14, 12);
      break;
    case 2:  // mirror left to right
      Line(icon, 3, 10, 16, 10);
      Line(icon, 3, 10, 7, 6);
      Line(icon, 3, 10, 7, 14);
      Line(icon, 16, 10, 12, 6);
      Line(icon, 16, 10, 12, 14);
      break;
    default:  // rotate and scale: an open circle with an arrow head
      // 48 of 64 steps make three quarters of a circle. As y grows downwards, the arc runs from
      // the right through the bottom and the left and ends at the top, at (9, 4), next to the
      // arrow head's tip at (10, 4). Radius 6 about 9.5 stays inside the 20-pixel icon.
      for (int a = 0; a < 48; ++a) {
        const double t = a * 3.141592653589793 / 32.0;
        icon.SetPixel(static_cast<int>(std::lround(9.5 + 6.0 * std::cos(t))),
                      static_cast<int>(std::lround(9.5 + 6.0 * std::sin(t))), kGlyphInk);
      }
      Line(icon, 10, 4, 13, 1);
      Line(icon, 10, 4, 13, 7);
      break;
  }
  return true;
}

// The two blends pull ink and paper together: paper 0xF4 goes from 244 to about 247 and then 185,
// ink 0x20 from 32 to about 88 and then 66. They work on the pixels already there, so a second
// call on the same cell would darken it further; copy the glyph in afresh first.
void DimSnapCell(CImage32& image, int x) {
  image.FillRectBlend(x, 0, kCell, kCell, 0xFFFFFFFFu, 64);
  image.FillRectBlend(x, 0, kCell, kCell, 0xFF000000u, 64);
}

TFormAlign::TFormAlign(TMainForm& mainForm) : Align(mainForm.Align), mainForm_(mainForm) {
  SetCaption(platform::Utf8ToSjis("スナップ設定"));
  // Giving a widget a new parent with window flags also hides it, so the window stays hidden until
  // FormCreate or ResetPosition shows it.
  Widget()->setParent(mainForm.Widget(), Qt::Tool | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint);
  StatusBar.SetSimplePanel(true);
  auto* bar = static_cast<QStatusBar*>(StatusBar.Widget());
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(kStatusBarHeight);
  // The size must be final before the next line freezes it. The client keeps 75 - 19 = 56 rows,
  // and the lower pads end at 32 + 18 = 50.
  SetClientSize(206, 75 - kStatusBarHeight);
  Widget()->setFixedSize(Widget()->size());
  SpeedButtonBrush.SetBounds(178, 6, 23, 22);
  SpeedButtonBrush.SetCaption("+");
  SpeedButtonBrush.Widget()->setToolTip(QString::fromUtf8("スナップの中心・角度を設定します"));
  // A click on the button leaves the keyboard focus where it was.
  SpeedButtonBrush.Widget()->setFocusPolicy(Qt::NoFocus);
  SpeedButtonBrush.OnClick = [this] { BeginSnapPlacement(); };
  Client()->setFocusPolicy(Qt::ClickFocus);
  // With an input method active, letter keys could be taken for composing text and not arrive as
  // the key presses forwarded below.
  Client()->setAttribute(Qt::WA_InputMethodEnabled, false);
  OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) { FormMouseDown(x, y); };
  OnKeyDown = [this](std::uint16_t& key, TShiftState) { mainForm_.ForwardKeyDown(key); };
  OnKeyUp = [this](std::uint16_t& key, TShiftState) { mainForm_.ForwardKeyUp(key); };
  OnPaint = [this] { FormPaint(); };
  // No close box: a window manager that puts one there anyway only hides the
  // window, as the Tab key does, and the Tab key and the next start bring it back.
  wheel_ = std::make_unique<CWheelForwarder>(Client(), [this](bool down) {
    if (TMDIChild* child = mainForm_.ActiveChild()) child->FormMouseWheel(down);
  });
  // Comes last because it may show the window, and so paint it, and because it updates the button
  // and status bar set up above.
  FormCreate();
}

TFormAlign::~TFormAlign() = default;

void TFormAlign::FormCreate() {
  // Without a stored place the window gets the default one and is shown; with one, it is shown
  // only if it was stored as visible.
  if (!LoadToolWindowPlace(mainForm_.Config, kSection, TPlaceSize::kNone, *this, WindowShown)) {
    ResetPosition();
  } else if (WindowShown) {
    Show();
  }
  // The glyphs are drawn once here; PaintSnapButtons then merely copies and dims them.
  for (int mode = 0; mode < 7; ++mode) DrawSnapGlyph(false, mode, BrushGlyphs[static_cast<std::size_t>(mode)]);
  for (int mode = 0; mode < 4; ++mode) DrawSnapGlyph(true, mode, ShapeGlyphs[static_cast<std::size_t>(mode)]);
  ImageBrushOff.Resize(kCell, kCell);
  // One cell for each mode except off, which has an image of its own: 6 * 18 = 108 and 3 * 18 =
  // 54, the widths of kPadBrush and kPadShape.
  ImageBrush.Resize(6 * kCell, kCell);
  ImageShapeOff.Resize(kCell, kCell);
  ImageShape.Resize(3 * kCell, kCell);
  // The curve guide's panel: close, mirror top-bottom, mirror left-right, rotate.
  for (std::size_t i = 0; i < Align.panelButtons.size(); ++i) {
    DrawCurvePanelIcon(static_cast<int>(i), Align.panelButtons[i].icon);
  }
  // The client size was fixed in the constructor, so the buffer never needs resizing.
  // UpdateSnapStatus follows because it paints and needs both the buffer and the glyphs.
  BackBuffer = std::make_unique<CImageView>(GetClientWidth(), GetClientHeight());
  UpdateSnapStatus();
}

void TFormAlign::PaintSnapButtons() {
  // Showing the window in FormCreate can bring a paint event before the buffer exists. shown_ then
  // stays false, so a later paint event tries again.
  if (!BackBuffer) return;
  // Draws one row: glyph 0 into the separate off image, glyph k into cell k - 1 of the strip. Each
  // cell is copied before it is dimmed, so the dimming does not build up from one paint to the
  // next, and the current mode's cell keeps its full contrast.
  const auto row = [](CImage32& off, CImage32& modes, const CImage32* glyphs, int count, int current) {
    off.BltCopy(0, 0, glyphs[0]);
    if (current != 0) DimSnapCell(off, 0);
    for (int k = 1; k <= count; ++k) {
      modes.BltCopy(kCell * (k - 1), 0, glyphs[k]);
      if (current != k) DimSnapCell(modes, kCell * (k - 1));
    }
  };
  row(ImageBrushOff, ImageBrush, BrushGlyphs.data(), 6, Align.GetBrushSnap());
  row(ImageShapeOff, ImageShape, ShapeGlyphs.data(), 3, Align.GetShapeSnap());
  BackBuffer->Fill(GetPanelColor());
  BackBuffer->BltCopy(kPadBrushOff.left, kPadBrushOff.top, ImageBrushOff);
  BackBuffer->BltCopy(kPadBrush.left, kPadBrush.top, ImageBrush);
  BackBuffer->BltCopy(kPadShapeOff.left, kPadShapeOff.top, ImageShapeOff);
  BackBuffer->BltCopy(kPadShape.left, kPadShape.top, ImageShape);
  BackBuffer->DrawToWindowAt(platform_qt::ToWindowHandle(Client()), 0, 0);
  // From here on FormPaint has nothing to do; mode changes call PaintSnapButtons directly.
  shown_ = true;
}

void TFormAlign::FormPaint() {
  if (!shown_) PaintSnapButtons();
}

void TFormAlign::UpdateSnapStatus() {
  TMDIChild* child = mainForm_.ActiveChild();
  // The rules run first: their result enables the button, and the canvas guide, the status text
  // and the pads are brought up to date after them.
  Placeable = ApplySnapModeRules(Align, child != nullptr);
  // The guide drawn over the canvas follows the mode.
  if (child != nullptr) child->FormResize();
  SpeedButtonBrush.SetEnabled(Placeable);
  const std::string text = SnapStatusText(Align.GetBrushSnap(), Align.GetShapeSnap());
  if (StatusBar.GetSimpleText() != text) StatusBar.SetSimpleText(text);
  PaintSnapButtons();
}

// Depends on the brush mode alone. Parallel takes its direction at once from the centre of the
// view; the four guide modes only prepare Align for the points to come. Off and
// vertical/horizontal have nothing to place.
void TFormAlign::BeginSnapPlacement() {
  TMDIChild* child = mainForm_.ActiveChild();
  if (child == nullptr) return;
  const int mode = Align.GetBrushSnap();
  if (mode == kBrushSnapParallel) {
    double x = 0.0;
    double y = 0.0;
    // The centre is asked for in canvas coordinates, so it follows the view's scrolling; the casts
    // below drop the fraction.
    child->View.WindowCenterToCanvas(&x, &y);
    child->BeginSnapDirectionAt(static_cast<int>(x), static_cast<int>(y));
    UpdateSnapStatus();
  } else if (mode == kBrushSnapPerspective || mode == kBrushSnapRadial || mode == kBrushSnapConcentric ||
             mode == kBrushSnapCurve) {
    // Placement starts from nothing: points and counts left by an earlier guide are cleared along
    // with the drag state, so they cannot mix with the new ones. Pressing a pad sets settingGuide
    // back to 0.
    Align.settingGuide = 1;
    Align.clearOnRelease = 0;
    Align.dragCurve = 0;
    Align.dragCurvePoint = 0;
    Align.radialKind = 0;
    Align.vanishPointCount = 0;
    Align.curvePoints.clear();
    UpdateSnapStatus();
  }
  // Also reached in modes without a guide, so the keyboard returns to the main window after a
  // press with a document open.
  mainForm_.Widget()->activateWindow();
  mainForm_.SetFocus();
}

void TFormAlign::PaintBoxBrushOffMouseDown() {
  Align.SetBrushSnap(kBrushSnapOff);
  // Choosing a mode ends a guide placement still under way. This must precede UpdateSnapStatus,
  // which works from the new state.
  Align.settingGuide = 0;
  UpdateSnapStatus();
}

// x counts from the pad's left edge. Cell k - 1 shows mode k, so x = 40 lies in cell 40 / 18 = 2,
// where mode 3 is drawn; BrushPadMode has to agree with that layout.
void TFormAlign::PaintBoxBrushMouseDown(int x) {
  Align.SetBrushSnap(static_cast<std::uint8_t>(BrushPadMode(x)));
  Align.settingGuide = 0;
  UpdateSnapStatus();
}

// The brush mode is kept, but a guide placement under way ends here too.
void TFormAlign::PaintBoxShapeOffMouseDown() {
  Align.SetShapeSnap(kShapeSnapOff);
  Align.settingGuide = 0;
  UpdateSnapStatus();
}

void TFormAlign::PaintBoxShapeMouseDown(int x) {
  Align.SetShapeSnap(static_cast<std::uint8_t>(ShapePadMode(x)));
  Align.settingGuide = 0;
  UpdateSnapStatus();
}

// Hit-tests the pads in client coordinates. They do not overlap, so the order of the tests does
// not matter, and a press between them does nothing. The mouse button is dropped by the
// OnMouseDown handler, so any button selects.
void TFormAlign::FormMouseDown(int x, int y) {
  if (kPadBrushOff.Contains(x, y)) {
    PaintBoxBrushOffMouseDown();
  } else if (kPadBrush.Contains(x, y)) {
    PaintBoxBrushMouseDown(x - kPadBrush.left);
  } else if (kPadShapeOff.Contains(x, y)) {
    PaintBoxShapeOffMouseDown();
  } else if (kPadShape.Contains(x, y)) {
    PaintBoxShapeMouseDown(x - kPadShape.left);
  }
}

// Without a navigator the window goes to the main window's top right, 2 pixels in from the edge.
// WindowShown is set as well, so the reset is also what gets saved.
void TFormAlign::ResetPosition() {
  if (const TFormNavi* navi = mainForm_.FormNavi.get()) {
    SetLeft(navi->GetLeft());
    SetTop(navi->GetTop() + navi->GetHeight());
  } else {
    SetLeft(mainForm_.GetLeft() + mainForm_.GetWidth() - GetWidth() - 2);
    SetTop(mainForm_.GetTop());
  }
  WindowShown = true;
  if (!GetVisible()) Show();
}

void TFormAlign::SavePosition(CConfigFile& config) const { SaveToolWindowPlace(config, kSection, TPlaceSize::kNone, *this, WindowShown); }

void TFormAlign::ShowFromTab(bool show) { ShowFromTabKey(*this, WindowShown, show); }

// bottom is the first row below the window, so another window can use it directly as its top. The
// answer is true even while this window is hidden.
bool TFormAlign::PlaceBelow(int& left, int& bottom) const {
  left = GetLeft();
  bottom = GetTop() + GetHeight();
  return true;
}

// Registers two callbacks and creates nothing itself. The first builds the window and fills the
// seams; the second saves its place.
void InstallSnapWindow(TMainForm& mainForm) {
  mainForm.Windows().RegisterWindow("TFormAlign", [&mainForm] {
    mainForm.FormAlign = std::make_unique<TFormAlign>(mainForm);
    // The handlers below hold this bare pointer while mainForm.FormAlign owns the window, so they
    // must not be called once that owner is reset or replaced.
    TFormAlign* window = mainForm.FormAlign.get();
    TMainWindowSeams& seams = mainForm.MainSeams;
    seams.updateSnapStatus = [window] { window->UpdateSnapStatus(); };
    seams.beginSnapPlacement = [window] { window->BeginSnapPlacement(); };
    mainForm.RegisterToolWindow(TTabWindow::kAlign,
                                {.showFromTab = [window](bool show) { window->ShowFromTab(show); }});
    seams.activeDocumentChanged.AddFirst([window](TMDIChild*) { window->UpdateSnapStatus(); });
    mainForm.DocumentSeams.snapButtons = [window] { window->PaintSnapButtons(); };
    mainForm.SetRefreshHandler(TRefreshEffect::Snap, [window] { window->UpdateSnapStatus(); });
  });
  mainForm.Windows().RegisterSettingsWriter(kSection, [&mainForm](CConfigFile& config) {
    // The writer is registered apart from the window's creation, so it must cope with there being
    // no window.
    if (mainForm.FormAlign) mainForm.FormAlign->SavePosition(config);
  });
}

}  // namespace tesk
