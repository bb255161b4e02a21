// The tool option window on the real main window: the panel of each tool,
// the enable rules, the density controls, the line width, the settings
// through the controls, the previews, and a stroke drawn with its options.
#include "tests/app/MainWindowFixture.h"

#include "app/TFormControl.h"
#include "app/TFormToolbar.h"
#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "image/CImage1.h"
#include "image/CImage8.h"
#include "platform/TextConvert.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>

#include <fstream>
#include <sstream>

namespace tesk {
namespace {

class ToolOptionWindowTest : public testing::MainWindowFixture {
protected:
  // Creates the tool windows and returns the option window. Stored settings are read on the way,
  // so a test must fill form_->Config before calling this.
  TFormControl& Make() {
    form_->Windows().CreateWindows();
    EXPECT_NE(form_->FormControl, nullptr);
    return *form_->FormControl;
  }
  // Goes through the toolbar, so the panel switch and the enable rules run as they do when a user
  // picks a tool.
  void Choose(int slot) { form_->FormToolbar->SelectToolSlot(slot, false); }
  CMangaControl& Control() { return *form_->MangaControl; }
  static std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }
  // Reads in binary so that two files can be compared byte for byte. A file that can't be opened
  // gives an empty string, which is why callers assert that saving worked first.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
};

TEST_F(ToolOptionWindowTest, ChoosingAToolShowsItsPanelAndName) {
  TFormControl& window = Make();
  EXPECT_EQ(window.GetCaption(), Sjis("ツールオプション"));
  EXPECT_TRUE(window.GetVisible()) << "with no stored place the window is shown";
  // The height is that of the panel alone. The client area adds the 32 pixels above it, so the
  // brush row with 109 expects 141.
  struct Row {
    int slot;
    TOptionPanel panel;
    int height;
    const char* name;
  };
  const Row rows[] = {{0, TOptionPanel::Brush, 109, "ブラシ"},         {1, TOptionPanel::Erase, 93, "消しゴム"},
                      {2, TOptionPanel::Dot, 37, "ドットブラシ"},     {3, TOptionPanel::Stamp, 117, "スタンプ"},
                      {7, TOptionPanel::Fill, 129, "ライン描画"},     {12, TOptionPanel::Bucket, 89, "塗りつぶし"},
                      {13, TOptionPanel::Grad, 85, "グラデーション"}, {11, TOptionPanel::Path, 113, "オブジェクト操作"},
                      {16, TOptionPanel::Select, 81, "矩形選択"},     {20, TOptionPanel::Wand, 111, "自動選択"},
                      {21, TOptionPanel::Range, 37, "色域選択"},      {22, TOptionPanel::SelectPen, 33, "選択ペン"},
                      {24, TOptionPanel::Spoit, 59, "スポイト"},      {14, TOptionPanel::None, 33, "移動"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.slot);
    Choose(row.slot);
    EXPECT_EQ(window.CurrentPanel(), row.panel);
    EXPECT_EQ(window.GetClientWidth(), 185);
    EXPECT_EQ(window.GetClientHeight(), row.height + 32);
    EXPECT_EQ(window.LabelTool.GetCaption(), Sjis(row.name));
    // Checks the hidden panels as well: the one for this tool is visible, the others are not, and
    // they all share the same top so that the window does not jump between tools.
    for (int i = 0; i < kOptionPanelCount; ++i) {
      const auto panel = static_cast<TOptionPanel>(i);
      EXPECT_EQ(window.Panel(panel).GetVisible(), panel == row.panel) << i;
      EXPECT_EQ(window.Panel(panel).GetTop(), 32);
    }
  }
}

TEST_F(ToolOptionWindowTest, TheEnabledControlsFollowToolBrushAndRounding) {
  TFormControl& window = Make();
  // The kind is changed behind the window's back, so the tool has to be chosen again for the
  // enable rules to be worked out anew.
  Control().GetCurrentBrush()->kind = kBrushScript;
  Choose(0);
  EXPECT_FALSE(window.TrackBarBrushRedraw.GetEnabled());
  EXPECT_FALSE(window.CheckBoxBrushDither.GetEnabled());
  Control().GetCurrentBrush()->kind = kBrushEdgePen;
  Choose(0);
  EXPECT_TRUE(window.TrackBarBrushRedraw.GetEnabled());
  EXPECT_TRUE(window.CheckBoxBrushDither.GetEnabled());

  Choose(4);  // rectangle
  // A rectangle without rounding has neither anti-aliasing nor a line width to set. Rounding,
  // turned on below, enables the first.
  EXPECT_FALSE(window.CheckBoxFillAA.GetEnabled());
  EXPECT_FALSE(window.EditFillWidth.GetEnabled());
  // Setting the text does not count as a choice by the user, so the select handler is called by
  // hand. The text is a percentage: "80" becomes the rate 0.8.
  window.ComboBoxFillRound.SetText("80");
  window.ComboBoxFillRoundSelect();  // the user chose "80"
  EXPECT_TRUE(window.CheckBoxFillRound.GetChecked()) << "a rate turns rounding on";
  EXPECT_TRUE(window.CheckBoxFillAA.GetEnabled());
  EXPECT_DOUBLE_EQ(Control().fillRoundRate, 0.8);
  Choose(5);  // ellipse: anti-aliasing always
  EXPECT_TRUE(window.CheckBoxFillAA.GetEnabled());
  EXPECT_FALSE(window.CheckBoxFillRound.GetEnabled());
  Choose(7);  // line
  EXPECT_TRUE(window.EditFillWidth.GetEnabled());

  Choose(20);  // wand
  // As with the rounding box, the index is set first and the handler is then run by hand, because
  // it reads the index.
  window.ComboBoxWandType.SetItemIndex(1);
  window.ComboBoxWandType.OnClick();
  EXPECT_FALSE(window.CheckBoxWandRef.GetEnabled()) << "the active layer alone has no selection to read";
  window.ComboBoxWandType.SetItemIndex(0);
  window.ComboBoxWandType.OnClick();
  EXPECT_TRUE(window.CheckBoxWandRef.GetEnabled());
}

TEST_F(ToolOptionWindowTest, TheTimerCopiesTheControls) {
  TFormControl& window = Make();
  Choose(0);
  // Changing a control leaves CMangaControl as it was until the timer runs; the check before the
  // first tick holds this rule.
  window.CheckBoxBucketAA.SetChecked(true);
  window.ComboBoxStampType.SetItemIndex(0);
  window.UpDownDot.SetPosition(3);
  EXPECT_FALSE(Control().bucketAA);
  window.TimerUpdate.OnTimer();
  EXPECT_TRUE(Control().bucketAA);
  EXPECT_EQ(Control().dotSize, 3);
  EXPECT_FALSE(Control().stampBrush.softEdge) << "a solid stamp";
  // Index 0 gives the solid stamp and index 2 a soft edge, again only after a tick.
  window.ComboBoxStampType.SetItemIndex(2);
  window.TimerUpdate.OnTimer();
  EXPECT_TRUE(Control().stampBrush.softEdge);
  // The redraw shortcut steps the bar round.
  for (const char* label : {"[弱]", "[中]", "[強]", "[なし]"}) {
    // The bar has four positions and starts at 0, so the fourth step wraps from 3 back to 0
    // instead of stopping at the end.
    form_->MainSeams.stepBrushRedraw();
    EXPECT_EQ(window.LabelRedrawValue.GetCaption(), Sjis(label));
  }
}

TEST_F(ToolOptionWindowTest, TheDensityBarAndBox) {
  TFormControl& window = Make();
  Choose(4);
  // The bar: a drag to its middle is 50 %, to its left end 0 %.
  const int y = 9;
  window.PaintBoxFillAlphaMouseDown(72, y);
  // ValueToPosition gives a fractional place and the cast cuts it to a whole pixel, so the value
  // read back is only near 50. That is the reason for the tolerance of 1.5.
  window.PaintBoxFillAlphaMouseMove(static_cast<int>(window.DensityBar.ValueToPosition(50.0)), y);
  window.PaintBoxFillAlphaMouseUp();
  const double half = window.DensityBar.GetValue(0);
  EXPECT_NEAR(half, 50.0, 1.5);
  // The alpha comes from the bar's exact value, not from the truncated number in the box. A bar at
  // 49.6 would show 49 yet still paint with the alpha of 49.6.
  EXPECT_EQ(Control().fillAlpha, DensityBarAlpha(half));
  EXPECT_EQ(window.EditFillAlpha.GetText(), std::to_string(static_cast<int>(half))) << "the box truncates";
  window.PaintBoxFillAlphaMouseDown(static_cast<int>(window.DensityBar.ValueToPosition(50.0)), y);
  // A place left of the bar is held at its left end, which is 0.
  window.PaintBoxFillAlphaMouseMove(-30, y);
  window.PaintBoxFillAlphaMouseUp();
  EXPECT_EQ(Control().fillAlpha, 0) << "the bar reaches 0";
  // The bar and the box have different lower limits, so the two may disagree at this end.
  EXPECT_EQ(window.UpDownFillAlpha.GetPosition(), 1) << "the box stays at 1";

  // The box: 150 is held at 100.
  window.EditFillAlpha.SetText("150");
  // Setting the text does not send a key, so the handler that reads the box is called by hand.
  window.EditFillAlphaKeyUp();
  EXPECT_EQ(window.EditFillAlpha.GetText(), "100");
  EXPECT_DOUBLE_EQ(window.DensityBar.GetValue(0), 100.0);
  EXPECT_EQ(Control().fillAlpha, 255);
  // Emptied to type anew, or holding no number: nothing changes, no message.
  for (const char* text : {"", "abc", "5x"}) {
    window.EditFillAlpha.SetText(text);
    // "5x" must not be read as 5: the whole text has to be a number. Alpha 255 is left from the
    // 100 entered above, so a wrongly accepted value would show.
    window.EditFillAlphaKeyUp();
    EXPECT_EQ(Control().fillAlpha, 255) << text;
  }
  EXPECT_TRUE(ui_.messageBoxes.empty());
  QFocusEvent out(QEvent::FocusOut);
  // The box still holds "5x" from the last round of the loop. The event goes straight to the
  // widget, so the test does not depend on which window really has the focus.
  QApplication::sendEvent(window.EditFillAlpha.Widget(), &out);
  EXPECT_EQ(window.EditFillAlpha.GetText(), "100") << "leaving the box shows the last good value";
}

TEST_F(ToolOptionWindowTest, TheLineWidthInUnits) {
  TFormControl& window = Make();
  Choose(7);
  EXPECT_EQ(window.EditFillWidth.GetText(), "15");
  window.UpDownFillWidthClick(TUDBtnType::btNext);
  EXPECT_EQ(window.EditFillWidth.GetText(), "16");
  // The spin button changes the edit only; the timer carries the new width to the control that the
  // drawing uses.
  window.TimerUpdate.OnTimer();
  EXPECT_EQ(Control().fillWidth, 16.0);
  window.EditFillWidth.SetText("1");
  window.UpDownFillWidthClick(TUDBtnType::btPrev);
  EXPECT_EQ(window.EditFillWidth.GetText(), "1") << "at least one pixel";

  window.ComboBoxFillWidth.SetItemIndex(CUnitSizeEdit::kCm);
  window.ComboBoxFillWidthSelect();
  EXPECT_FALSE(window.UpDownFillWidth.GetEnabled()) << "the spin steps pixels only";
  // 0.0618 cm / 2.54 * 600 is about 14.598 pixels, which the tolerance of 0.01 accepts as 14.6.
  window.EditFillWidth.SetText("0.0618");  // 14.6 pixels at 600 dpi
  window.ReadFillWidth();
  window.TimerUpdate.OnTimer();
  EXPECT_NEAR(Control().fillWidth, 14.6, 0.01);
  window.EditFillWidth.SetText("cm?");
  // The bad text is still in the box, but WidthPixels keeps the last width that could be read.
  window.ReadFillWidth();
  EXPECT_NEAR(window.LineWidthEdit.WidthPixels, 14.6, 0.01) << "not a number: nothing changes";
  EXPECT_TRUE(ui_.messageBoxes.empty());

  CConfigFile config;
  window.SaveSettings(config);
  std::int32_t stored = 0;
  ASSERT_TRUE(config.GetNum("ControlWindow", "FillWidth", &stored));
  // The width of about 14.598 is stored as a whole number with its fraction cut off; rounding
  // would have given 15.
  EXPECT_EQ(stored, 14);
}

TEST_F(ToolOptionWindowTest, StoredSettingsComeBackThroughTheControls) {
  const std::string path = home_.Path() + "/stored.xml";
  {
    // Three of these values are out of range on purpose, and each kind is treated in its own way:
    // a bar or a number is held at its limit, a list index is ignored.
    CConfigFile& config = form_->Config;
    config.SetNum("ControlWindow", "Left", 40);
    config.SetNum("ControlWindow", "Top", 50);
    config.SetBool("ControlWindow", "Visible", false);
    config.SetNum("ControlWindow", "FillWidth", 14);
    config.SetNum("ControlWindow", "BrushCorrection", 9);
    config.SetNum("ControlWindow", "GradWrap", 7);
    config.SetNum("ControlWindow", "FillBucketThreshold", 999);
    config.SetBool("ControlWindow", "SpoitIgnoreColor", true);
    config.SetReal("ControlWindow", "EraserR", 22.5);
  }
  TFormControl& window = Make();
  EXPECT_FALSE(window.GetVisible()) << "stored hidden";
  EXPECT_EQ(window.LineWidthEdit.WidthPixels, 14.0);
  // The stored 9 is held at the last position, 3, and the label follows it.
  EXPECT_EQ(window.TrackBarBrushRedraw.GetPosition(), 3);
  EXPECT_EQ(window.LabelRedrawValue.GetCaption(), Sjis("[強]"));
  EXPECT_EQ(window.ComboBoxGradWrap.GetItemIndex(), 0) << "an index outside the list keeps the initial one";
  // 999 is held at 255.
  EXPECT_EQ(window.UpDownBucketThre.GetPosition(), 255);
  EXPECT_TRUE(window.CheckBoxSpoitIgnore.GetChecked());
  // The eraser radius goes into its brush unchanged, fraction included.
  EXPECT_EQ(Control().eraserBrush.size, 22.5);

  // What the controls hold goes back unchanged.
  CConfigFile first;
  window.SaveSettings(first);
  ASSERT_TRUE(first.Save(path));
  CConfigFile again;
  ASSERT_TRUE(again.Load(path));
  form_->Config = again;
  // The old window is destroyed before the new one is built from the loaded settings. From here on
  // the reference named window is dangling and must not be used.
  form_->FormControl.reset();
  form_->FormControl = std::make_unique<TFormControl>(*form_);
  CConfigFile second;
  form_->FormControl->SaveSettings(second);
  const std::string path2 = home_.Path() + "/again.xml";
  ASSERT_TRUE(second.Save(path2));
  // Equal bytes mean that saving, loading and saving again loses nothing and keeps the same order.
  EXPECT_EQ(Read(path2), Read(path));
}

TEST_F(ToolOptionWindowTest, TheStampPreviews) {
  CImage8 grey;
  ASSERT_TRUE(grey.Resize(3, 2));
  grey.SetPixel(0, 0, 200);
  CImage1 bits;
  ASSERT_TRUE(bits.Resize(2, 2));
  bits.SetPixel(1, 0, true);
  // The seam below captures these two pointers by reference, so a test step changes the current
  // pattern just by assigning them.
  const CImage8* current8 = &grey;
  const CImage1* current1 = nullptr;
  TFormControl& window = Make();
  // Hands over at most one pattern and returns false when there is none. It has to be in place
  // before the stamp tool is chosen, because that draws the preview.
  window.Seams.currentPattern = [&](const CImage32*& p32, const CImage8*& p8, const CImage1*& p1) {
    p32 = nullptr;
    p8 = current8;
    p1 = current1;
    return p8 != nullptr || p1 != nullptr;
  };
  Choose(3);
  // The 3 x 2 pattern is tiled from the corner, so (3, 2) and (6, 4) both fall on its pixel (0,
  // 0). There 255 - 200 = 55, which is 0x37. (4, 1) falls on (1, 1), which is 0.
  EXPECT_EQ(window.StampPreview.GetPixel(3, 2), 0xFF373737u) << "8-bit value 200 is grey 55";
  EXPECT_EQ(window.StampPreview.GetPixel(6, 4), 0xFF373737u) << "the pattern repeats";
  EXPECT_EQ(window.StampPreview.GetPixel(4, 1), 0xFFFFFFFFu) << "value 0 is white";
  current8 = nullptr;
  current1 = &bits;
  // Assigning the pointers alone redraws nothing. With the 2 x 2 pattern, (3, 2) now falls on the
  // set pixel (1, 0) and (2, 2) on the clear pixel (0, 0).
  window.RedrawPreviews();
  EXPECT_EQ(window.StampPreview.GetPixel(3, 2), 0xFF000000u) << "a set bit is black";
  EXPECT_EQ(window.StampPreview.GetPixel(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(window.StampPreview2.GetPixel(2, 2), 0xFFFFFFFFu) << "the second preview is the checkerboard";
  EXPECT_EQ(window.StampPreview2.GetPixel(5, 2), 0xFFD0D0D0u);

  // Copy mode: the source point at the centre.
  TMDIChild* child = Open();
  CMangaLayer* layer = child->Engine->GetCurrentLayer();
  layer->pixels32.SetPixel(30, 20, 0xFF0000FFu);
  window.ComboBoxStampMode.SetItemIndex(0);
  // Puts the child in the state after the source point was picked but before the first stamp: the
  // origin is known, while the offset to the target is still pending.
  child->Event.stampOriginSet = 1;
  child->Event.stampOrigin[0] = 30;
  child->Event.stampOrigin[1] = 20;
  child->Event.stampOffsetPending = 1;
  window.RedrawPreviews();
  // Pixel (25, 25) of the preview is the source point (30, 20), so (24, 25) shows its empty
  // neighbour (29, 20).
  EXPECT_EQ(window.StampPreview.GetPixel(25, 25), 0xFF0000FFu);
  EXPECT_EQ(window.StampPreview.GetPixel(24, 25), 0xFFFFFFFFu) << "an empty layer over white";
  EXPECT_EQ(window.StampPreview2.GetPixel(2, 2), 0xFFFFFFFFu) << "no target yet: the checkerboard";
  EXPECT_EQ(window.StampPreview2.GetPixel(5, 2), 0xFFD0D0D0u);
  // With the offset settled, the second preview follows the pointer: (14, 13) is (4, 3) past the
  // target (10, 10), so the source is (30 + 4, 20 + 3) = (34, 23).
  child->Event.stampOffsetPending = 0;
  child->Event.stampTarget[0] = 10;
  child->Event.stampTarget[1] = 10;
  child->Event.cursorPos = {14.0, 13.0};  // 4, 3 past the target
  layer->pixels32.SetPixel(34, 23, 0xFF00FF00u);
  window.RedrawPreviews();
  EXPECT_EQ(window.StampPreview2.GetPixel(25, 25), 0xFF00FF00u) << "what the stamp copies at the pointer";
}

TEST_F(ToolOptionWindowTest, ADotSizeChangedInTheWindowWidensTheNextStroke) {
  TFormControl& window = Make();
  Choose(2);  // the dot brush
  // The child takes its size from these fields when it is created, so they are set first.
  form_->ChildWidth = 420;
  form_->ChildHeight = 320;
  TMDIChild* child = form_->CreateChildWindow("page");
  ASSERT_TRUE(child->Engine->Create(160, 120, kLayerKind32));
  Activate(child);
  child->View.GetInfo().SetZoom(1.0);
  child->View.CenterCanvas();
  child->FormResize();
  child->Ready = true;

  // Draws a straight line through real mouse events, from column 20 to column 140 on canvas row y,
  // so that the window's own input path is tested.
  const auto stroke = [&](double y) {
    QWidget* client = child->Client();
    // The button that caused the event and the buttons held are separate: a move has no causing
    // button but the left one held, and the release has none held any more.
    const auto send = [client](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent event(type, at, client->mapToGlobal(at), button, held, Qt::NoModifier);
      QApplication::sendEvent(client, &event);
    };
    std::vector<QPointF> points;
    for (double x = 20.0; x <= 140.0; x += 4.0) {
      double wx = 0.0, wy = 0.0;
      child->View.CanvasToWindow(x, y, &wx, &wy);
      // Cut to whole window pixels, as a mouse would report them.
      points.emplace_back(std::floor(wx), std::floor(wy));
    }
    send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
    for (const QPointF& at : points) send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
  };
  // Rows the stroke through row y darkened at column 80.
  const auto thickness = [&](int y) {
    int rows = 0;
    // Looks at 13 rows around the stroke. The strokes are 50 rows apart, so neither is counted for
    // the other, and column 80 is well away from their ends.
    for (int r = y - 6; r <= y + 6; ++r) {
      // The layer starts empty, so any alpha above 0 was painted by the stroke.
      if ((child->Engine->GetCurrentLayer()->pixels32.GetPixel(80, r) >> 24) != 0) ++rows;
    }
    return rows;
  };
  stroke(30.0);
  window.EditDot.SetText("3");  // typed into the window's box; the press takes it before the periodic copy
  stroke(80.0);
  const int thin = thickness(30);
  const int thick = thickness(80);
  EXPECT_EQ(thin, 1);
  EXPECT_EQ(thick, 3) << "the next stroke is three pixels wide";
}

TEST_F(ToolOptionWindowTest, TheWindowAsShown) {
  TFormControl& window = Make();
  for (int slot : {0, 7, 12}) {
    Choose(slot);
    // Lets the pending layout and paint events run, so that the picture shows the tool just
    // chosen.
    QApplication::processEvents();
    const QImage shot = window.Widget()->grab().toImage();
    // The same client height is taken from both sides, so this holds just when the picture covers
    // the whole window with its frame.
    EXPECT_EQ(shot.height() - window.GetClientHeight(), window.GetHeight() - window.GetClientHeight());
    shot.save(QString::fromStdString(home_.Path() + "/option-" + std::to_string(slot) + ".png"));
    // The icon box's edge: black at alpha 64 over white.
    const QPoint edge = window.Client()->mapTo(window.Widget(), QPoint(4, 4 + 12));
    // 255 * (1 - 64 / 255) = 191. The point was mapped from the client area to the whole window,
    // because the picture includes the frame.
    EXPECT_NEAR(shot.pixelColor(edge).red(), 191, 2);
  }
  // Copies the pictures out of the test's home folder only when the variable names a destination,
  // which has to exist already.
  if (const char* keep = std::getenv("KW_KEEP_GRABS")) {
    for (int slot : {0, 7, 12}) {
      const std::string name = "/option-" + std::to_string(slot) + ".png";
      std::ifstream in(home_.Path() + name, std::ios::binary);
      std::ofstream out(std::string(keep) + name, std::ios::binary);
      out << in.rdbuf();
    }
  }
}

}  // namespace
}  // namespace tesk
