// The drag previews as the window shows them: the back buffer shown again,
// then black outlines with their white twins, drawn from the snapped drag
// points and the box options; the crosshair goes through the overlay.
#include "tests/input/PressFixture.h"
#include "tests/platform_qt/SurfaceTestWindow.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>

namespace tesk::testing_input {
namespace {

// The tests put the press point and the pointer straight into the event of a TPaintDoc, call one
// drawing method and read pixels back from a grab of the window. The buffers hold kFrame
// beforehand, so an untouched spot shows that colour after a repaint, while a window that was
// never drawn on stays grey. The crosshair test reads the overlay buffer too, and the last test
// sends real mouse events, so there the choice of band is tested along with its drawing. View
// angle and tool are set before the drawing call, which works from both.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
// The three channels differ from one another, so a bare repaint can be taken neither for black or
// white nor for the grey of an undrawn window.
constexpr std::uint32_t kFrame = 0xFF406080u;  // what the back buffer holds

struct TPaintDoc : TPressDoc {
  // The size equals the client size that TControllerDoc gives the view, so view coordinates and
  // grabbed pixels agree.
  testing_qt::CSurfaceWindow window{400, 300};

  // Both buffers get the frame colour, so a repaint looks the same whether the view shows the
  // plain or the rotated one.
  explicit TPaintDoc(std::int8_t kind = kLayerKind32) : TPressDoc(kind) {
    view.backBuffer->Fill(kFrame);
    view.rotatedBuffer->Fill(kFrame);
  }
  platform::TWindowHandle Handle() { return window.Handle(); }
  // The window pixel where the canvas point is shown.
  QPoint WindowOf(CVector2<double> c) const {
    double wx = 0.0, wy = 0.0;
    view.CanvasToWindow(c.x, c.y, &wx, &wy);
    // The drawing origin is added before truncating. Cutting the two parts separately could land
    // one pixel off: 0.6 + 0.6 gives pixel 1, but 0 + 0 gives 0.
    return {static_cast<int>(std::trunc(view.blitX + wx)), static_cast<int>(std::trunc(view.blitY + wy))};
  }
  // The snapped pointer in window coordinates (without the drawing origin).
  void PointerAt(CVector2<double> c) {
    // The raw and the snapped pointer get the same point, so a preview comes out the same
    // whichever of them it reads.
    event.cursorPos = c;
    event.moveSnapPos = c;
    // The window position is worked out once, with the view as it is now. A test that turns the
    // view must do so before calling this, or the stored position belongs to the old angle.
    view.CanvasToWindow(c.x, c.y, &event.moveSnapWinPos.x, &event.moveSnapWinPos.y);
  }
  void PressAtPoint(CVector2<double> c) {
    event.pressPos = c;
    event.snapPos = c;
  }
};

// Alpha is masked off, since only the colour tells whether the back buffer is what shows.
bool IsFrame(QRgb pixel) { return (pixel & 0xFFFFFFu) == (kFrame & 0xFFFFFFu); }

TEST(DragPreview, RectangleBandsFollowTheBoxOptions) {
  // The probes are worked out by hand. Square case: a press at (50, 50) and a pointer at (90, 60)
  // take the longer side, 40, so the box ends at y = 90 and (70, 90) is black, while (70, 60), the
  // bottom edge without squaring, stays clear. From the centre: a drag of (20, 10) from (100, 100)
  // gives the box 80..120 by 90..110.
  struct TCase {
    const char* what;
    std::uint8_t group, sub;
    std::function<void(CMangaControl&)> options;
    CVector2<double> from, to;
    std::vector<CVector2<double>> black;  // canvas points on the band
    std::vector<CVector2<double>> clear;  // canvas points the band leaves
  } cases[] = {
      {"dragged up and to the left", 4, 0, [](CMangaControl&) {}, {60, 60}, {20, 30},
       {{40, 60}, {40, 30}, {20, 45}, {60, 45}}, {{40, 45}}},
      {"square: 40 x 10 becomes 40 x 40", 1, 0, [](CMangaControl& c) { c.fillAspect = true; }, {50, 50}, {90, 60},
       {{70, 90}, {90, 70}}, {{70, 60}}},
      {"square to the left and down", 1, 0, [](CMangaControl& c) { c.fillAspect = true; }, {50, 50}, {10, 60},
       {{30, 90}, {10, 70}}, {}},
      {"from the centre", 4, 0, [](CMangaControl& c) { c.selectCenter = true; }, {100, 100}, {120, 110},
       {{100, 90}, {100, 110}, {80, 100}, {120, 100}}, {{100, 100}}},
      {"rounded corners leave the corner", 4, 0,
       [](CMangaControl& c) {
         // Rounding pulls the line away from the box corners, so the corners must be clear while
         // the middles of the edges stay black.
         c.selectRound = true;
         c.selectRoundRate = 1.0;
       },
       {20, 20}, {120, 80}, {{70, 20}, {20, 50}}, {{20, 20}, {120, 80}}},
      {"the rectangle frame is never rounded", 1, 7, [](CMangaControl& c) { c.fillRound = true; }, {20, 20},
       {120, 80}, {{70, 20}, {20, 20}}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPaintDoc t;
    t.UseTool(c.group, c.sub);
    // The options are matched to the tool group: the rows of group 4 set the select fields, the
    // rows of group 1 the fill fields.
    c.options(t.control);
    t.PressAtPoint(c.from);
    t.PointerAt(c.to);
    t.event.DrawRectBand(t.Handle());
    const QImage shown = t.window.Grab();
    for (const CVector2<double>& p : c.black) {
      // The comparison is exact, so a blended or antialiased outline pixel would fail here.
      EXPECT_EQ(shown.pixel(t.WindowOf(p)), kBlack) << p.x << ", " << p.y;
    }
    for (const CVector2<double>& p : c.clear) {
      EXPECT_TRUE(IsFrame(shown.pixel(t.WindowOf(p)))) << p.x << ", " << p.y;
    }
  }
}

TEST(DragPreview, TheWhiteTwinLiesBesideTheBlackLine) {
  TPaintDoc t;
  t.UseTool(4, 0);
  t.PressAtPoint({20, 20});
  t.PointerAt({120, 80});
  t.event.DrawRectBand(t.Handle());
  const QImage shown = t.window.Grab();
  const QPoint top = t.WindowOf({70, 20});
  EXPECT_EQ(shown.pixel(top), kBlack);
  // (70, 20) is the middle of the top edge and (20, 50) lies on the left edge, both far from the
  // corners, where the other edge's twin could interfere.
  EXPECT_EQ(shown.pixel(top + QPoint(0, 1)), kWhite) << "a flat edge's twin lies one pixel lower";
  const QPoint left = t.WindowOf({20, 50});
  EXPECT_EQ(shown.pixel(left + QPoint(1, 0)), kWhite) << "an upright edge's twin one pixel to the right";
}

TEST(DragPreview, MovingTheSelectionOutlineOnlyRepaints) {
  TPaintDoc t;
  t.UseTool(4, 1);
  // With this set, all three band methods must stop after showing the back buffer, although a
  // press point, a pointer and clicked points are all there to draw from.
  t.event.movingSelection = 1;
  t.event.points1 = {{20, 20}, {80, 20}};
  t.PressAtPoint({20, 20});
  t.PointerAt({120, 80});
  // The list deduces a single member pointer type, so the three methods must keep the same
  // signature.
  for (auto draw : {&CMangaEvent::DrawRectBand, &CMangaEvent::DrawEllipseBand, &CMangaEvent::DrawPolylineBand}) {
    (t.event.*draw)(t.Handle());
    const QImage shown = t.window.Grab();
    // Without the flag, (70, 20) would lie on the rectangle's top edge, at the ellipse's highest
    // point and on the polyline's first segment.
    EXPECT_TRUE(IsFrame(shown.pixel(t.WindowOf({70, 20}))));
    EXPECT_TRUE(IsFrame(shown.pixel(t.WindowOf({50, 20}))));
  }
}

TEST(DragPreview, EllipseFromTheCentreAndNoneOnATurnedVectorLayer) {
  TPaintDoc t;
  t.UseTool(4, 1);
  t.control.selectCenter = true;
  t.PressAtPoint({100, 100});
  t.PointerAt({120, 110});
  t.event.DrawEllipseBand(t.Handle());
  const QImage shown = t.window.Grab();
  // The box runs from the press point less the drag to the press point plus it.
  auto darkInColumn = [&](int x) {
    // The leftmost pixel of the curve need not fall exactly on the centre row, so ten canvas
    // pixels around y = 100 are searched.
    for (int y = t.WindowOf({0, 95}).y(); y <= t.WindowOf({0, 105}).y(); ++y) {
      if (shown.pixel(x, y) == kBlack) return true;
    }
    return false;
  };
  // The drag of (20, 10) about (100, 100) puts the ellipse's left end at x = 80. Column 77 lies
  // outside it, so black there would mean a box that is too wide.
  EXPECT_TRUE(darkInColumn(t.WindowOf({80, 100}).x()));
  EXPECT_FALSE(darkInColumn(t.WindowOf({77, 100}).x()));
  EXPECT_TRUE(IsFrame(shown.pixel(t.WindowOf({100, 100}))));

  TPaintDoc v(kLayerKindVector);
  v.UseTool(1, 1);
  // Turned before PointerAt, which converts the pointer with the current angle.
  v.view.GetInfo().angle = 0.5;
  v.PressAtPoint({100, 100});
  v.PointerAt({120, 110});
  v.event.DrawEllipseBand(v.Handle());
  v.event.DrawRectBand(v.Handle());
  const QImage untouched = v.window.Grab();
  // The window still has its own grey in the middle, so both methods returned before touching it.
  // That differs from a moving selection, where the back buffer is still shown.
  EXPECT_TRUE(testing_qt::IsGrey(untouched.pixel(200, 150))) << "not even the repaint";
}

TEST(DragPreview, PolylineRunsOnToThePointerWithoutClosing) {
  TPaintDoc t;
  t.UseTool(1, 2);
  // Three corners of a square are clicked and the pointer stands at the fourth, so only the side
  // from (20, 80) back to (20, 20) should be missing.
  t.event.points1 = {{20, 20}, {80, 20}, {80, 80}};
  t.PointerAt({20, 80});
  t.event.DrawPolylineBand(t.Handle());
  QImage shown = t.window.Grab();
  EXPECT_EQ(shown.pixel(t.WindowOf({50, 20})), kBlack);
  EXPECT_EQ(shown.pixel(t.WindowOf({80, 50})), kBlack);
  // This probe lies on the loose segment from the last clicked point to the pointer.
  EXPECT_EQ(shown.pixel(t.WindowOf({50, 80})), kBlack);
  EXPECT_TRUE(IsFrame(shown.pixel(t.WindowOf({20, 50})))) << "not closed back to the first point";

  // One clicked point is enough for a preview: a single segment to the pointer.
  t.event.points1 = {{20, 20}};
  t.PointerAt({60, 20});
  t.event.DrawPolylineBand(t.Handle());
  shown = t.window.Grab();
  EXPECT_EQ(shown.pixel(t.WindowOf({40, 20})), kBlack);
  // This pixel was black in the first preview, so the frame colour shows that the back buffer is
  // put back before each drawing.
  EXPECT_TRUE(IsFrame(shown.pixel(t.WindowOf({50, 80})))) << "the last preview is gone";
}

TEST(DragPreview, PressLineKeepsToAnAxisWithShiftForTheMeasuringTools) {
  struct TCase {
    const char* what;
    std::uint8_t group, sub;
    // With Shift the longer component wins and a tie goes upright: (30, 30) becomes (0, 30), so
    // (0, 15) is on the line, while (31, 30) becomes (31, 0), so (15, 0) is.
    double dx, dy;  // window pixels
    QPoint on, off;  // window offsets from the press point
  } cases[] = {
      {"gradation, diagonal tie: upright", 2, 0, 30, 30, {0, 15}, {15, 15}},
      {"gradation, wider: level", 2, 0, 31, 30, {15, 0}, {15, 15}},
      {"ruler", 6, 5, 10, 40, {0, 20}, {5, 20}},
      {"brush: Shift changes nothing here", 0, 0, 30, 30, {15, 15}, {0, 15}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPaintDoc t;
    t.UseTool(c.group, c.sub);
    t.Hold({vk::kShift});
    // On a turned view, a lock to the canvas axes would come out slanted in the window and miss
    // the probes.
    t.view.GetInfo().angle = 0.6;  // the lock works on the screen
    // The press point shown in the middle of the window.
    CVector2<double> press;
    // Chosen from the window side, so that the press point and offsets of up to 40 pixels stay
    // inside the window at this angle.
    t.view.WindowToCanvas(150.0, 120.0, &press.x, &press.y);
    t.PressAtPoint(press);
    double px = 0.0, py = 0.0;
    t.view.CanvasToWindow(press.x, press.y, &px, &py);
    // Set directly instead of through PointerAt, because the offsets in the table are window
    // pixels.
    t.event.moveSnapWinPos = {px + c.dx, py + c.dy};
    t.event.DrawPressLine(t.Handle());
    const QImage shown = t.window.Grab();
    const QPoint p0(static_cast<int>(std::trunc(t.view.blitX + px)), static_cast<int>(std::trunc(t.view.blitY + py)));
    EXPECT_EQ(shown.pixel(p0 + c.on), kBlack);
    // Only the absence of the black line is asked for, not what else the pixel shows.
    EXPECT_NE(shown.pixel(p0 + c.off), kBlack);
  }
}

TEST(DragPreview, LastStrokeLineFromAPlacedPointUnlessAGuideIsBeingSet) {
  TPaintDoc t;
  t.UseTool(0, 0);
  t.event.lastPointPos = {20, 20};
  t.event.lastPointSet = 1;
  // The pointer alone is set, without a snapped position, so the line has to end at cursorPos.
  t.event.cursorPos = {60, 20};
  t.event.DrawLastStrokeLine(t.Handle());
  EXPECT_EQ(t.window.Grab().pixel(t.WindowOf({40, 20})), kBlack);

  TPaintDoc g;
  g.snap.settingGuide = 1;
  g.event.lastPointPos = {20, 20};
  g.event.lastPointSet = 1;
  g.event.cursorPos = {60, 20};
  g.event.DrawLastStrokeLine(g.Handle());
  // The frame colour, not the window's grey, is expected: the repaint still takes place and only
  // the line is left out.
  EXPECT_TRUE(IsFrame(g.window.Grab().pixel(g.WindowOf({40, 20}))));

  // Before any stroke there is no point to draw from, not even (0, 0).
  TPaintDoc n;
  n.UseTool(0, 0);
  // (30, 15) is halfway between (0, 0) and this pointer, so a line from an unset point at the
  // origin would show there.
  n.event.cursorPos = {60, 30};
  n.event.DrawLastStrokeLine(n.Handle());
  EXPECT_TRUE(IsFrame(n.window.Grab().pixel(n.WindowOf({30, 15}))));
}

TEST(DragPreview, BaseCrosshairIsHalfRedWithAWhiteTwinInTheOverlay) {
  TPaintDoc t;
  // The crosshair is placed by the last mouse position in window pixels: its level line runs along
  // y = 40, its upright one along x = 50.
  t.event.lastX = 50;
  t.event.lastY = 40;
  t.event.DrawBaseCrosshair(t.Handle());
  const CImage32& overlay = *t.view.overlayBuffer;
  const auto red = [](std::uint32_t p) { return (p >> 16) & 0xFF; };
  const auto green = [](std::uint32_t p) { return (p >> 8) & 0xFF; };
  // Half red over the frame's colour, then half white one pixel beside it.
  const std::uint32_t horizontal = overlay.GetPixel(10, 40);
  // Half red over the frame gives red (0x40 + 0xFF) / 2 = 0x9F and green 0x60 / 2 = 0x30. Half
  // white gives green (0x60 + 0xFF) / 2 = 0xAF. The limits leave room for rounding.
  EXPECT_GT(red(horizontal), 0x90u);
  EXPECT_LT(green(horizontal), 0x60u);
  EXPECT_GT(green(overlay.GetPixel(10, 41)), 0x90u);
  const std::uint32_t vertical = overlay.GetPixel(50, 10);
  EXPECT_GT(red(vertical), 0x90u);
  EXPECT_LT(green(vertical), 0x60u);
  EXPECT_GT(green(overlay.GetPixel(51, 10)), 0x90u);
  // (10, 10) is on neither line, so the rest of the overlay must be a plain copy of the frame.
  EXPECT_EQ(overlay.GetPixel(10, 10) & 0xFFFFFFu, kFrame & 0xFFFFFFu);
  // The back buffer itself is left as it was, and the window shows the overlay.
  EXPECT_EQ(t.view.backBuffer->GetPixel(10, 40) & 0xFFFFFFu, kFrame & 0xFFFFFFu);
  EXPECT_GT(qRed(t.window.Grab().pixel(10, 40)), 0x90);
}

// The bands as the motion handler draws them for the tool that pressed.
TEST(DragPreview, MotionDrawsTheBandOfTheToolThatPressed) {
  struct TCase {
    const char* what;
    std::uint8_t group, sub;
    std::uint8_t button;
    std::vector<std::uint16_t> keys;
    bool pressed;  // false: only the pointer moves, after one clicked point
    bool band;
  } cases[] = {
      {"rectangle selection, left button", 4, 0, 0, {}, true, true},
      {"rectangle selection, right button: none", 4, 0, 1, {}, true, false},
      {"rectangle fill, right button", 1, 0, 1, {}, true, true},
      {"ellipse fill", 1, 1, 0, {}, true, true},
      {"Alt held: none", 1, 0, 0, {vk::kMenu}, true, false},
      {"a polygon's preview needs no button", 1, 2, 0, {}, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPaintDoc t;
    t.system.view.rulerShow = false;
    t.UseTool(c.group, c.sub);
    const CVector2<double> a = t.ToWindow({20, 20});
    // One probe, (70, 20), serves all rows: it is the middle of the rectangle's top edge and the
    // top of the ellipse for a box 20..120 by 20..80, and with the pointer at y = 20 it lies on
    // the polygon's segment.
    const CVector2<double> b = t.ToWindow({120.0, c.pressed ? 80.0 : 20.0});
    if (c.pressed) {
      t.event.OnMouseMove(t.Handle(), c.button, static_cast<int>(a.x), static_cast<int>(a.y));
      t.event.OnMouseDown(t.Handle(), c.button, static_cast<int>(a.x), static_cast<int>(a.y));
    } else {
      t.event.points1 = {{20, 20}};
    }
    // The keys go down after the press, so the press starts as an ordinary one and only the motion
    // meets Alt. They enter the key history directly, without OnKeyDown choosing a key mode.
    for (std::uint16_t k : c.keys) t.event.keys.KeyDown(k);
    t.event.OnMouseMove(t.Handle(), c.button, static_cast<int>(b.x), static_cast<int>(b.y));
    const QImage shown = t.window.Grab();
    const QRgb top = shown.pixel(t.WindowOf({70, 20}));
    if (c.band) {
      EXPECT_EQ(top, kBlack);
    } else {
      EXPECT_NE(top, kBlack);
    }
  }
}

}  // namespace
}  // namespace tesk::testing_input
