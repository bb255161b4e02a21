// The drag tools on a document window, driven by real mouse events through
// the handlers and commands the program installs: after the release the
// layer or the selection holds what the tool's command makes of the same
// rectangle or line on a second page, and the history gained one step.
#include "program/ProgramCommands.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "commands/CommandSeams.h"
#include "commands/Gradation.h"
#include "commands/ShapeFill.h"
#include "commands/ShapeSelection.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/TMangaToolState.h"
#include "input/PressSeams.h"
#include "tests/app/FreshMainForm.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <functional>
#include <string>

namespace tesk {
namespace {

// Compares two routes to the same result: a tool driven by mouse events on one page, and its
// command called directly on a second page of the same size. Drag reports the canvas points its
// window pixels really stand for, and the command must be given those points, or the results could
// differ by a pixel. The fixture installs the program's commands before building the form and
// restores the shared seams after destroying it.
class ShapeWindowTest : public testing::FreshMainFormTest {
protected:
  ShapeWindowTest() {
    InstallProgramCommands();
    form_ = std::make_unique<TMainForm>(startup_);
    form_->MangaSystem.view.rulerShow = false;
    form_->Show();
  }
  ~ShapeWindowTest() override {
    // The form goes first, so the seams it was built with are still in place while its windows are
    // torn down.
    form_.reset();
    SetCommandSeams(servicesBefore_);
    SetPressCommands(pressBefore_);
  }

  // A page of one 32-bit layer, active, at zoom 1 in the middle of its window.
  TMDIChild* OpenPage(const char* name) {
    // The window is larger than the page by 260 and 200, so the whole canvas fits at zoom 1 and
    // the drag's points fall inside the client area.
    form_->ChildWidth = kWidth + 260;
    form_->ChildHeight = kHeight + 200;
    TMDIChild* child = form_->CreateChildWindow(name);
    // Returns null when the page cannot be made; the callers assert on it before using the child.
    if (!child->Engine->Create(kWidth, kHeight, kLayerKind32)) return nullptr;
    form_->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->Widget()));
    child->View.GetInfo().SetZoom(1.0);
    child->View.CenterCanvas();
    child->FormResize();
    return child;
  }

  static void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    // The held buttons follow Qt's convention: the press includes the button just pressed, the
    // release no longer includes it.
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    // sendEvent delivers at once, so the tool's handler has finished by the time this returns and
    // no event loop has to run.
    QApplication::sendEvent(widget, &event);
  }

  // The window pixel over a canvas point, and the canvas point it stands for
  // rounded to the whole pixel the shape tools snap it to.
  static QPoint WindowAt(TMDIChild& child, double cx, double cy) {
    double wx = 0.0, wy = 0.0;
    child.View.CanvasToWindow(cx, cy, &wx, &wy);
    // floor and not a plain cast, which would round towards zero and pick the wrong pixel for a
    // negative position.
    return {static_cast<int>(std::floor(wx)), static_cast<int>(std::floor(wy))};
  }
  static CVector2<double> SnappedCanvas(TMDIChild& child, QPoint at) {
    CVector2<double> c;
    child.View.WindowToCanvas(at.x(), at.y(), &c.x, &c.y);
    return {std::round(c.x), std::round(c.y)};
  }

  // A left drag from one canvas point to another in four motions; the canvas
  // points the window pixels stand for go to from and to.
  void Drag(TMDIChild& child, CVector2<double>& from, CVector2<double>& to) {
    QWidget* client = child.Client();
    const QPoint a = WindowAt(child, from.x, from.y);
    const QPoint b = WindowAt(child, to.x, to.y);
    Send(client, QEvent::MouseMove, a, Qt::NoButton, Qt::NoButton);
    Send(client, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i) {
      // The fourth step lands exactly on b, so the last motion and the release agree. For a drag
      // of 80 x 60 pixels the steps lie at 20, 40, 60 and 80 across.
      Send(client, QEvent::MouseMove, a + (b - a) * i / 4, Qt::NoButton, Qt::LeftButton);
    }
    Send(client, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    // Window pixels are whole numbers, so the points asked for may not be hit exactly; the
    // caller's values are replaced by those the tool saw.
    from = SnappedCanvas(child, a);
    to = SnappedCanvas(child, b);
  }

  // Stops at the first differing pixel, so the count in inked is complete when the result is true.
  // It counts pixels with a nonzero alpha, which lets the caller tell a match of two drawn layers
  // from a match of two blank ones.
  static bool SameLayer(const TMDIChild& a, const TMDIChild& b, int* inked) {
    const CImageTile32& pa = a.Engine->GetCurrentLayer()->pixels32;
    const CImageTile32& pb = b.Engine->GetCurrentLayer()->pixels32;
    *inked = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (pa.GetPixel(x, y) != pb.GetPixel(x, y)) {
          ADD_FAILURE() << "layer pixel " << x << ", " << y;
          return false;
        }
        if (pa.GetPixel(x, y) >> 24 != 0) ++*inked;
      }
    }
    return true;
  }
  // The same comparison for the selection masks, where a pixel counts as soon as it is selected at
  // all.
  static bool SameSelection(const TMDIChild& a, const TMDIChild& b, int* inked) {
    const CImageTile8& ma = a.Engine->GetSelection()->mask;
    const CImageTile8& mb = b.Engine->GetSelection()->mask;
    *inked = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (ma.GetPixel(x, y) != mb.GetPixel(x, y)) {
          ADD_FAILURE() << "mask pixel " << x << ", " << y;
          return false;
        }
        if (ma.GetPixel(x, y) != 0) ++*inked;
      }
    }
    return true;
  }

  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;
  TCommandSeams servicesBefore_ = CommandSeams();
  TPressCommands pressBefore_ = PressCommands();
};

TEST_F(ShapeWindowTest, EveryDragToolGivesWhatItsCommandGivesWithOneUndoStep) {
  using TCommand = std::function<void(TMDIChild&, CVector2<double>, CVector2<double>)>;
  // Width and height keep the drag's direction and may be negative, while sw and sh hold their
  // absolute sizes. From (30, 25) to (110, 85) both pairs are 80 and 60.
  const auto rect = [](CVector2<double> a, CVector2<double> b) {
    TDragRect r;
    r.x = a.x;
    r.y = a.y;
    r.w = b.x - a.x;
    r.h = b.y - a.y;
    r.sw = std::fabs(r.w);
    r.sh = std::fabs(r.h);
    return r;
  };
  // Ties a tool, given by group and sub tool, to the command that should equal it; selection tells
  // whether the masks or the layers are compared.
  struct TCase {
    const char* what;
    std::uint8_t group, sub;
    bool selection;
    TCommand command;
  };
  const std::uint32_t colour = 0xFF2040A0;
  const TCase cases[] = {
      {"rectangle fill", 1, 0, false,
       [&](TMDIChild& c, CVector2<double> a, CVector2<double> b) {
         const TDragRect r = rect(a, b);
         FillShapeRect(c.Event, c.CanvasHandle(), r.x, r.y, r.w, r.h, r.sw, r.sh, colour, 255);
       }},
      {"ellipse fill", 1, 1, false,
       [&](TMDIChild& c, CVector2<double> a, CVector2<double> b) {
         const TDragRect r = rect(a, b);
         FillShapeEllipse(c.Event, c.CanvasHandle(), r.x, r.y, r.w, r.h, r.sw, r.sh, colour, 255);
       }},
      {"rectangle frame", 1, 7, false,
       [&](TMDIChild& c, CVector2<double> a, CVector2<double> b) {
         const TDragRect r = rect(a, b);
         FillShapeRectFrame(c.Event, c.CanvasHandle(), r.x, r.y, r.w, r.h, r.sw, r.sh, colour, 255);
       }},
      {"rectangle selection", 4, 0, true,
       [&](TMDIChild& c, CVector2<double> a, CVector2<double> b) {
         SelectRect(c.Event, c.CanvasHandle(), rect(a, b), 0);
       }},
      {"ellipse selection", 4, 1, true,
       [&](TMDIChild& c, CVector2<double> a, CVector2<double> b) {
         SelectEllipse(c.Event, c.CanvasHandle(), rect(a, b), 0);
       }},
      {"gradation", 2, 0, false,
       [&](TMDIChild& c, CVector2<double> a, CVector2<double> b) {
         FillGradation(c.Event, c.CanvasHandle(), static_cast<int>(a.x), static_cast<int>(a.y),
                       static_cast<int>(b.x), static_cast<int>(b.y), nullptr);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    form_->ToolState.group = c.group;
    form_->ToolState.SetSubTool(c.sub);
    // The colour and the alpha of 255 are the same ones the fill commands in the table are given,
    // so the layers can match exactly.
    form_->MangaControl->SetForeColor(colour);
    form_->MangaControl->fillAlpha = 255;

    TMDIChild* dragged = OpenPage("dragged");
    ASSERT_NE(dragged, nullptr);
    const int undoBefore = dragged->Undo.GetCount();
    CVector2<double> from{30.0, 25.0}, to{110.0, 85.0};
    Drag(*dragged, from, to);
    ASSERT_EQ(dragged->Undo.GetCount(), undoBefore + 1) << "one undo step";
    // The release must also have ended the stroke, or the next press would find it still running.
    EXPECT_EQ(dragged->Event.stroking, 0);

    TMDIChild* reference = OpenPage("reference");
    ASSERT_NE(reference, nullptr);
    c.command(*reference, from, to);
    ASSERT_EQ(reference->Undo.GetCount(), 1);
    // The history entry has to match as well: a drag is recorded under the same label as the
    // direct command.
    EXPECT_EQ(dragged->Undo.PeekUndo()->label, reference->Undo.PeekUndo()->label);
    int inked = 0;
    EXPECT_TRUE(c.selection ? SameSelection(*dragged, *reference, &inked) : SameLayer(*dragged, *reference, &inked));
    // Two blank pages would compare equal, so a minimum is asked for. The filled rectangle alone
    // covers about 80 x 60 = 4800 pixels.
    EXPECT_GT(inked, 500) << "the shape is there";
    // Both pages are closed before the next tool, so each case starts with fresh ones.
    form_->MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
  }
}

TEST_F(ShapeWindowTest, ARectangleDraggedOnAVectorLayerAddsOneRectangleObject) {
  // The previous factory is kept so it can be put back at the end; InstallVectorObjects then sets
  // the one this test needs to create its object.
  const TMangaVectorFactory factoryBefore = SetVectorFactory(nullptr);
  InstallVectorObjects();
  form_->ToolState.group = 1;
  form_->ToolState.SetSubTool(0);
  TMDIChild* child = OpenPage("vector");
  ASSERT_NE(child, nullptr);
  int index = 0;
  ASSERT_NE(child->Engine->AddLayerVector(index), nullptr);
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  ASSERT_EQ(layer.kind, kLayerKindVector);
  const int objectsBefore = layer.objects.objects.GetCount();
  // Taken after the vector layer was added, so the difference counts the drag alone.
  const int undoBefore = child->Undo.GetCount();
  CVector2<double> from{30.0, 25.0}, to{110.0, 85.0};
  Drag(*child, from, to);
  EXPECT_EQ(child->Undo.GetCount(), undoBefore + 1);
  ASSERT_EQ(layer.objects.objects.GetCount(), objectsBefore + 1);
  // The new object is appended, so its index is the number of objects there were before the drag.
  const CMangaVectorBase* object = layer.GetObjectAt(objectsBefore);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetKind(), kVectorKindRectangle);
  form_->MdiArea()->closeAllSubWindows();
  SetVectorFactory(factoryBefore);
}

}  // namespace
}  // namespace tesk
