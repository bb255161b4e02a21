// The Edit menu's trim and draft-deletion items reach their commands on the
// active document, and the windows refresh with what the command answers.
#include "tests/app/MainWindowFixture.h"

#include "program/DocumentMenuCommands.h"

namespace tesk {
namespace {

using DocumentMenuTest = testing::MainWindowFixture;

TEST_F(DocumentMenuTest, TrimAndDraftDeletionRunOnTheActiveDocument) {
  TShellSeams seams;
  InstallDocumentMenuCommands(seams);
  ASSERT_TRUE(seams.installWindows);
  seams.installWindows(*form_);

  form_->EditSelectCutItem.OnClick();
  form_->EditDraftDeleteItem.OnClick();  // no document: nothing happens

  TMDIChild* child = Open();
  CMangaEngine& doc = *child->Engine;
  int index = 0;
  doc.AddLayer32(index);
  doc.GetLayer(0)->prop.draft = true;
  for (int y = 5; y < 15; ++y) {
    for (int x = 10; x < 30; ++x) doc.GetSelection()->mask.SetPixel(x, y, 255);
  }
  form_->EditSelectCutItem.OnClick();
  EXPECT_EQ(doc.GetWidth(), 20);
  EXPECT_EQ(doc.GetHeight(), 10);
  form_->EditDraftDeleteItem.OnClick();
  EXPECT_EQ(doc.GetLayerCount(), 1);
  EXPECT_FALSE(doc.GetLayer(0)->prop.draft);
  EXPECT_EQ(child->Undo.GetCount(), 2);
  // The one layer left is no draft: a second click changes nothing.
  form_->EditDraftDeleteItem.OnClick();
  EXPECT_EQ(doc.GetLayerCount(), 1);
  EXPECT_EQ(child->Undo.GetCount(), 2);
}

}  // namespace
}  // namespace tesk
