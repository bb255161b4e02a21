// The text object dialog: its number rules, load and store against the
// object's fields, the size warning, the face rules, OK's state and refusals,
// the delayed preview on a hand-moved clock (its raster the same as the
// committed one, byte for byte) and its stored settings.
#include "panels/TFormObjectText.h"

#include "core/CConfigFile.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "platform/CFontList.h"
#include "platform/TextConvert.h"
#include "platform/testing/CManualClock.h"
#include "platform/testing/CRecordingUiServices.h"
#include "platform_qt/TPopupMenu.h"
#include "tests/panels/DialogSteps.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <numbers>

namespace tesk {
namespace {

// Source literals are UTF-8, while text lines, object names and dialog messages are held in
// Shift-JIS, so Japanese text passes through here before it is stored or compared.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// Both objects rendered alike: depth, place and every pixel of the image of
// that depth.
void ExpectSameRaster(const CMangaVector& a, const CMangaVector& b) {
  // Depth and bounds come first, because the loops below take their limits from a alone and read
  // both images at the same places. ASSERT leaves only this helper: a calling test carries on
  // after a mismatch.
  ASSERT_EQ(a.bpp, b.bpp);
  ASSERT_EQ(a.bounds, b.bounds);
  const int w = a.bounds.width, h = a.bounds.height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Only the image matching the object's depth is read. The default branch serves 32 bits and
      // would also take any other depth.
      switch (a.bpp) {
        case 1: ASSERT_EQ(a.image1.GetPixel(x, y), b.image1.GetPixel(x, y)) << x << "," << y; break;
        case 8: ASSERT_EQ(a.image8.GetPixel(x, y), b.image8.GetPixel(x, y)) << x << "," << y; break;
        default: ASSERT_EQ(a.image32.GetPixel(x, y), b.image32.GetPixel(x, y)) << x << "," << y; break;
      }
    }
  }
}

// Holds one engine with a vector layer and a font list whose order the tests rely on: 0 is
// IPAGothic, 1 is @IPAGothic and 2 is DejaVu Sans. Tests select faces by these numbers, so adding
// or reordering a face here changes what they check.
class ObjectTextDialogTest : public ::testing::Test {
protected:
  ObjectTextDialogTest() {
    // Swapping in null hands back the factory installed so far. This has to happen before
    // InstallVectorObjects, so that the destructor can restore what was there before the test.
    previousFactory_ = SetVectorFactory(nullptr);
    InstallVectorObjects();
    for (const char* face : {"IPAGothic", "@IPAGothic", "DejaVu Sans"}) {
      platform::TFontFamily record;
      // The record's family drops the leading @, so the upright and the vertical face share the
      // family IPAGothic but stay two entries under their own names.
      record.family = face[0] == '@' ? face + 1 : face;
      fonts_.Add(face, record);
    }
    // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(engine_.Create(400, 300, kLayerKindVector));
  }
  ~ObjectTextDialogTest() override { SetVectorFactory(previousFactory_); }

  // Builds a dialog over the fixture's own lists. One test fills recent_ only after calling this
  // and expects the dialog to notice, so the dialog has to read that array live.
  std::unique_ptr<TFormObjectText> Make(const CConfigFile* config = nullptr) {
    TObjectTextSeams hooks;
    // The document is looked up when the dialog asks, not when it is built. Clearing document_
    // later therefore makes an existing dialog behave as if nothing were open.
    hooks.activeDocument = [this]() -> CMangaEngine* { return document_ ? &engine_ : nullptr; };
    hooks.previewed = [this] { ++previews_; };
    auto dialog = std::make_unique<TFormObjectText>(fonts_, recent_, config, std::move(hooks));
    dialog->FillFonts();
    return dialog;
  }
  // A rendered text object, the layer's current one.
  CMangaVector& AddText(std::initializer_list<const char*> lines) {
    CMangaLayer& layer = *engine_.GetCurrentLayer();
    // The object count as index appends at the end: the first text of a test is object 0, the next
    // one object 1.
    auto* object = static_cast<CMangaVector*>(InsertNewVector(&engine_, &layer, layer.GetObjectCount()));
    object->MakeText("t");
    object->text.SetFont("IPAGothic", 128);
    object->text.unit = kTextUnitPixel;
    object->text.charSize = 24.0;
    for (const char* line : lines) object->text.AddLine(Sjis(line));
    object->bounds.Set(30, 40, 1, 1);
    object->RenderText();
    // Selecting the newest object makes it the one a preview draws into. A test that adds a second
    // text must select the first again before previewing it.
    layer.objects.Select(layer.GetObjectCount() - 1);
    return *object;
  }

  // Neither the recorder nor the clock is passed to the dialog, yet tests read the message boxes
  // and move the time through them, so they take effect just by being alive.
  platform::testing::CRecordingUiServices ui_;
  platform::testing::CManualClock clock_{10000};
  TMangaVectorFactory previousFactory_ = nullptr;
  CFontList fonts_;
  std::array<std::string, 10> recent_{};
  CMangaEngine engine_{nullptr, nullptr};
  bool document_ = true;
  // Raised by the previewed hook, so tests can tell a preview that ran from one that was skipped.
  int previews_ = 0;
};

// Both step functions move by 0.5, but a size is held at 0.5 or more while a spacing may go below
// zero. Stepping "0.7" down gives 0.2, kept as a spacing and raised to 0.5 as a size. Text that is
// no number, the empty one included, gives no result instead of a default.
TEST(ObjectTextRules, ArrowsAndPixelSizes) {
  struct {
    const char* text;
    bool up;
    std::optional<std::string> size, spacing;
  } rows[] = {
      {"0.5", false, "0.5", "0"}, {"10", true, "10.5", "10.5"}, {"0.7", false, "0.5", "0.2"},
      {"-3", false, "0.5", "-3.5"}, {"x", true, std::nullopt, std::nullopt}, {"", true, std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(StepTextSize(row.text, row.up), row.size);
    EXPECT_EQ(StepTextSpacing(row.text, row.up), row.spacing);
  }
  // A point is 1/72 inch, so 123 points at 300 dpi are 123 * 300 / 72 = 512.5 pixels. A size
  // already in pixels ignores the resolution.
  EXPECT_DOUBLE_EQ(TextSizePixels(123.0, kTextUnitPoint, 300), 512.5);
  EXPECT_DOUBLE_EQ(TextSizePixels(512.0, kTextUnitPixel, 300), 512.0);
  EXPECT_EQ(TextNumberText(2.5), "2.5");
  EXPECT_EQ(TextNumberText(12.0), "12");
}

TEST(ObjectTextRules, OkRefusesEveryNumberOutsideItsRange) {
  // Some of these values sit right on a limit: a turn of -180 and an edge of 64 pass, while 181
  // and 65 are refused below. The negative line spacing is allowed too.
  const TObjectTextValues good{"10", "0", "-2.5", "-180", "64", true};
  EXPECT_EQ(CheckObjectTextValues(good), std::nullopt);
  // Each row spoils one field of a fresh copy of the good values, so a refusal can only come from
  // that field. "1e999" is written like a number but overflows a double, so it has to be refused
  // as not finite.
  struct {
    const char* what;
    void (*spoil)(TObjectTextValues&);
  } rows[] = {
      {"size letters", [](TObjectTextValues& v) { v.sizeText = "ten"; }},
      {"size too small", [](TObjectTextValues& v) { v.sizeText = "0.4"; }},
      {"size zero", [](TObjectTextValues& v) { v.sizeText = "0"; }},
      {"size too big", [](TObjectTextValues& v) { v.sizeText = "10001"; }},
      {"size not finite", [](TObjectTextValues& v) { v.sizeText = "1e999"; }},
      {"spacing letters", [](TObjectTextValues& v) { v.charMarginText = "a"; }},
      {"spacing too wide", [](TObjectTextValues& v) { v.lineMarginText = "-1000.5"; }},
      {"rotation", [](TObjectTextValues& v) { v.rotationText = "181"; }},
      {"rotation not whole", [](TObjectTextValues& v) { v.rotationText = "1.5"; }},
      {"edge zero", [](TObjectTextValues& v) { v.edgeText = "0"; }},
      {"edge too wide", [](TObjectTextValues& v) { v.edgeText = "65"; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TObjectTextValues v = good;
    row.spoil(v);
    const std::optional<std::string> message = CheckObjectTextValues(v);
    ASSERT_TRUE(message.has_value());
    // Only the wording the refusals have in common is looked for, so the part naming the field may
    // change without touching this test.
    EXPECT_NE(message->find(Sjis("ではありません")), std::string::npos) << *message;
  }
  TObjectTextValues noEdge = good;
  // The same "0" is refused above while the edge is on; switching the edge off is the only
  // difference.
  noEdge.edge = false;
  noEdge.edgeText = "0";
  EXPECT_EQ(CheckObjectTextValues(noEdge), std::nullopt) << "the width of an edge that is off is not read";
}

TEST_F(ObjectTextDialogTest, LoadAndStoreCarryEveryField) {
  auto d = Make();
  // The empty middle line shows whether blank lines survive the trip through the text box, and the
  // first line later supplies the object's name.
  CMangaVector& source = AddText({"一行目", "", "三行目"});
  CTextBalloon& b = source.text;
  b.SetFont("DejaVu Sans", 0);
  b.bold = 1;
  b.under = 1;
  b.column = 1;
  b.unit = kTextUnitPoint;
  b.charSize = 12.25;
  b.charMargin = -1.5;
  b.lineMargin = 3.0;
  b.align = 2;
  b.edgeColor = 0xFF00FF00;
  b.edgePixel = 3;
  // -45.9 degrees tells truncation from rounding and from flooring, which would both give -46. The
  // dialog holds whole degrees, so storing writes back -45 and the fraction is lost.
  b.rotRad = -45.9 * std::numbers::pi / 180.0;
  source.prop.aa = true;
  source.prop.color = 0xFF112233;
  // From here on the dialog's controls hold the source's values; the second half of the test reads
  // them back out into another object.
  d->LoadObject(source);
  EXPECT_EQ(d->ComboBoxFont.GetText(), "DejaVu Sans");
  EXPECT_EQ(d->ComboBoxSize.GetText(), "12.25");
  EXPECT_EQ(d->ComboBoxCharMargin.GetText(), "-1.5");
  EXPECT_EQ(d->UpDownRot.GetPosition(), -45) << "truncated toward zero";
  EXPECT_EQ(d->UpDownEdge.GetPosition(), 3);
  EXPECT_TRUE(d->CheckBoxEdge.GetChecked());
  EXPECT_EQ(d->Memo.Lines().Count(), 3);
  EXPECT_EQ(d->ComboBoxAlign.GetItemIndex(), 2);
  // Changing a style box can start a preview at once, as a later test shows, so loading must keep
  // its own changes to the controls from counting as edits.
  EXPECT_FALSE(d->PreviewPending) << "loading schedules no preview";

  // The target starts with other text and default settings, so the values compared below must have
  // come through the dialog.
  CMangaVector target;
  target.MakeText("old");
  d->StoreObject(target, true);
  const CTextBalloon& t = target.text;
  EXPECT_EQ(t.lines, b.lines) << "three lines, the empty one too";
  EXPECT_EQ(target.prop.name, Sjis("一行目")) << "named after the first line";
  EXPECT_EQ(t.faceName, "DejaVu Sans");
  // The comparison is against the source rather than literals, so the flags left unset there,
  // italic and strike, must arrive unset as well.
  EXPECT_EQ(std::tie(t.bold, t.italic, t.under, t.strike, t.column, t.unit, t.align), std::tie(b.bold, b.italic,
                                                                                            b.under, b.strike, b.column,
                                                                                            b.unit, b.align));
  EXPECT_DOUBLE_EQ(t.charSize, 12.25);
  EXPECT_DOUBLE_EQ(t.charMargin, -1.5);
  EXPECT_DOUBLE_EQ(t.lineMargin, 3.0);
  EXPECT_EQ(t.edgePixel, 3);
  EXPECT_EQ(t.edgeColor, 0xFF00FF00u);
  EXPECT_DOUBLE_EQ(t.rotRad, -45 * std::numbers::pi / 180.0);
  EXPECT_TRUE(target.prop.aa);
  EXPECT_EQ(target.prop.color, 0xFF112233u);

  // Without text, or with an empty text box, the lines and the name stay.
  d->Memo.Lines().Clear();
  // The edge box is the probe here. With true, the empty text box stops the store before anything
  // is written, so the width stays 3. With false the text is left out of it: the unchecked box
  // writes width 0 and the old lines remain.
  d->CheckBoxEdge.SetChecked(false);
  d->StoreObject(target, true);
  EXPECT_EQ(target.text.edgePixel, 3) << "an empty text box stores nothing at all";
  d->StoreObject(target, false);
  EXPECT_EQ(target.text.edgePixel, 0);
  EXPECT_EQ(target.text.lines, b.lines);

  // One number refused: none of the three changes, the face still does.
  d->ComboBoxSize.SetText("20");
  // "20" alone would be a valid size. Size and both spacings are taken together or not at all, so
  // the unreadable line spacing also keeps the size at 12.25. The face is stored apart from them.
  d->ComboBoxLineMargin.SetText("wide");
  d->ComboBoxFont.SetItemIndex(0);
  d->StoreObject(target, false);
  EXPECT_DOUBLE_EQ(target.text.charSize, 12.25);
  EXPECT_DOUBLE_EQ(target.text.lineMargin, 3.0);
  EXPECT_EQ(target.text.faceName, "IPAGothic");
}

TEST_F(ObjectTextDialogTest, FaceRulesAndTheSizeWarning) {
  auto d = Make();
  CMangaVector& text = AddText({"a"});
  d->ComboBoxFont.SetItemIndex(1);
  d->FontChanged();
  EXPECT_TRUE(d->CheckBoxColumn.GetChecked()) << "a face beginning with @ writes vertically";
  EXPECT_EQ(d->LastFontIndex, 1);
  // False moves down the list, to the next higher index: from 1 to 2 here, and the second click
  // stays at 2. Leaving the @ face also clears the vertical writing box.
  d->UpDownFontClick(false);
  EXPECT_EQ(d->ComboBoxFont.GetText(), "DejaVu Sans");
  EXPECT_FALSE(d->CheckBoxColumn.GetChecked());
  d->UpDownFontClick(false);
  EXPECT_EQ(d->ComboBoxFont.GetItemIndex(), 2) << "not past the last";

  text.text.SetFont("Uninstalled Face", 0);
  d->LoadObject(text);
  EXPECT_EQ(d->ComboBoxFont.GetText(), "DejaVu Sans") << "a face not installed keeps the selection";

  document_ = false;  // 300 dpi without a document
  const std::string warning = Sjis("最大文字サイズ(512px) を越えています");
  // The limit is 512 pixels inclusive. At 300 dpi, 123 points make 512.5 pixels and warn, while
  // 122.8 points make about 511.7 and do not. A size that is no number gives no warning here; OK
  // is what refuses it.
  struct {
    int unit;
    const char* size;
    bool warns;
  } rows[] = {{kTextUnitPoint, "123", true}, {kTextUnitPoint, "122.8", false}, {kTextUnitPixel, "512", false},
              {kTextUnitPixel, "512.5", true}, {kTextUnitPixel, "x", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    d->ComboBoxUnit.SetItemIndex(row.unit);
    d->ComboBoxSize.SetText(row.size);
    // The status bar keeps its text between rows, so a row without a warning also proves that the
    // previous one is taken away.
    d->UpdateSizeCheck();
    EXPECT_EQ(d->StatusBar.GetSimpleText(), row.warns ? warning : std::string());
  }
}

TEST_F(ObjectTextDialogTest, OkNeedsTextUnlessTheTextBoxIsHiddenAndRefusesBadNumbers) {
  auto d = Make();
  d->PrepareAdd(0xFF000000, 0xFFFFFFFF);
  // OK's state is worked out on the timer tick, so each change to the text below needs a tick
  // before the button is looked at.
  d->TimerTimer();
  EXPECT_FALSE(d->BitBtnOk.GetEnabled()) << "an empty text box";
  d->Memo.Lines().Add("");
  d->Memo.Lines().Add("");
  d->TimerTimer();
  EXPECT_FALSE(d->BitBtnOk.GetEnabled()) << "only empty lines";
  // One line with text is enough, even when the line before it is empty.
  d->Memo.Lines().Put(1, "x");
  d->TimerTimer();
  EXPECT_TRUE(d->BitBtnOk.GetEnabled());
  d->Memo.Lines().Clear();
  d->Memo.Hide();
  d->TimerTimer();
  EXPECT_TRUE(d->BitBtnOk.GetEnabled()) << "several objects: no text box";
  // The text box is shown and filled again because OK must be enabled before it can be pressed and
  // reach the number check.
  d->Memo.Show();
  d->Memo.Lines().Add("x");
  d->TimerTimer();

  const std::size_t before = ui_.messageBoxes.size();
  // The first change sets a turn of 200, which OK refuses, and the second corrects it to -180,
  // which is accepted. The count of message boxes rises by one in total: the refusal reports
  // itself and the accepted OK stays silent.
  const testing_panels::TRefusedOk answer = testing_panels::ShowWithRefusedOk(
      *d, d->BitBtnOk, d->BitBtnCancel, [&] { d->EditRot.SetText("200"); }, [&] { d->EditRot.SetText("-180"); });
  EXPECT_TRUE(answer.stayedOpen);
  EXPECT_EQ(answer.result, mrOk);
  EXPECT_EQ(ui_.messageBoxes.size(), before + 1);
}

TEST_F(ObjectTextDialogTest, PreviewWaitsForAPauseAndDrawsWhatOkCommits) {
  auto d = Make();
  CMangaVector& text = AddText({"あいう"});
  d->LoadObject(text);
  d->TimerTimer();
  ASSERT_TRUE(d->BitBtnOk.GetEnabled());

  d->Memo.Lines().Add(Sjis("えお"));
  d->ComboBoxSize.SetText("30");
  // Each call restarts the wait. Scheduled at 10000 and again at 10300, the preview is still held
  // at 10800, exactly 500 ms later, and runs at 10801. Without the restart it would already have
  // run at 10800.
  d->SchedulePreview();
  clock_.Advance(300);
  d->SchedulePreview();  // still typing
  clock_.Advance(500);
  d->TimerTimer();
  EXPECT_EQ(previews_, 0) << "500 ms after the last key is not yet more";
  clock_.Advance(1);
  d->TimerTimer();
  EXPECT_EQ(previews_, 1);
  EXPECT_FALSE(d->PreviewPending);
  // The preview writes the dialog's values into the layer's own object, so the second line now
  // shows up there.
  ASSERT_EQ(text.text.lines.size(), 2u);

  // The committed object: the dialog stored into a copy from before, rendered.
  CMangaVector committed;
  CMangaVector before;
  before.MakeText("t");
  AddText({"あいう"});
  // Object 1 is a second text in its original state, never previewed. Copying it gives the commit
  // path the same starting place and style as the previewed object had.
  CMangaVector& fresh = *static_cast<CMangaVector*>(engine_.GetCurrentLayer()->GetObjectAt(1));
  ASSERT_TRUE(committed.Assign(fresh, &engine_));
  d->StoreObject(committed, true);
  committed.RenderText();
  ExpectSameRaster(text, committed);

  // Style flags preview at once, an edge and a turn too (a 32-bit raster).
  engine_.GetCurrentLayer()->objects.Select(0);
  // The count goes from 1 to 3: one preview for the edge and one for bold. The turn adds none by
  // itself, but the bold preview stores all the controls and so draws it too.
  d->CheckBoxEdge.SetChecked(true);
  d->EditRot.SetText("30");
  d->CheckBoxBold.SetChecked(true);
  EXPECT_EQ(previews_, 3) << "the edge and the bold box";
  EXPECT_EQ(text.bpp, 32);
  // The values are stored again over the earlier result, so the comparison also covers an object
  // that is committed twice.
  d->StoreObject(committed, true);
  committed.RenderText();
  ExpectSameRaster(text, committed);

  // With previews off the italic box still changes, and switching them back on draws the pending
  // state at once, making four.
  d->CheckBoxPreview.SetChecked(false);
  d->CheckBoxItalic.SetChecked(true);
  EXPECT_EQ(previews_, 3) << "preview off";
  d->CheckBoxPreview.SetChecked(true);
  EXPECT_EQ(previews_, 4) << "turning it on previews";
  // This adds object 1 to the selection beside object 0, where Select above replaced the
  // selection.
  engine_.GetCurrentLayer()->SetObjectSelected(1, true);
  d->CheckBoxItalic.SetChecked(false);
  EXPECT_EQ(previews_, 4) << "two objects selected";
}

TEST_F(ObjectTextDialogTest, RecentFontsPopUpAndChooseOnlyInstalledFaces) {
  auto d = Make();
  EXPECT_FALSE(d->HasRecentFonts());
  // The six entries not listed become empty strings. Entries that are all empty count as no recent
  // fonts, as the check before this shows.
  recent_ = {"DejaVu Sans", "", "Gone Face", "IPAGothic"};
  EXPECT_TRUE(d->HasRecentFonts());
  d->ComboBoxFont.SetItemIndex(0);  // IPAGothic
  // The chooser plays the user: it runs while the menu is open, inspects the items and returns the
  // one picked. The uninstalled face is still enabled in the menu and is turned down only when
  // chosen.
  TPopupMenu::SetChooser([&](TPopupMenu&, int, int) -> TMenuItem* {
    EXPECT_TRUE(d->RecentFontItems[0].GetVisible());
    EXPECT_FALSE(d->RecentFontItems[1].GetVisible()) << "an empty entry";
    EXPECT_FALSE(d->RecentFontItems[3].GetEnabled()) << "the face shown already";
    EXPECT_TRUE(d->RecentFontItems[2].GetEnabled());
    return &d->RecentFontItems[0];
  });
  d->SpeedButtonClick();
  // The chooser is shared by all popup menus and captures the local dialog by reference, so it
  // must be removed before the test ends.
  TPopupMenu::SetChooser(nullptr);
  EXPECT_EQ(d->ComboBoxFont.GetText(), "DejaVu Sans");
  EXPECT_EQ(d->LastFontIndex, 2);
  d->SelectRecentFont(2);
  EXPECT_EQ(d->ComboBoxFont.GetText(), "DejaVu Sans") << "a face not installed changes nothing";
  // The array holds ten entries, 0 to 9, so 10 is the first index past it. Both calls must leave
  // the selection alone.
  d->SelectRecentFont(10);
  d->SelectRecentFont(-1);
  EXPECT_EQ(d->ComboBoxFont.GetText(), "DejaVu Sans");
}

TEST_F(ObjectTextDialogTest, ClientSizeAndLastFontPersist) {
  CConfigFile config;
  {
    // The first dialog is gone before the second is made, so the size and face can only come back
    // through the configuration.
    auto d = Make(&config);
    d->SetClientSize(600, 400);
    d->ComboBoxFont.SetItemIndex(2);
    d->FontChanged();
    d->SaveSettings(config);
  }
  auto again = Make(&config);
  EXPECT_EQ(again->GetClientWidth(), 600);
  EXPECT_EQ(again->GetClientHeight(), 400);
  EXPECT_EQ(again->LastFontIndex, 2);
  EXPECT_EQ(again->ComboBoxFont.GetItemIndex(), 2) << "the box opens on the last face";
  // A negative stored index must not reach the font box; it is read as 0.
  config.SetNum(kObjectTextSection, "LastFontIndex", -4);
  EXPECT_EQ(Make(&config)->LastFontIndex, 0);
}

}  // namespace
}  // namespace tesk
