// Object handle overlays: the handle square and its truncated corner, the
// two-tone handle line, where handles land at every zoom and in turned and
// mirrored views of both modes, which kinds show control lines, the inverted
// handles of a multiple selection, and the gradation's end handles.
#include "view/CMangaView.h"

#include "core/MathUtil.h"
#include "engine/CMangaLayer.h"
#include "tests/engine/FakeVector.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

using testing_view::TView;
using TPoints = std::vector<CVector2<double>>;
using TObjectList = class_array2<CMangaVectorBase, kMaxLayerObjects>;

using testing_view::kDeskGrey;
using testing_view::kBlack;
using testing_view::kWhite;
constexpr std::uint32_t kStartColour = 0xFF3080C0;
constexpr std::uint32_t kEndColour = 0xFFC04020;

// A fill list whose entries are kinds (1 gradation, 2 texture); every
// gradation entry reports the same ends.
class CGradationFiller : public testing::CFakeFiller {
public:
  explicit CGradationFiller(std::vector<int> kinds) : CFakeFiller(std::move(kinds)) {}
  bool GetCurrentGradation(TFillerGradationEnds& ends) const override {
    if (current < 0 || current >= static_cast<int>(entries.size())) return false;
    if (entries[static_cast<std::size_t>(current)] != 1) return false;
    ends = gradation;
    return true;
  }
  TFillerGradationEnds gradation;
};

// An object with a handle list and a round property.
class CHandleVector : public testing::CFakeVector {
public:
  CHandleVector(std::uint8_t k, TPoints p, bool r = false) : CFakeVector(k, true), points(std::move(p)), round(r) {}
  const std::vector<CVector2<double>>& GetHandlePoints() const override { return points; }
  const TMangaVectorProp& GetProp() const override {
    withRound_ = CFakeVector::GetProp();
    withRound_.round = round;
    return withRound_;
  }

  TPoints points;
  bool round;

private:
  mutable TMangaVectorProp withRound_;
};

using testing_view::Blended;

// The pixels of a rectangle, a row a line: 'B' black, 'W' white, '.' grey,
// 'b' and 'w' black and white at half opacity over grey, '0' and '1' the
// gradation colours, '?' anything else.
std::string Art(const CImage32& image, int x0, int y0, int w, int h) {
  const std::pair<std::uint32_t, char> legend[] = {
      {kBlack, 'B'}, {kWhite, 'W'}, {kDeskGrey, '.'}, {Blended(kDeskGrey, kBlack, 128), 'b'},
      {Blended(kDeskGrey, kWhite, 128), 'w'}, {kStartColour, '0'}, {kEndColour, '1'},
  };
  std::string art;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      char mark = '?';
      for (const auto& [colour, m] : legend) {
        if (image.GetPixel(x, y) == colour) mark = m;
      }
      art += mark;
    }
    art += '\n';
  }
  return art;
}

std::string BoxText(int x, int y, int w, int h) {
  return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
}

// "x,y wxh" of the smallest rectangle holding every pixel of the colour, or "none".
std::string Box(const CImage32& image, std::uint32_t colour) {
  NRECT box;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      if (image.GetPixel(x, y) == colour) box.AddPoint(x, y);
    }
  }
  return box.IsEmpty() ? "none" : BoxText(box.x, box.y, box.width, box.height);
}

// A 100 x 80 document in a 240 x 160 window at zoom 1 and origin 0, the back
// buffer grey.
struct THandleView : TView {
  explicit THandleView(bool centred) : TView(100, 80, centred) {
    view.SetClientSize(240, 160);
    view.backBuffer->Fill(kDeskGrey);
  }
  CImage32& Back() { return *view.backBuffer; }
};

// An object list whose objects each come with their selection flag.
struct TList {
  TObjectList list;
  CHandleVector& Add(std::unique_ptr<CHandleVector> object, bool selected) {
    CHandleVector& added = *object;
    int index = 0;
    EXPECT_NE(list.objects.Add(std::move(object), index), nullptr);
    bool* flag = list.flags.Add();
    EXPECT_NE(flag, nullptr);
    if (flag) *flag = selected;
    return added;
  }
};

TEST(ObjectHandles, SquareWithThePointAtTheUpperLeftOfItsCentre) {
  struct TCase {
    bool inverted;
    const char* art;  // columns and rows 7 .. 14 around the point (10, 10)
    const char* why;
  };
  const TCase cases[] = {
      {false,
       "........\n"
       ".BBBBBB.\n"
       ".BWWWWB.\n"
       ".BWWWWB.\n"
       ".BWWWWB.\n"
       ".BWWWWB.\n"
       ".BBBBBB.\n"
       "........\n",
       "black frame, white inside; (10, 10) is the upper-left pixel of the inner 2 x 2"},
      {true,
       "........\n"
       ".WWWWWW.\n"
       ".WBBBBW.\n"
       ".WBBBBW.\n"
       ".WBBBBW.\n"
       ".WBBBBW.\n"
       ".WWWWWW.\n"
       "........\n",
       "inverted swaps frame and inside"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    THandleView t(false);
    CImage32 image(16, 16);
    image.Fill(kDeskGrey);
    t.view.DrawPointHandle(image, 10.0, 10.0, c.inverted);
    EXPECT_EQ(Art(image, 7, 7, 8, 8), c.art);
    EXPECT_TRUE(t.Back().IsAll(kDeskGrey)) << "the image given is drawn into, not the back buffer";
  }
}

TEST(ObjectHandles, CornersAreTruncatedTowardZero) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct TCase {
    double x, y;
    const char* frame;  // black pixels, clipped to the 240 x 160 image
    const char* inside;
    const char* why;
  };
  const TCase cases[] = {
      {10.0, 10.0, "8,8 6x6", "9,9 4x4", "whole point"},
      {10.9, 10.99, "8,8 6x6", "9,9 4x4", "fractions drop"},
      {-0.5, 10.0, "0,8 4x6", "0,9 3x4", "-0.5 starts at -2 (toward zero), not at -3"},
      {-1.5, 10.0, "0,8 3x6", "0,9 2x4", "-1.5 starts at -3"},
      {238.5, 158.5, "236,156 4x4", "237,157 3x3", "clipped at the far edges"},
      {kNaN, 10.0, "none", "none", "a point that is not a number draws nothing"},
      {10.0, kInf, "none", "none", "an infinite point draws nothing"},
      {1e300, -1e300, "none", "none", "far off: no overflow, nothing drawn"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    THandleView t(false);
    t.view.DrawPointHandle(t.Back(), c.x, c.y, false);
    EXPECT_EQ(Box(t.Back(), kBlack), c.frame);
    EXPECT_EQ(Box(t.Back(), kWhite), c.inside);
  }
}

// A handle of a 6 x 6 frame wherever the view puts the canvas point
// (10.25, 20.75) of a 100 x 80 document in a 240 x 160 window, origin (3, 4).
TEST(ObjectHandles, HandlesFollowZoomScrollTurnAndMirrorOfEachMode) {
  struct TCase {
    bool centred;
    double zoom, angle, flipX;
    int left, top;  // of the frame
    const char* why;
  };
  const TCase cases[] = {
      {false, 1.0, 0.0, 1.0, 11, 22, "un-centred: canvas x zoom + origin"},
      {false, 2.0, 0.0, 1.0, 21, 43, "zoom 2: the handle keeps its size"},
      {false, 0.5, 0.0, 1.0, 6, 12, "zoom 0.5"},
      {false, 1.0, kHalfPi, 1.0, 11, 22, "the un-centred back buffer is turned later: rotation ignored"},
      {false, 1.0, 0.0, -1.0, 11, 22, "the un-centred back buffer is mirrored later"},
      {true, 1.0, 0.0, 1.0, 81, 62, "centred: canvas centre at window centre"},
      {true, 2.0, 0.0, 1.0, 41, 43, "centred zoom 2"},
      {true, 0.5, 0.0, 1.0, 101, 72, "centred zoom 0.5"},
      {true, 1.0, kHalfPi, 1.0, 102, 114, "the centred back buffer shows the turned picture"},
      {true, 1.0, 0.0, -1.0, 154, 62, "centred and mirrored"},
      {true, 1.0, kHalfPi, -1.0, 133, 114, "centred, turned and mirrored"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    THandleView t(c.centred);
    CMangaViewInfo& info = t.view.GetInfo();
    info.zoom = c.zoom;
    info.SetOrigin(3.0, 4.0);
    info.SetAngle(c.angle);
    info.flip.x = c.flipX;
    t.view.SetClientSize(240, 160);  // a turned un-centred view has a square back buffer
    t.Back().Fill(kDeskGrey);
    const CHandleVector rectangle(kVectorKindRectangle, {{10.25, 20.75}});
    t.view.DrawObjectHandles(&rectangle, false);
    EXPECT_EQ(Box(t.Back(), kBlack), BoxText(c.left, c.top, 6, 6));
    EXPECT_EQ(Box(t.Back(), kWhite), BoxText(c.left + 1, c.top + 1, 4, 4));
  }
}

TEST(ObjectHandles, HandleLineIsHalfTransparentWithACompanionBelowOrRight) {
  THandleView t(false);
  t.view.DrawHandleLine(t.Back(), 10.0, 10.0, 30.0, 14.0);  // mostly across: y 12 at x 20
  EXPECT_EQ(Art(t.Back(), 20, 10, 1, 5), ".\n.\nb\nw\n.\n") << "companion one pixel below";
  t.Back().Fill(kDeskGrey);
  t.view.DrawHandleLine(t.Back(), 10.0, 10.0, 14.0, 30.0);  // mostly down: x 12 at y 20
  EXPECT_EQ(Art(t.Back(), 10, 20, 5, 1), "..bw.\n") << "companion one pixel right";
  t.Back().Fill(kDeskGrey);
  t.view.DrawHandleLine(t.Back(), 10.0, 10.0, 20.0, 20.0);
  EXPECT_EQ(Art(t.Back(), 14, 15, 4, 1), ".bw.\n") << "a diagonal is not \"mostly across\"";

  // Across on the canvas, down in a centred view turned by a right angle
  // (window x 120.25, y from 99.5 to 59.5): the window decides.
  THandleView turned(true);
  turned.view.GetInfo().SetAngle(kHalfPi);
  turned.view.DrawHandleLine(turned.Back(), 30.5, 40.25, 70.5, 40.25);
  EXPECT_EQ(Art(turned.Back(), 119, 80, 4, 1), ".bw.\n");
}

TEST(ObjectHandles, WhichKindsJoinTheirPointsWithOpenControlLines) {
  struct TCase {
    std::uint8_t kind;
    bool round;
    bool lines;
    const char* why;
  };
  const TCase cases[] = {
      {kVectorKindPolygon, false, false, "a polygon with round off shows only its handles"},
      {kVectorKindPolygon, true, true, "a round polygon shows its control polygon"},
      {kVectorKindLine, false, true, "a line object"},
      {kVectorKindRectangle, false, false, "a rectangle"},
      {kVectorKindRectangle, true, false, "a rounded rectangle"},
      {kVectorKindPolygonFrame, true, false, "a polygonal panel frame"},
      {kVectorKindRectFrame, false, false, "a rectangular panel frame"},
      {3, false, true, "an ellipse (kind 3)"},
      {kVectorKindBrushStroke, false, true, "a brush stroke"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    THandleView t(false);
    const CHandleVector object(c.kind, {{20, 20}, {60, 20}, {60, 60}}, c.round);
    t.view.DrawObjectHandles(&object, false);
    EXPECT_EQ(Art(t.Back(), 40, 19, 1, 4), c.lines ? ".\nb\nw\n.\n" : ".\n.\n.\n.\n") << "first to second";
    EXPECT_EQ(Art(t.Back(), 59, 40, 4, 1), c.lines ? ".bw.\n" : "....\n") << "second to third";
    EXPECT_EQ(Art(t.Back(), 39, 39, 3, 3), "...\n...\n...\n") << "the last point is not joined to the first";
    for (const CVector2<double>& p : object.points) {
      EXPECT_EQ(Art(t.Back(), static_cast<int>(p.x) - 2, static_cast<int>(p.y) - 2, 6, 1), "BBBBBB\n");
      EXPECT_EQ(Art(t.Back(), static_cast<int>(p.x) - 2, static_cast<int>(p.y), 6, 1), "BWWWWB\n");
    }
  }

  THandleView t(false);
  const CHandleVector none(kVectorKindLine, {});
  t.view.DrawObjectHandles(&none, false);
  t.view.DrawObjectHandles(nullptr, false);
  EXPECT_TRUE(t.Back().IsAll(kDeskGrey)) << "no points, or no object, draw nothing";
}

TEST(ObjectHandles, SelectedObjectsAndTheInvertedHandlesOfAMultipleSelection) {
  // Three rectangles with one handle each, at x 20, 60 and 100 on row 20.
  struct TCase {
    std::array<bool, 3> selected;
    std::array<std::uint32_t, 3> frame;  // at (x - 2, 18)
    std::array<std::uint32_t, 3> inside;  // at (x, 20)
    const char* why;
  };
  const TCase cases[] = {
      {{false, true, false}, {kDeskGrey, kBlack, kDeskGrey}, {kDeskGrey, kWhite, kDeskGrey}, "one selected: black frame, white inside"},
      {{true, false, true}, {kWhite, kDeskGrey, kWhite}, {kBlack, kDeskGrey, kBlack}, "two selected: every handle inverted"},
      {{false, false, false}, {kDeskGrey, kDeskGrey, kDeskGrey}, {kDeskGrey, kDeskGrey, kDeskGrey}, "none selected"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    THandleView t(false);
    TList l;
    for (int i = 0; i < 3; ++i) {
      l.Add(std::make_unique<CHandleVector>(kVectorKindRectangle, TPoints{{20.0 + 40 * i, 20}}), c.selected[i]);
    }
    t.view.DrawSelectedObjectHandles(&l.list);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(t.Back().GetPixel(18 + 40 * i, 18), c.frame[i]) << "object " << i;
      EXPECT_EQ(t.Back().GetPixel(20 + 40 * i, 20), c.inside[i]) << "object " << i;
    }
  }

  THandleView t(false);
  TList l;  // no objects, a stray selection flag: no current object
  *l.list.flags.Add() = true;
  ASSERT_EQ(l.list.objects.GetCurrentIndex(), -1);
  t.view.DrawSelectedObjectHandles(&l.list);
  t.view.DrawSelectedObjectHandles(nullptr);
  EXPECT_TRUE(t.Back().IsAll(kDeskGrey));
}

// A gradation for a test object: start, end and fill mode.
struct TEnds {
  double x0, y0, x1, y1;
  std::uint8_t fill = 0;
};

// An object with handle points whose fill list holds entries of the given
// kinds, each gradation with these ends in the start and end colours.
std::unique_ptr<CHandleVector> GradationObject(const TEnds& g, std::vector<int> kinds = {1},
                                               TPoints points = {}) {
  auto object = std::make_unique<CHandleVector>(kVectorKindRectangle, std::move(points));
  auto filler = std::make_unique<CGradationFiller>(std::move(kinds));
  filler->gradation.fill = g.fill;
  filler->gradation.p0 = {g.x0, g.y0};
  filler->gradation.p1 = {g.x1, g.y1};
  filler->gradation.c0 = kStartColour;
  filler->gradation.c1 = kEndColour;
  object->filler = std::move(filler);
  return object;
}

TEST(GradationHandles, OpaqueLineWithItsCompanionBelowWhenAcrossElseRight) {
  THandleView t(false);
  t.view.DrawGradationHandles(GradationObject({100, 100, 110, 103}).get());
  EXPECT_EQ(Art(t.Back(), 104, 99, 1, 6), ".\n.\nB\nW\n.\n.\n") << "10 across, 3 down: y 101 at x 104";
  THandleView u(false);
  u.view.DrawGradationHandles(GradationObject({100, 100, 103, 110}).get());
  EXPECT_EQ(Art(u.Back(), 99, 104, 6, 1), "..BW..\n") << "3 across, 10 down: x 101 at y 104";
}

TEST(GradationHandles, ATranslucentColourShowsBlendedOverTheBlack) {
  THandleView t(false);
  auto object = GradationObject({50, 50, 60, 50});
  static_cast<CGradationFiller*>(object->filler.get())->gradation.c0 = 0x80FFFFFFu;  // white at half
  t.view.DrawGradationHandles(object.get());
  const std::uint32_t inside = t.Back().GetPixel(50, 50);
  EXPECT_NEAR(static_cast<int>(inside & 0xFF), 128, 2) << "half white over black";
  EXPECT_EQ(inside & 0xFF, (inside >> 8) & 0xFF);
}

TEST(GradationHandles, StartFilledWithItsColourEndHollowForOneColour) {
  const std::string start =
      "..........\n"
      ".BBBBBBBB.\n"
      ".B000000B.\n"
      ".B000000B.\n"
      ".B000000B.\n"
      ".B000000BB\n"
      ".B000000BW\n"
      ".B000000B.\n"
      ".BBBBBBBB.\n"
      "..........\n";
  struct TCase {
    std::uint8_t fill;
    const char* end;  // columns 55 .. 64, rows 45 .. 54; the line comes in at rows 50 and 51
    const char* why;
  };
  const TCase cases[] = {
      {1,
       "..........\n"
       ".WWWWWWWW.\n"
       ".WBBBBBBW.\n"
       ".WB....BW.\n"
       ".WB....BW.\n"
       "BWBBBB.BW.\n"
       "WWBWWW.BW.\n"
       ".WBBBBBBW.\n"
       ".WWWWWWWW.\n"
       "..........\n",
       "\"fore\": white and black outlines, the picture shows inside"},
      {0,
       "..........\n"
       ".BBBBBBBB.\n"
       ".B111111B.\n"
       ".B111111B.\n"
       ".B111111B.\n"
       "BB111111B.\n"
       "WB111111B.\n"
       ".B111111B.\n"
       ".BBBBBBBB.\n"
       "..........\n",
       "\"forebg\": filled with the end colour"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    THandleView t(false);
    t.view.DrawGradationHandles(GradationObject({20, 50, 60, 50, c.fill}).get());
    EXPECT_EQ(Art(t.Back(), 15, 45, 10, 10), start);
    EXPECT_EQ(Art(t.Back(), 55, 45, 10, 10), c.end);
  }
}

TEST(GradationHandles, OnlyForACurrentGradationEntry) {
  struct TCase {
    std::vector<int> kinds;
    int current;
    bool drawn;
    const char* why;
  };
  const TCase cases[] = {
      {{1}, 0, true, "a gradation"},
      {{2}, 0, false, "a texture entry"},
      {{1, 2}, 1, false, "the current entry is the texture"},
      {{2, 1}, 1, true, "the current entry is the gradation"},
      {{}, 0, false, "an empty fill list"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    THandleView t(false);
    auto object = GradationObject({20, 50, 60, 50}, c.kinds);
    object->filler->SetCurrentEntry(c.current);
    t.view.DrawGradationHandles(object.get());
    EXPECT_EQ(Box(t.Back(), kStartColour), c.drawn ? "17,47 6x6" : "none");
    if (!c.drawn) {
      EXPECT_TRUE(t.Back().IsAll(kDeskGrey)) << "no line either";
    }
  }
  THandleView t(false);
  const CHandleVector noFills(kVectorKindPolygon, {});
  t.view.DrawGradationHandles(&noFills);
  t.view.DrawGradationHandles(nullptr);
  EXPECT_TRUE(t.Back().IsAll(kDeskGrey)) << "no fill list, or no object";
}

// Through the un-centred renderer of a turned view: the overlays go into the
// unturned back buffer, and presentation turns them with the picture.
TEST(ObjectHandles, RendererDrawsThemIntoTheBackBufferBeforeItIsTurned) {
  THandleView t(false);
  t.system.view.checkerBG = true;  // no white paper: white is a handle
  CMangaViewInfo& info = t.view.GetInfo();
  info.SetAngle(kHalfPi);
  info.SetOrigin(98.0, 108.0);  // the canvas centre at the centre of the back buffer
  t.view.SetClientSize(240, 160);
  ASSERT_EQ(t.Back().GetWidth(), 296);  // the window diagonal and 8
  int index = 0;
  CMangaLayer* layer = t.engine.AddLayerVector(index);
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(t.engine.GetCurrentLayer(), layer);
  ASSERT_NE(layer->AppendObject(GradationObject({30, 30, 50, 30}, {1}, {{10.25, 20.75}}), index), nullptr);

  t.view.Invalidate(1, 0, -1);
  t.view.Draw(nullptr, 1, 0, 0);
  EXPECT_EQ(Art(t.Back(), 107, 127, 4, 4), "WWWW\nWWWW\nWWWW\nWWWW\n") << "canvas x zoom + origin, unturned";
  EXPECT_EQ(t.Back().GetPixel(106, 126), kBlack);
  EXPECT_EQ(Box(t.Back(), kStartColour), "125,135 6x6");
  EXPECT_EQ(Box(t.Back(), kEndColour), "145,135 6x6");
  // The view maps (10.25, 20.75) to the window point (100.75, 119.75) and
  // the gradation start (30, 30) to (110, 100).
  EXPECT_EQ(t.view.rotatedBuffer->GetPixel(100, 119), kWhite);
  EXPECT_EQ(t.view.rotatedBuffer->GetPixel(110, 100), kStartColour);

  t.view.Draw(nullptr, 0, 0, 0);
  EXPECT_EQ(Box(t.Back(), kWhite), "none") << "a quick draw shows no handles";
  EXPECT_EQ(Box(t.Back(), kStartColour), "none");
}

}  // namespace
}  // namespace tesk
