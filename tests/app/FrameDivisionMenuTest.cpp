// The document popups' panel-division items reach the division commands
// through the seams the program installs.
#include "program/DocumentMenuCommands.h"
#include "app/DocumentSeams.h"
#include "program/ProgramCommands.h"
#include "app/TMDIChild.h"
#include "engine/CMangaLayer.h"
#include "vector/CMangaVector.h"
#include "tests/app/FreshMainForm.h"

#include <gtest/gtest.h>

#include <memory>

namespace tesk {
namespace {

// Drives a document window's division items from the click to the frames left in the layer. The
// fixture puts in the vector object factory, the command services and the document menu seams
// before it builds the main window, and takes them out in the reverse sense after the window is
// gone. The test then sets the pointer position by hand, calls an item's handler and reads the
// resulting rectangles back.
class FrameDivisionMenuTest : public testing::FreshMainFormTest {
protected:
  FrameDivisionMenuTest() {
    InstallVectorObjects();
    TShellSeams seams = DefaultShellSeams();
    // The seams must be filled before the window is made, since they are moved into it on the next
    // line.
    InstallDocumentMenuCommands(seams);
    form_ = std::make_unique<TMainForm>(startup_, std::move(seams));
    form_->Show();
  }
  ~FrameDivisionMenuTest() override {
    // The window goes first, while the services and the factory it was built with are still
    // installed.
    form_.reset();
    SetCommandSeams(std::move(servicesBefore_));
    SetVectorFactory(factoryBefore_);
  }

  // Default member initialisers run before the constructor body, so this saves the earlier factory
  // before InstallVectorObjects replaces it.
  TMangaVectorFactory factoryBefore_ = SetVectorFactory(nullptr);
  TCommandSeams servicesBefore_ = SetCommandSeams(ProgramCommandSeams());
};

TEST_F(FrameDivisionMenuTest, TheRowsItemSplitsTheFrameUnderThePopupPoint) {
  ASSERT_TRUE(form_->DocumentSeams.findFrameAt && form_->DocumentSeams.divideFrameAt);
  TMDIChild* child = form_->CreateChildWindow("page");
  ASSERT_TRUE(child->Engine->Create(1200, 1600, kLayerKindVector));
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  std::unique_ptr<CMangaVectorBase> made = NewVectorObject();
  dynamic_cast<CMangaVector&>(*made).MakeRectFrame(100, 100, 1000, 1400, 2);
  int index = 0;
  ASSERT_NE(layer.AppendObject(std::move(made), index), nullptr);

  EXPECT_TRUE(form_->DocumentSeams.findFrameAt(*child, 500, 700));
  EXPECT_FALSE(form_->DocumentSeams.findFrameAt(*child, 50, 50));

  // The item passes the pointer's canvas position, truncated.
  child->Event.moveSnapPos = {500.7, 700.9};
  // The cut lies at y = 700, the middle of the gap: the upper frame ends at 100 + 530 = 630, and
  // the lower runs from 770 to 770 + 730 = 1500, the old bottom edge.
  child->RowDivItem.OnClick();
  ASSERT_EQ(layer.GetObjectCount(), 2);
  NRECT upper, lower;
  ASSERT_TRUE(layer.GetObjectAt(1)->GetRectFrame(upper));
  ASSERT_TRUE(layer.GetObjectAt(0)->GetRectFrame(lower));
  EXPECT_EQ(upper, NRECT(100, 100, 1000, 530));
  EXPECT_EQ(lower, NRECT(100, 770, 1000, 730));
  ASSERT_NE(child->Undo.PeekUndo(), nullptr);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Div Frame");

  // This point is in the upper frame, which spans y 100 to 630, so the lower one is not divided
  // and the count grows by one. The left part ends at 100 + 177 = 277, short of the cut at x =
  // 300.
  child->Event.moveSnapPos = {300.0, 400.0};
  child->ColumnDivItem3.OnClick();
  ASSERT_EQ(layer.GetObjectCount(), 3);
  ASSERT_TRUE(layer.GetObjectAt(2)->GetRectFrame(upper));
  EXPECT_EQ(upper, NRECT(100, 100, 177, 530));
}

}  // namespace
}  // namespace tesk
