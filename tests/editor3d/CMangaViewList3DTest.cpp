// The 3D object list panel: what its rows show (background, current and
// camera rows, swatches, texts), the drag visuals, the scroll bar it sizes,
// and the copy of the panel to its place in the window.
#include "editor3d/CMangaViewList3D.h"

#include "platform_qt/CImageView.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TScrollBar.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "tests/platform_qt/SurfaceTestWindow.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

constexpr std::uint32_t kGreyPanel = 0xFF808080u;

int Red(std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }
int Luma(std::uint32_t p) { return Red(p) + static_cast<int>(p >> 8 & 0xFF) + Blue(p); }

// Boxes named "B0", "B1", ... (object 0 a camera when asked) in a 200 x 200
// panel at the window's top-left.
struct TPanelFixture {
  CObjects3DList list;
  CScene3D scene;
  TScrollBar bar{nullptr, TScrollBar::TKind::kVertical};
  CMangaViewList3D panel;

  explicit TPanelFixture(int n, bool cameraFirst = false) {
    for (int i = 0; i < n; ++i) {
      int index = -1;
      CObject3D& o = *list.Add(index);
      o.SetBox(100, 250.5, 33.333);
      o.name = "B" + std::to_string(i);
      if (i == 0 && cameraFirst) o.SetCamera(scene);
    }
    panel.SetObjectList(&list);
    panel.SetScene(&scene);
    panel.SetScrollBar(&bar, 0);
    panel.Rows().keyDown = [](std::uint16_t) { return false; };
    panel.Resize(nullptr, 200, 200);
  }
  std::uint32_t At(int x, int y) const { return panel.PanelImage().GetPixel(x, y); }
  // Dark pixels in a rectangle of the panel: where text is drawn.
  int Ink(int x, int y, int w, int h) const {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += Luma(At(i, j)) < 3 * 100 ? 1 : 0;
    return n;
  }
};

TEST(MangaViewList3D, AnEmptyListPaintsOnlyTheBackground) {
  TPanelFixture t(0);
  t.panel.MouseMove(50, 10);
  t.panel.MouseDown(nullptr, 50, 10, 0);
  t.panel.DrawPanel();
  EXPECT_TRUE(t.panel.PanelImage().IsAll(kGreyPanel));
}

TEST(MangaViewList3D, RowsShowTheCurrentTintTheSwatchesAndAFaintCameraEye) {
  TPanelFixture t(3, true);
  t.list.GetAt(1)->color = 0xFFFF0000u;
  t.panel.DrawPanel();
  // Top row: object 2, current, tinted towards blue right of the eye cell only.
  EXPECT_EQ(Blue(t.At(150, 2)), 255);
  EXPECT_LT(Red(t.At(150, 2)), 255);
  EXPECT_EQ(t.At(10, 2), 0xFFFFFFFFu);
  // Object 1: plain, with its swatch in its colour inside the grey frame.
  EXPECT_EQ(t.At(150, 42), 0xFFFFFFFFu);
  EXPECT_EQ(t.At(200 - 10, 40 + 30), 0xFFFF0000u);
  EXPECT_EQ(t.At(200 - 16, 40 + 24), kGreyPanel);
  // Object 0, a camera: no swatch, and a fainter eye than a box's.
  EXPECT_EQ(t.At(200 - 10, 80 + 30), 0xFFFFFFFFu);
  EXPECT_LT(Luma(t.At(6, 40 + 20)), Luma(t.At(6, 80 + 20)));
  EXPECT_LT(Luma(t.At(6, 80 + 20)), Luma(0xFFFFFFFFu));
  // Both text lines are drawn; an invisible object has no eye.
  EXPECT_GT(t.Ink(44, 45, 150, 13), 20);
  EXPECT_GT(t.Ink(28, 61, 150, 15), 20);
  t.list.GetAt(1)->visible = false;
  t.panel.DrawPanel();
  EXPECT_EQ(t.At(6, 40 + 20), 0xFFFFFFFFu);
  // Below the rows: the background.
  EXPECT_EQ(t.At(100, 150), kGreyPanel);
}

TEST(MangaViewList3D, ADragDrawsTheRowsLowerFadesTheSourceAndFloatsItsCopy) {
  TPanelFixture t(4);
  t.panel.MouseMove(60, 140);
  t.panel.MouseDown(nullptr, 60, 140, 0);  // the bottom row: object 0
  t.panel.MouseMove(60, 10);
  t.panel.DrawPanel();
  EXPECT_EQ(t.At(30, 5), kGreyPanel);   // every row 10 pixels lower
  EXPECT_EQ(t.At(30, 10), 0xFF000000u);  // the top row's outline
  const std::uint32_t faded = t.At(30, 150);  // the source row, faded over the background
  EXPECT_GT(Luma(faded), Luma(kGreyPanel));
  EXPECT_LT(Luma(faded), Luma(0xFFFFFFFFu));
  // The floating copy (of the current row, so tinted) at x 50, y -10.
  EXPECT_EQ(Blue(t.At(150, 15)), 255);
  EXPECT_LT(Red(t.At(150, 15)), 255);
  EXPECT_EQ(t.At(40, 15), 0xFFFFFFFFu);  // left of it, the shifted top row
}

TEST(MangaViewList3D, TheScrollBarFollowsTheRowsAndScrollsTheHitTest) {
  TPanelFixture t(10);
  EXPECT_TRUE(IsScrollBarEnabled(t.bar));
  EXPECT_EQ(GetScrollBarPage(t.bar), 201);
  SetScrollBarPosition(t.bar, 40);
  EXPECT_EQ(t.panel.GetScrollPos(), 40);
  t.panel.SetScrollBar(&t.bar, 30);  // a panel 30 pixels down the window
  t.panel.MouseMove(50, 30);
  EXPECT_EQ(t.panel.HitTest(), 8);
  SetScrollBarPosition(t.bar, 1000);
  EXPECT_EQ(t.panel.GetScrollPos(), 400 - 201);

  TPanelFixture few(2);
  EXPECT_FALSE(IsScrollBarEnabled(few.bar));
}

TEST(MangaViewList3D, PaintCopiesThePanelToItsPlaceInTheWindow) {
  testing_qt::CSurfaceWindow window(300, 260);
  TPanelFixture t(1);
  t.panel.left = 50;
  t.panel.SetScrollBar(&t.bar, 30);
  t.panel.Resize(window.Handle(), 200, 200);
  t.panel.Paint(window.Handle());
  const QImage shown = window.Grab();
  EXPECT_EQ(shown.pixel(60, 35), 0xFFFFFFFFu);   // the row's eye cell
  EXPECT_EQ(shown.pixel(50, 30), 0xFF000000u);   // its outline's corner
  EXPECT_TRUE(testing_qt::IsGrey(shown.pixel(45, 35)));  // the window around the panel
  EXPECT_TRUE(testing_qt::IsGrey(shown.pixel(150, 25)));
}

}  // namespace
}  // namespace tesk
