// The new-document dialog: first use, paper sizes and resolution, recent
// sizes, the values File > New takes, and its settings.
#include "app/TFormNew.h"

#include "app/EngineText.h"
#include "app/NewDocumentPreview.h"
#include "app/DocumentStatus.h"
#include "core/CConfigFile.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "tests/app/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tesk::testing {
namespace {

// Drives the new-document dialog without showing it: the tests set a control, call its handler and
// read the fields, the status line or the request that comes out. Sizes are typed in a unit,
// turned into pixels with the resolution, and remembered as recent styles once a request is
// accepted. The template tests fill a temporary folder and replace the thumbnail reader, and the
// last group lets the main window make real documents from its own dialog. The handlers have to
// run after a control is set, as they carry the value on to the other fields.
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
  // Index 1 is centimetres and index 0 pixels: the paper sizes switch both sides to centimetres.
  EXPECT_EQ(dialog.ComboBoxX.GetItemIndex(), 1);
  EXPECT_EQ(dialog.ComboBoxY.GetItemIndex(), 1);
  EXPECT_EQ(dialog.EditWidth.GetText(), "21.0");
  EXPECT_EQ(dialog.EditHeight.GetText(), "29.7");
  // 21.0 cm at 600 dpi is 21.0 / 2.54 × 600 = 4960.6, rounded to 4961; 29.7 cm gives 7015.7,
  // rounded to 7016.
  EXPECT_EQ(dialog.StatusBar.GetSimpleText(), "4961 * 7016 pixel");
  // The handler writes the size fields itself, and that must not count as typing, which would
  // clear the paper choice again.
  EXPECT_EQ(dialog.ComboBoxType.GetItemIndex(), 9);

  dialog.ComboBoxDpi.SetText("300");
  dialog.ComboBoxDpiChange();
  EXPECT_EQ(dialog.ComboBoxType.GetItemIndex(), -1);
  // 21.0 / 2.54 × 300 is 2480.3 and 29.7 / 2.54 × 300 is 3507.9.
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
  // Accepting a request is what adds the size to the recent styles, and the list box is refilled
  // at once.
  ASSERT_EQ(dialog.Styles.styles.size(), 1u);
  EXPECT_EQ(dialog.ListBoxStyle.Items().Count(), 1);
  EXPECT_EQ(dialog.ListBoxStyle.Items()[0], "25.8 cm * 36.4 cm / 350 dpi");

  for (const char* dpi : {"0", "abc", ""}) {
    dialog.ComboBoxDpi.SetText(dpi);
    EXPECT_FALSE(dialog.TakeRequest(message).has_value()) << dpi;
    EXPECT_FALSE(message.empty());
  }
  // A valid resolution again, so that the zero width is the one reason left for a refusal.
  dialog.ComboBoxDpi.SetText("600");
  dialog.EditWidth.SetText("0");
  dialog.EditWidthChange();
  EXPECT_FALSE(dialog.TakeRequest(message).has_value()) << "a zero side never reaches document creation";
  EXPECT_EQ(dialog.Styles.styles.size(), 1u) << "refused values are not remembered";
}

TEST(TFormNew, RecentSizeChosenAndDeleted) {
  TFormNew dialog;
  dialog.Styles.AddStyle({25.8, 36.4, 1, 1, 350});
  // The style was added behind the dialog's back, so the list box has to be rebuilt before an
  // entry can be selected.
  dialog.RebuildStyleList();
  dialog.DeleteSelectedStyle();  // no selection
  EXPECT_EQ(dialog.Styles.styles.size(), 1u);
  dialog.ListBoxStyle.SetItemIndex(0);
  dialog.ListBoxStyleClick();
  EXPECT_TRUE(dialog.ButtonDelete.GetEnabled());
  EXPECT_EQ(dialog.ComboBoxDpi.GetText(), "350");
  // The chosen style fills the fields and the pixels are worked out again: 25.8 / 2.54 × 350 =
  // 3555.1 and 36.4 / 2.54 × 350 = 5015.7.
  EXPECT_EQ(dialog.StatusBar.GetSimpleText(), "3555 * 5016 pixel");
  std::uint16_t key = 0x2E;  // Delete
  dialog.ListBoxStyle.OnKeyDown(key, {});
  EXPECT_TRUE(dialog.Styles.styles.empty());
  // Deleting the entry takes the selection with it, so the button goes off as well.
  EXPECT_FALSE(dialog.ButtonDelete.GetEnabled());
}

TEST(NewDocumentPreview, PaperCentredWithACentimetreGrid) {
  CImage32 image;
  DrawSizePreview(image, 4961, 7016, 600);  // A4: 108 × 153 at x 6
  ASSERT_EQ(image.GetWidth(), kNewPreviewWidth);
  ASSERT_EQ(image.GetHeight(), kNewPreviewHeight);
  // The paper is 108 wide and starts at 6, so it covers columns 6 to 113; 5 and 114 are the first
  // ones outside.
  EXPECT_EQ(image.GetPixel(5, 50), 0xFF707070u) << "ground left of the paper";
  EXPECT_EQ(image.GetPixel(114, 50), 0xFF707070u) << "ground right of the paper";
  EXPECT_EQ(image.GetPixel(9, 1), 0xFFFFFFFFu) << "checker squares in the image's own phase";
  EXPECT_EQ(image.GetPixel(9, 6), 0xFFE0E0E0u);
  EXPECT_EQ(image.GetPixel(13, 1), 0xFFE0E0E0u);
  // The first centimetre line: 6 + trunc(600 / 2.54 × 108 / 4961) = 11.
  for (const int x : {6, 11}) {
    const std::uint32_t line = image.GetPixel(x, 1);
    // Pixels are 0xAARRGGBB. A pure blue line at a quarter opacity over white leaves red near 191,
    // so the two limits allow for rounding but fail for an opaque line, where red would be 0.
    const std::uint32_t red = (line >> 16) & 0xFFu;
    const std::uint32_t blue = line & 0xFFu;
    EXPECT_GT(blue, red + 20) << x << ": blue at a quarter opacity";
    EXPECT_GT(red, 0x80u) << x;
  }
  // The column just before the line is untouched, so the line does not spread to its left.
  EXPECT_EQ(image.GetPixel(10, 1), 0xFFFFFFFFu);

  DrawSizePreview(image, 0, 0, 0);  // nothing to fit: the whole box, no grid
  EXPECT_EQ(image.GetPixel(0, 0), 0xFFFFFFFFu);
}

TEST(NewDocumentPreview, WideSourcesFitTheBoxWidth) {
  int w = 0;
  int h = 0;
  FitAspect(3000, 1000, 121, 153, w, h);
  EXPECT_EQ(w, 121);
  // The width is the tighter side: 121 × 1000 / 3000 = 40.3, cut to 40.
  EXPECT_EQ(h, 40);
  FitAspect(32760, 1, 121, 153, w, h);
  // 121 / 32760 would be cut to 0, and an image without height could not be drawn, so the side is
  // raised to 1.
  EXPECT_EQ(h, 1) << "never below one pixel";
}

class TFormNewTemplates : public ::testing::Test {
protected:
  TFormNewTemplates() {
    WriteBytes(folder_.Path() + "b.vkp", "x");
    WriteBytes(folder_.Path() + "a.vkp", "x");
    WriteBytes(folder_.Path() + "c.png", "x");
    dialog_.TemplateFolder = folder_.Path();
    dialog_.ReadThumbnail = [this](CImage32& thumbnail, const std::string& path, int& width, int& height) {
      reads_.push_back(path);
      if (!readable_) return false;
      // The thumbnail is 3:1 while the reported document is 2:1, so a test can tell which of the
      // two a size was taken from.
      EXPECT_TRUE(thumbnail.Resize(300, 100));
      thumbnail.Fill(0xFF204060u);
      width = 4000;
      height = 2000;
      return true;
    };
    dialog_.PageControl.SetActivePage(&dialog_.TabSheetTemplate);
  }
  CTempFolder folder_;
  TFormNew dialog_;
  std::vector<std::string> reads_;
  bool readable_ = true;
};

TEST_F(TFormNewTemplates, EmptyFolderGivesTheHintAndNoOk) {
  CTempFolder empty;
  // Replaced before FormActivate, which fills the list from the folder.
  dialog_.TemplateFolder = empty.Path();
  dialog_.FormActivate();
  EXPECT_EQ(dialog_.ListBoxTemplate.Items().Count(), 0);
  EXPECT_FALSE(dialog_.BitBtnOk.GetEnabled());
  EXPECT_EQ(dialog_.StatusBar.GetSimpleText(), Sjis("テンプレートフォルダに置いたvkp形式のファイルを元に、新規作成します"));
  EXPECT_EQ(dialog_.GetTemplatePath(), "");
  dialog_.PageControl.SetActivePage(&dialog_.TabSheetSize);
  dialog_.PageControlChange();
  EXPECT_TRUE(dialog_.BitBtnOk.GetEnabled()) << "the size page always makes a document";
  EXPECT_EQ(dialog_.StatusBar.GetSimpleText(), "1000 * 1000 pixel");
}

TEST_F(TFormNewTemplates, ChosenTemplateShowsItsSizeAndThumbnail) {
  dialog_.FormActivate();
  // The png is left out of the list.
  ASSERT_EQ(dialog_.ListBoxTemplate.Items().Count(), 2);
  EXPECT_EQ(dialog_.ListBoxTemplate.Items()[0], "a.vkp");
  EXPECT_FALSE(dialog_.BitBtnOk.GetEnabled()) << "nothing chosen yet";
  dialog_.ListBoxTemplate.SetItemIndex(1);
  dialog_.ListBoxTemplateClick();
  EXPECT_EQ(reads_, std::vector<std::string>{folder_.Path() + "b.vkp"});
  EXPECT_TRUE(dialog_.BitBtnOk.GetEnabled());
  EXPECT_EQ(dialog_.StatusBar.GetSimpleText(), "4000 * 2000 pixel") << "the document's size, not the thumbnail's";
  EXPECT_EQ(dialog_.TemplateImage.GetWidth(), 121);
  // Follows the thumbnail's own shape: 121 × 100 / 300 = 40. The document's 2:1 would have given
  // 60.
  EXPECT_EQ(dialog_.TemplateImage.GetHeight(), 40);
  // (153 - 40) / 2 is 56 in whole numbers, so row 56 is the first of the picture and row 55 is
  // still ground.
  EXPECT_EQ(dialog_.PreviewImage.GetPixel(60, 56), 0xFF204060u) << "thumbnail centred";
  EXPECT_EQ(dialog_.PreviewImage.GetPixel(60, 55), 0xFF707070u);
  EXPECT_EQ(dialog_.GetTemplatePath(), folder_.Path() + "b.vkp");

  readable_ = false;  // an unreadable one keeps the last picture and size
  dialog_.ListBoxTemplate.SetItemIndex(0);
  dialog_.ListBoxTemplateClick();
  EXPECT_EQ(dialog_.TemplateWidth, 4000);
  EXPECT_EQ(dialog_.TemplateImage.GetHeight(), 40);

  std::remove((folder_.Path() + "a.vkp").c_str());
  // The list still holds the entry, so the path is checked against the disk when it is asked for.
  EXPECT_EQ(dialog_.GetTemplatePath(), "") << "a file gone since the list was filled";
}

TEST_F(TFormNewTemplates, DoubleClickOnATemplateClosesWithOk) {
  dialog_.FormActivate();
  // Double-clicking the empty part of a list arrives here without a selection and must not close
  // the dialog.
  dialog_.ListBoxTemplate.OnDblClick();
  EXPECT_EQ(dialog_.GetModalResult(), mrNone) << "no template chosen";
  dialog_.ListBoxTemplate.SetItemIndex(0);
  dialog_.ListBoxTemplate.OnDblClick();
  EXPECT_EQ(dialog_.GetModalResult(), mrOk);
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
    // Saves nothing itself, but adds the recent size that the last check expects to find in the
    // style file.
    ASSERT_TRUE(dialog.TakeRequest(message).has_value());
    dialog.SaveSettings(config, styles);
  }
  TFormNew again;
  again.LoadSettings(config, styles);
  EXPECT_EQ(again.ComboBoxX.GetItemIndex(), 1);
  EXPECT_EQ(again.ComboBoxLayer.GetItemIndex(), 1);
  // 4960.6 and 7015.7 are cut to 4960 and 7015 when stored, one less than the rounded size the
  // first dialog showed.
  EXPECT_EQ(again.StatusBar.GetSimpleText(), "4960 * 7015 pixel") << "pixel sizes stored as integers";
  EXPECT_EQ(again.Styles.styles.size(), 1u);
}

class NewDocumentDialogTest : public MainWindowFixture {};

TEST_F(NewDocumentDialogTest, A4At600DpiMakesTheDocument) {
  // The form's own dialog; NewDocumentFromDialog reads the same one, so values set here reach the
  // document.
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

TEST_F(NewDocumentDialogTest, TemplatePageOpensTheTemplateAsAnUntitledDocument) {
  form_->Readers().LoadPackedDocument = [](CMangaEngine& document, const std::string&, const CFontList&,
                                           ProgressCallback) { return document.Create(30, 20, kLayerKind8); };
  const std::string path = form_->TemplateFolder + "page.vkp";
  WriteBytes(path, "x");
  TFormNew& dialog = form_->FormNew();
  dialog.PageControl.SetActivePage(&dialog.TabSheetTemplate);
  // Called after the file is written, since this is when the list is read.
  dialog.FormActivate();
  dialog.ListBoxTemplate.SetItemIndex(0);
  dialog.ListBoxTemplateClick();
  form_->NewDocumentFromDialog();
  TMDIChild* child = form_->ActiveChild();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Engine->GetWidth(), 30);
  EXPECT_EQ(child->Engine->name, kUntitledName) << "Save asks for a name";
  EXPECT_EQ(child->DocumentFile(), "");
  EXPECT_EQ(form_->MRUFiles.GetCount(), 0) << "a template is not a recent file";

  std::remove(path.c_str());
  // The dialog still has the template selected, but its path now comes back empty and the command
  // ends without a document or a message.
  form_->NewDocumentFromDialog();
  EXPECT_EQ(form_->ActiveChild(), child) << "a template gone since: nothing happens";
  EXPECT_TRUE(ui_.messageBoxes.empty());
  std::remove(path.c_str());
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
