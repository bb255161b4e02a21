// The new-document dialog: first use, paper sizes and resolution, recent
// sizes, the values File > New takes, and its settings.
#include "app/TFormNew.h"

#include "app/EngineText.h"
#include "core/CConfigFile.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "tests/app/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tesk::testing {
namespace {

TEST(TFormNew, FirstUse) {
  TFormNew dialog;
  EXPECT_EQ(dialog.StatusBar.GetSimpleText(), "1000 * 1000 pixel");
  EXPECT_EQ(dialog.ComboBoxDpi.GetText(), "600");
  EXPECT_EQ(dialog.ComboBoxLayer.GetItemIndex(), 2);
  EXPECT_EQ(dialog.ComboBoxX.GetItemIndex(), 0);
  EXPECT_EQ(dialog.EditWidth.GetText(), "1000");
}

TEST(TFormNew, PaperSizeThenTypingOrResolutionClearsIt) {
  TFormNew dialog;
  dialog.ComboBoxType.SetItemIndex(9);  // A4
  dialog.ComboBoxTypeSelect();
  EXPECT_EQ(dialog.ComboBoxX.GetItemIndex(), 1);
  EXPECT_EQ(dialog.ComboBoxY.GetItemIndex(), 1);
  EXPECT_EQ(dialog.EditWidth.GetText(), "21.0");
  EXPECT_EQ(dialog.EditHeight.GetText(), "29.7");
  EXPECT_EQ(dialog.StatusBar.GetSimpleText(), "4961 * 7016 pixel");
  EXPECT_EQ(dialog.ComboBoxType.GetItemIndex(), 9);

  dialog.ComboBoxDpi.SetText("300");
  dialog.ComboBoxDpiChange();
  EXPECT_EQ(dialog.ComboBoxType.GetItemIndex(), -1);
  EXPECT_EQ(dialog.StatusBar.GetSimpleText(), "2480 * 3508 pixel") << "cm kept, pixels follow";

  dialog.ComboBoxType.SetItemIndex(0);
  dialog.ComboBoxTypeSelect();
  dialog.EditWidth.SetText("10");
  dialog.EditWidthChange();
  EXPECT_EQ(dialog.ComboBoxType.GetItemIndex(), -1);
}

TEST(TFormNew, RequestAddsTheTypedSizeAndRefusesBadValues) {
  TFormNew dialog;
  dialog.ComboBoxType.SetItemIndex(0);
  dialog.ComboBoxTypeSelect();
  dialog.ComboBoxDpi.SetText("350");
  dialog.ComboBoxDpiChange();
  std::string message;
  const auto request = dialog.TakeRequest(message);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->dpi, 350);
  EXPECT_EQ(request->kind, kLayerKind32);
  ASSERT_EQ(dialog.Styles.styles.size(), 1u);
  EXPECT_EQ(dialog.ListBoxStyle.Items().Count(), 1);
  EXPECT_EQ(dialog.ListBoxStyle.Items()[0], "25.8 cm * 36.4 cm / 350 dpi");

  for (const char* dpi : {"0", "abc", ""}) {
    dialog.ComboBoxDpi.SetText(dpi);
    EXPECT_FALSE(dialog.TakeRequest(message).has_value()) << dpi;
    EXPECT_FALSE(message.empty());
  }
  dialog.ComboBoxDpi.SetText("600");
  dialog.EditWidth.SetText("0");
  dialog.EditWidthChange();
  EXPECT_FALSE(dialog.TakeRequest(message).has_value()) << "a zero side never reaches document creation";
  EXPECT_EQ(dialog.Styles.styles.size(), 1u) << "refused values are not remembered";
}

TEST(TFormNew, RecentSizeChosenAndDeleted) {
  TFormNew dialog;
  dialog.Styles.AddStyle({25.8, 36.4, 1, 1, 350});
  dialog.RebuildStyleList();
  dialog.DeleteSelectedStyle();  // no selection
  EXPECT_EQ(dialog.Styles.styles.size(), 1u);
  dialog.ListBoxStyle.SetItemIndex(0);
  dialog.ListBoxStyleClick();
  EXPECT_TRUE(dialog.ButtonDelete.GetEnabled());
  EXPECT_EQ(dialog.ComboBoxDpi.GetText(), "350");
  EXPECT_EQ(dialog.StatusBar.GetSimpleText(), "3555 * 5016 pixel");
  dialog.DeleteSelectedStyle();
  EXPECT_TRUE(dialog.Styles.styles.empty());
  EXPECT_FALSE(dialog.ButtonDelete.GetEnabled());
}

TEST(TFormNew, SettingsRoundTrip) {
  CTempFolder folder;
  const std::string styles = folder.Path() + "style.xml";
  CConfigFile config;
  {
    TFormNew dialog;
    dialog.ComboBoxType.SetItemIndex(9);
    dialog.ComboBoxTypeSelect();
    dialog.ComboBoxLayer.SetItemIndex(1);
    std::string message;
    ASSERT_TRUE(dialog.TakeRequest(message).has_value());
    dialog.SaveSettings(config, styles);
  }
  TFormNew again;
  again.LoadSettings(config, styles);
  EXPECT_EQ(again.ComboBoxX.GetItemIndex(), 1);
  EXPECT_EQ(again.ComboBoxLayer.GetItemIndex(), 1);
  EXPECT_EQ(again.StatusBar.GetSimpleText(), "4960 * 7015 pixel") << "pixel sizes stored as integers";
  EXPECT_EQ(again.Styles.styles.size(), 1u);
}

class NewDocumentDialogTest : public MainWindowFixture {};

TEST_F(NewDocumentDialogTest, A4At600DpiMakesTheDocument) {
  TFormNew& dialog = form_->FormNew();
  dialog.ComboBoxType.SetItemIndex(9);
  dialog.ComboBoxTypeSelect();
  form_->NewDocumentFromDialog();
  TMDIChild* child = form_->ActiveChild();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Engine->GetWidth(), 4961);
  EXPECT_EQ(child->Engine->GetHeight(), 7016);
  EXPECT_EQ(child->Engine->GetDpi(), 600);
}

TEST_F(NewDocumentDialogTest, BadResolutionShowsAMessageAndMakesNothing) {
  TFormNew& dialog = form_->FormNew();
  dialog.ComboBoxDpi.SetText("0");
  form_->NewDocumentFromDialog();
  EXPECT_EQ(form_->ActiveChild(), nullptr);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
}

}  // namespace
}  // namespace tesk::testing
