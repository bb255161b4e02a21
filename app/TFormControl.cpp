// The tool option window: its panels and controls, the copy into the drawing
// state, the enable rules, the previews and the handlers.
#include "app/TFormControl.h"

#include "app/TFormAlign.h"
#include "app/TFormToolbar.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "app/ToolWindowParts.h"
#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "engine/CMangaLayer.h"
#include "image/CImage1.h"
#include "image/CImage8.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tesk {
namespace {

// Builds one panel of controls per option set, all lying at the same place, and shows the one
// ChooseOptionPanel picks for the current tool. Values travel as a TToolOptionValues: ApplyValues
// puts them into the controls, ReadControls collects them, and UpdateToolOptions hands them to the
// drawing state. The fill density stands apart: its bar and its number box are kept equal by
// handlers that write fillAlpha directly. The constructor builds and fills the controls, then
// loads the settings, and wires the control handlers after that, so loading does not run them. The
// previews are painted from the list choices, the active document and the seams.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// A whole number with nothing around it but spaces; false for anything else.
bool ParseInt(const std::string& text, int& out) {
  std::size_t first = text.find_first_not_of(' ');
  std::size_t last = text.find_last_not_of(' ');
  // Empty or all-space text ends here, before npos could get into the pointer arithmetic below.
  if (first == std::string::npos) return false;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over: " +40 "
  // gives 40. A lone "+" leaves an empty range, which fails.
  if (*begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, out);
  // The whole text must be used up, so "12px" fails even though out already holds 12 by then. Text
  // with no leading number, or a number too large for an int, fails with out unchanged. A caller
  // that ignores the result has to allow for both.
  return ec == std::errc() && ptr == end;
}

// A Qt event filter that runs a callback when the watched widget loses the focus. It holds no
// pointer to the widget; RestoreOnFocusOut installs it and keeps it alive.
class CFocusOutWatcher final : public QObject {
public:
  explicit CFocusOutWatcher(std::function<void()> restore) : restore_(std::move(restore)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) restore_();
    // Returning false passes the event on, so the widget still does its own focus-out work after
    // the callback.
    return false;
  }

private:
  std::function<void()> restore_;
};

// The caption is UTF-8 here and converted for the engine. A null caption leaves the control's
// caption alone, as for boxes, lists and spin buttons.
void Place(TControl& control, int x, int y, int w, int h, const char* caption = nullptr) {
  control.SetBounds(x, y, w, h);
  if (caption != nullptr) control.SetCaption(Sjis(caption));
}

// Items are appended in the order given, and that order matters: the item index is the value that
// ReadControls stores. With pickList false the user may also type a text of their own, as the two
// corner rate boxes need.
void FillList(TComboBox& box, std::initializer_list<const char*> items, bool pickList = true) {
  box.SetStyle(pickList ? TComboBoxStyle::csDropDownList : TComboBoxStyle::csDropDown);
  for (const char* item : items) box.Items().Add(Sjis(item));
}

// The hint goes straight to the Qt widget, so it is read as UTF-8 and skips the Sjis conversion
// that captions take.
void SetHint(TControl& control, const char* hint) { control.Widget()->setToolTip(QString::fromUtf8(hint)); }

constexpr std::uint32_t kCheckerLight = 0xFFFFFFFFu;
constexpr std::uint32_t kCheckerDark = 0xFFD0D0D0u;

void FrameImage(CImage32& image, std::uint32_t color, std::uint8_t alpha) {
  CImage32::DrawRect(image, 0, 0, image.GetWidth(), image.GetHeight(), TPaintColor{color, alpha});
}

// The layer's pixels around the stamp source: the preview's pixel (x, y)
// shows the layer's pixel (x + ox, y + oy).
void DrawLayerInto(CImage32& preview, const CMangaLayer& layer, int ox, int oy) {
  // The top byte is forced to full so that the ink itself is opaque; on an 8-bit layer the pixel's
  // value alone then decides how strongly it shows.
  const std::uint32_t ink = layer.prop.color | 0xFF000000u;
  for (int y = 0; y < preview.GetHeight(); ++y) {
    for (int x = 0; x < preview.GetWidth(); ++x) {
      const int lx = x + ox, ly = y + oy;
      switch (layer.kind) {
        case kLayerKind32: {
          const bool inside = lx >= 0 && ly >= 0 && lx < layer.pixels32.GetWidth() && ly < layer.pixels32.GetHeight();
          // White goes down first, so a place outside a 32-bit layer shows white and not the
          // checker behind it.
          preview.SetPixel(x, y, 0xFFFFFFFFu);
          if (inside) preview.BlendPixel(x, y, TPaintColor{layer.pixels32.GetPixel(lx, ly), 255});
          break;
        }
        case kLayerKind8: {
          const bool inside = lx >= 0 && ly >= 0 && lx < layer.pixels8.GetWidth() && ly < layer.pixels8.GetHeight();
          // Outside the layer the value counts as 0, and 0 draws nothing, so the checker stays
          // visible around the layer and through its empty parts.
          const std::uint8_t v = inside ? layer.pixels8.GetPixel(lx, ly) : 0;
          if (v != 0) preview.BlendPixel(x, y, TPaintColor{ink, v});
          break;
        }
        case kLayerKind1: {
          const bool inside = lx >= 0 && ly >= 0 && lx < layer.pixels1.GetWidth() && ly < layer.pixels1.GetHeight();
          if (inside && layer.pixels1.GetPixel(lx, ly) != 0) preview.SetPixel(x, y, ink);
          break;
        }
        // Another kind of layer has no pixels to show here; the function leaves at the first pixel
        // with the preview untouched.
        default: return;
      }
    }
  }
}

}  // namespace

// Each slot gets a panel made with the form as its argument, so later loops can dereference the
// entries without a null test.
std::array<std::unique_ptr<TPanel>, kOptionPanelCount> TFormControl::MakePanels(TForm* form) {
  std::array<std::unique_ptr<TPanel>, kOptionPanelCount> panels;
  for (auto& panel : panels) panel = std::make_unique<TPanel>(form);
  return panels;
}

// The order of the calls matters. BuildPanels sets the ranges and list items that SetInitialStates
// selects from, LoadSettings starts from the values the controls then show, and the preview images
// take their sizes from paint boxes already placed. The main window must outlive this one, because
// the handlers reach it by reference.
TFormControl::TFormControl(TMainForm& mainForm) : mainForm_(mainForm) {
  SetCaption(Sjis("ツールオプション"));
  // CustomizeWindowHint turns off Qt's default decorations, leaving the title bar that is asked
  // for. Changing the parent also hides a Qt widget, so this has to come before LoadSettings,
  // which may show the window.
  Widget()->setParent(mainForm.Widget(), Qt::Tool | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint);
  // A click on the bare window takes the focus. That pulls it out of a number box, whose focus-out
  // watcher then restores the last good value.
  Client()->setFocusPolicy(Qt::ClickFocus);
  OnKeyDown = [this](std::uint16_t& key, TShiftState) { mainForm_.ForwardKeyDown(key); };
  OnKeyUp = [this](std::uint16_t& key, TShiftState) { mainForm_.ForwardKeyUp(key); };
  // The backing images keep what was drawn: the first paint draws them.
  OnPaint = [this] {
    // The flag is set before the drawing starts, so a paint event raised by the drawing itself
    // returns at once and does not recurse.
    if (painted_) return;
    painted_ = true;
    RedrawPreviews();
    DrawToolIcon();
  };
  // No close box: a window manager that puts one there anyway only hides the
  // window, as the Tab key does, and the Tab key and the next start bring it back.
  TimerUpdate.SetEnabled(false);  // the start-up completion switches it on
  TimerUpdate.SetInterval(250);
  TimerUpdate.OnTimer = [this] { TimerUpdateTimer(); };

  // The check boxes hand their keys and wheel turns to the window, and so to
  // the tool shortcuts.
  TCheckBox* boxes[] = {&CheckBoxBrushPress, &CheckBoxBrushAA, &CheckBoxBrushDither, &CheckBoxBrushBezier,
                        &CheckBoxErasePressureSize, &CheckBoxErasePressureTrans, &CheckBoxEraseFade,
                        &CheckBoxEraseDither, &CheckBoxSelectAA, &CheckBoxSelectCenter, &CheckBoxSelectOddEven,
                        &CheckBoxSelectAspect, &CheckBoxSelectRound, &CheckBoxSelectPenAA, &CheckBoxWandRef,
                        &CheckBoxWandAA, &CheckBoxFillAA, &CheckBoxFillCenter, &CheckBoxFillOddEven,
                        &CheckBoxFillAspect, &CheckBoxFillRound, &CheckBoxBucketAA, &CheckBoxBucketProtect,
                        &CheckBoxSpoitIgnore, &CheckBoxSpoitDraft};
  // Hooks and boxes are paired by index. A box added to the list without enlarging CheckBoxHooks
  // stops the build here and cannot run past the array.
  static_assert(std::size(boxes) == std::tuple_size_v<decltype(CheckBoxHooks)>);
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    CheckBoxHooks[i].Install(Client(), boxes[i]->Widget(),
                             CHookMessage::kKeyDown | CHookMessage::kKeyUp | CHookMessage::kWheel);
  }
  // Keys go to the tool shortcuts, never to an input method.
  Client()->setAttribute(Qt::WA_InputMethodEnabled, false);

  BuildPanels();
  SetInitialStates();
  // The window gets a real size before LoadSettings, since ResetPosition may subtract GetWidth()
  // to find the left edge. ShowPanelForTool later sets the size for the actual tool.
  SetClientSize(kOptionPanelWidth, OptionPanelHeight(TOptionPanel::Brush) + kToolStripHeight);
  // The snap window, made just before, is where this window opens by default.
  if (!Seams.alignWindowPlace) {
    // Installed just when no other place was supplied. FormAlign is looked up at each call, not
    // captured, so the answer is false while that window does not exist and ResetPosition falls
    // back on the toolbar.
    Seams.alignWindowPlace = [&mainForm](int& left, int& bottom) {
      return mainForm.FormAlign != nullptr && mainForm.FormAlign->PlaceBelow(left, bottom);
    };
  }
  LoadSettings();
  StampPreview.Resize(PaintBoxStamp.GetWidth(), PaintBoxStamp.GetHeight());
  // The second preview takes its size from the first box too. Both boxes are placed 50 by 50 in
  // BuildPanels and have to stay equal.
  StampPreview2.Resize(PaintBoxStamp.GetWidth(), PaintBoxStamp.GetHeight());
  GradPreview.Resize(PaintBoxGrad.GetWidth(), PaintBoxGrad.GetHeight());
  for (auto& panel : panels_) panel->SetBounds(0, kToolStripHeight, kOptionPanelWidth, panel->GetHeight());
  // Wired after LoadSettings, so filling the controls with stored values does not set off handlers
  // that redraw previews or write to the drawing state.
  WireHandlers();
  ShowPanelForTool();
  DrawToolIcon();
}

TFormControl::~TFormControl() = default;

// Sets places, captions, ranges and list items; the values follow in SetInitialStates. Coordinates
// start again near the top for each group because the groups sit on different panels that cover
// one another.
void TFormControl::BuildPanels() {
  PaintBoxTool.SetBounds(4, 4, 24, 24);
  PaintBoxTool.Hide();  // the icon box is drawn on the window itself
  LabelTool.SetBounds(36, 8, 140, 13);
  for (int i = 0; i < kOptionPanelCount; ++i) {
    TPanel& panel = *panels_[static_cast<std::size_t>(i)];
    panel.SetBevelOuter(TPanelBevel::bvNone);
    // The panels share one corner below the tool strip and differ in height; ShowPanelForTool
    // shows one at a time and fits the window to it.
    panel.SetBounds(0, kToolStripHeight, kOptionPanelWidth, OptionPanelHeight(static_cast<TOptionPanel>(i)));
  }

  Place(LabelBrushBuffer, 8, 8, 52, 13, "遅延補正");
  Place(ComboBoxBrushBuffer, 64, 4, 56, 21);
  ComboBoxBrushBuffer.SetStyle(TComboBoxStyle::csDropDownList);
  // The items count up from 0, so the item index equals the number shown and can be stored as the
  // buffer setting itself.
  for (int i = 0; i < kBufferCount; ++i) ComboBoxBrushBuffer.Items().Add(std::to_string(i));
  Place(LabelRedraw, 8, 34, 52, 13, "描画補正");
  SetHint(LabelRedraw, "(C)");
  Place(TrackBarBrushRedraw, 60, 28, 80, 24);
  TrackBarBrushRedraw.SetRange(0, kCorrectionMax);
  TrackBarBrushRedraw.SetFrequency(1);
  Place(LabelRedrawValue, 142, 34, 40, 13);
  Place(CheckBoxBrushBezier, 8, 56, 84, 17, "曲線補完");
  Place(CheckBoxBrushPress, 96, 56, 85, 17, "筆圧適用");
  Place(CheckBoxBrushAA, 8, 74, 170, 17, "アンチエイリアシング");
  SetHint(CheckBoxBrushAA, "アンチエイリアシングを適用します");
  Place(CheckBoxBrushDither, 8, 92, 84, 17, "ディザ");

  Place(CheckBoxErasePressureSize, 8, 6, 170, 17, "筆圧サイズ");
  Place(CheckBoxErasePressureTrans, 8, 28, 170, 17, "筆圧透明度");
  Place(CheckBoxEraseFade, 8, 50, 170, 17, "ソフトエッジ");
  Place(CheckBoxEraseDither, 8, 72, 170, 17, "ディザ合成");

  Place(EditDot, 8, 8, 48, 21);
  UpDownDot.SetMin(kDotMin);
  UpDownDot.SetMax(kDotMax);
  // The spin button owns the number and the box displays it. That is why ReadControls asks the
  // spin button's position and does not parse the box.
  UpDownDot.SetAssociate(&EditDot);
  Place(LabelDot, 62, 12, 40, 13, "pixel");

  Place(LabelStampMode, 8, 10, 36, 13, "モード");
  Place(ComboBoxStampMode, 48, 6, 120, 21);
  // The order fixes the stored numbers: 0 is copy and 1 is pattern, as UpdateToolOptions,
  // DrawStampPreviews and PaintBoxStampClick test them.
  FillList(ComboBoxStampMode, {"コピー", "パターン"});
  Place(LabelStampType, 8, 36, 36, 13, "タイプ");
  Place(ComboBoxStampType, 48, 32, 120, 21);
  FillList(ComboBoxStampType, {"ソリッド", "なめらか", "ディザ合成"});
  Place(PaintBoxStamp, 24, 60, 50, 50);
  Place(PaintBoxStamp2, 100, 60, 50, 50);

  Place(LabelFillAlpha, 8, 8, 26, 13, "濃度");
  Place(PaintBoxFillAlpha, 36, 6, 73, 18);
  Place(EditFillAlpha, 112, 4, 48, 21);
  UpDownFillAlpha.SetMin(kDensityMin);
  UpDownFillAlpha.SetMax(kDensityMax);
  UpDownFillAlpha.SetAssociate(&EditFillAlpha);
  Place(LabelFillAlphaPercent, 164, 8, 16, 13, "%");
  Place(CheckBoxFillAA, 8, 30, 170, 17, "アンチエイリアシング");
  Place(CheckBoxFillCenter, 8, 48, 80, 17, "中央");
  Place(CheckBoxFillOddEven, 92, 48, 90, 17, "奇偶規則");
  Place(CheckBoxFillAspect, 8, 66, 120, 17, "縦横比固定");
  Place(CheckBoxFillRound, 8, 86, 60, 17, "丸める");
  Place(LabelFillRoundRate, 70, 88, 28, 13, "曲率");
  Place(ComboBoxFillRound, 100, 84, 48, 21);
  FillList(ComboBoxFillRound, {"100", "80", "60", "40", "20"}, false);
  // No box is attached to this spin button, since its neighbour is a combo box. RoundRateStep
  // reads, steps and rewrites the text on each click.
  Place(UpDownFillRound, 148, 84, 17, 21);
  Place(LabelFillRoundRatePercent, 168, 88, 14, 13, "%");
  Place(LabelFillWidth, 8, 110, 28, 13, "線幅");
  Place(EditFillWidth, 40, 106, 60, 21);
  // The width box may hold centimetres or inches, so this spin button is not attached to it.
  // UpDownFillWidthClick does the stepping, and just for pixels.
  Place(UpDownFillWidth, 100, 106, 17, 21);
  UpDownFillWidth.SetMin(1);
  UpDownFillWidth.SetMax(kLineWidthMax);
  Place(ComboBoxFillWidth, 120, 106, 60, 21);
  // The item index is compared with CUnitSizeEdit::kPixel, so the order of these items has to
  // agree with the unit numbers of that class.
  FillList(ComboBoxFillWidth, {"pixel", "cm", "inch"});

  // The bucket and wand panels share these rows at equal positions, so the loops below lay out
  // both at once.
  for (auto* row : {&LabelBucketType, &LabelWandType}) Place(*row, 8, 10, 30, 13, "参照");
  for (auto* row : {&LabelBucketThre, &LabelWandThre}) Place(*row, 8, 36, 30, 13, "閾値");
  for (auto* row : {&LabelBucketExtend, &LabelWandExtend}) Place(*row, 8, 62, 30, 13, "拡張");
  for (auto* row : {&LabelBucketExtendPx, &LabelWandExtendPx}) Place(*row, 88, 62, 18, 13, "px");
  for (auto* box : {&ComboBoxBucketType, &ComboBoxWandType}) {
    Place(*box, 40, 6, 136, 21);
    FillList(*box, {"統合画像", "アクティブレイヤー"});
  }
  for (auto* check : {&CheckBoxBucketAA, &CheckBoxWandAA}) Place(*check, 90, 34, 94, 17, "AntiAliasing");
  // Sets a spin button's range and ties it to its number box; the four threshold and extension
  // boxes differ just in row and limits.
  const auto spin = [](TEdit& edit, TUpDown& updown, int y, int low, int high) {
    Place(edit, 40, y, 46, 21);
    updown.SetMin(low);
    updown.SetMax(high);
    updown.SetAssociate(&edit);
  };
  spin(EditBucketThre, UpDownBucketThre, 32, kThresholdMin, kThresholdMax);
  spin(EditWandThre, UpDownWandThre, 32, kThresholdMin, kThresholdMax);
  spin(EditBucketExtend, UpDownBucketExtend, 58, 0, kExtendMax);
  spin(EditWandExtend, UpDownWandExtend, 58, 0, kExtendMax);
  Place(CheckBoxBucketProtect, 110, 60, 70, 17, "保護");
  SetHint(CheckBoxBucketProtect, "黒い部分を保護します");
  Place(CheckBoxWandRef, 8, 86, 170, 17, "選択範囲も参照する");

  Place(LabelGradType, 8, 10, 34, 13, "形状");
  Place(ComboBoxGradType, 44, 6, 84, 21);
  FillList(ComboBoxGradType, {"線形", "円形 ", "円形２"});
  Place(LabelGradWrap, 8, 36, 34, 13, "ラップ");
  Place(ComboBoxGradWrap, 44, 32, 84, 21);
  FillList(ComboBoxGradWrap, {"クランプ", "繰り返し", "ミラー"});
  Place(LabelGradFill, 8, 62, 34, 13, "塗り");
  Place(ComboBoxGradFill, 44, 58, 84, 21);
  // The index goes unchanged to the gradation swatch as the fill choice, so the order of the items
  // carries meaning here too.
  FillList(ComboBoxGradFill, {"前景～背景", "前景色のみ"});
  Place(PaintBoxGrad, 134, 6, 45, 45);

  Place(RadioButtonVertex, 8, 4, 170, 20, "頂点の操作");
  Place(RadioButtonAdd, 8, 25, 170, 20, "(+) 頂点の追加");
  SetHint(RadioButtonAdd, "+Shift");
  Place(RadioButtonDelete, 8, 46, 170, 20, "(-) 頂点の削除");
  SetHint(RadioButtonDelete, "+Control");
  Place(RadioButtonPick, 8, 67, 170, 20, "線の変形");
  Place(RadioButtonDiv, 8, 88, 170, 20, "フレームの分割");

  Place(CheckBoxSelectAA, 8, 4, 170, 17, "アンチエイリアシング");
  Place(CheckBoxSelectCenter, 8, 22, 80, 17, "中央");
  Place(CheckBoxSelectOddEven, 92, 22, 90, 17, "奇偶規則");
  Place(CheckBoxSelectAspect, 8, 40, 120, 17, "縦横比固定");
  Place(CheckBoxSelectRound, 8, 60, 60, 17, "丸める");
  Place(LabelSelectRoundRate, 70, 62, 28, 13, "曲率");
  Place(ComboBoxSelectRound, 100, 56, 48, 21);
  FillList(ComboBoxSelectRound, {"100", "80", "60", "40", "20"}, false);
  Place(UpDownSelectRound, 148, 56, 17, 21);
  Place(LabelSelectRoundPercent, 168, 60, 14, 13, "%");

  Place(LabelRange, 8, 12, 30, 13, "色域");
  Place(EditRange, 40, 8, 50, 21);
  UpDownRange.SetMin(kThresholdMin);
  UpDownRange.SetMax(kThresholdMax);
  UpDownRange.SetAssociate(&EditRange);

  Place(CheckBoxSpoitIgnore, 8, 8, 175, 17, "レイヤーカラーを無視する");
  Place(CheckBoxSpoitDraft, 8, 32, 175, 17, "下書きレイヤーを無視する");
  Place(CheckBoxSelectPenAA, 8, 8, 170, 17, "アンチエイリアシング");
  Place(LabelNone, 8, 10, 170, 13, "ツール設定はありません");

  for (TUpDown* updown : {&UpDownDot, &UpDownFillAlpha, &UpDownBucketThre, &UpDownBucketExtend, &UpDownWandThre,
                          &UpDownWandExtend, &UpDownRange}) {
    // A thousands separator would make the text in the box something other than a plain run of
    // digits.
    updown->SetThousands(false);
  }
  for (TEdit* edit : {&EditDot, &EditFillAlpha, &EditFillWidth, &EditBucketThre, &EditBucketExtend, &EditWandThre,
                      &EditWandExtend, &EditRange}) {
    edit->SetImeEnabled(false);
  }
  UpDownFillRound.SetMin(0);
  UpDownFillRound.SetMax(kRoundRateMax);
  UpDownFillRound.SetIncrement(kRoundRateStep);
  UpDownSelectRound.SetMin(0);
  UpDownSelectRound.SetMax(kRoundRateMax);
  UpDownSelectRound.SetIncrement(kRoundRateStep);
  // Matches sub tool 0, which this button's handler passes to ObjectModeClick.
  RadioButtonVertex.SetChecked(true);
}

// Gives each control a value before anything is loaded. LoadSettings reads the controls back as
// its starting values, so this has to run first.
void TFormControl::SetInitialStates() {
  ApplyValues(TToolOptionValues{});
  LineWidthEdit.Bind(&EditFillWidth, &ComboBoxFillWidth, nullptr, nullptr);
  LineWidthEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, 15.0, 1.0, 600);
  // The bar starts at 0, 0 and fills the paint box, so mouse positions from the paint box can be
  // handed to the bar without conversion.
  DensityBar.SetBounds(0, 0, PaintBoxFillAlpha.GetWidth(), PaintBoxFillAlpha.GetHeight());
  DensityBar.SetRange(0.0, 100.0);
  // Adds the bar's one thumb, which the density handlers address as index 0. It starts at 100, in
  // step with the number box set to its maximum below.
  DensityBar.AddThumb(100.0);
  UpDownFillAlpha.SetPosition(kDensityMax);
}

// Every control shows its value; the line width and the density are the
// unit edit's and the bar's, set apart.
void TFormControl::ApplyValues(const TToolOptionValues& v) {
  CheckBoxBrushAA.SetChecked(v.brushAA);
  CheckBoxBrushPress.SetChecked(v.brushPressure);
  CheckBoxBrushDither.SetChecked(v.brushDither);
  CheckBoxEraseDither.SetChecked(v.eraseDither);
  CheckBoxBrushBezier.SetChecked(v.brushBezier);
  TrackBarBrushRedraw.SetPosition(v.brushCorrection);
  UpDownDot.SetPosition(v.brushDot);
  ComboBoxBrushBuffer.SetItemIndex(v.brushBuffer);
  ComboBoxStampMode.SetItemIndex(v.stampMode);
  ComboBoxStampType.SetItemIndex(v.stampType);
  CheckBoxSpoitIgnore.SetChecked(v.spoitIgnoreColor);
  CheckBoxSpoitDraft.SetChecked(v.spoitIgnoreDraft);
  CheckBoxErasePressureSize.SetChecked(v.erasePressureSize);
  CheckBoxErasePressureTrans.SetChecked(v.erasePressureTrans);
  CheckBoxEraseFade.SetChecked(v.eraseSoftEdge);
  CheckBoxFillAA.SetChecked(v.fillAA);
  ComboBoxBucketType.SetItemIndex(v.bucketType);
  UpDownBucketThre.SetPosition(v.bucketThreshold);
  UpDownBucketExtend.SetPosition(v.bucketExtend);
  CheckBoxBucketAA.SetChecked(v.bucketAA);
  CheckBoxBucketProtect.SetChecked(v.bucketProtect);
  CheckBoxFillRound.SetChecked(v.fillRound);
  ComboBoxFillRound.SetText(std::to_string(v.fillRoundPercent));
  // The good value is stored along with the text, because ReadControls returns it and not the
  // text, and the box's OnChange is not yet wired while settings load.
  fillRoundGood_ = v.fillRoundPercent;
  CheckBoxFillOddEven.SetChecked(v.fillOddEven);
  CheckBoxFillAspect.SetChecked(v.fillAspect);
  CheckBoxFillCenter.SetChecked(v.fillCenter);
  ComboBoxGradType.SetItemIndex(v.gradType);
  ComboBoxGradWrap.SetItemIndex(v.gradWrap);
  ComboBoxGradFill.SetItemIndex(v.gradFill);
  CheckBoxSelectAA.SetChecked(v.selectAA);
  ComboBoxWandType.SetItemIndex(v.wandType);
  UpDownWandThre.SetPosition(v.wandThreshold);
  UpDownWandExtend.SetPosition(v.wandExtend);
  CheckBoxWandRef.SetChecked(v.wandRef);
  CheckBoxWandAA.SetChecked(v.wandAA);
  CheckBoxSelectPenAA.SetChecked(v.selectPenAA);
  CheckBoxSelectOddEven.SetChecked(v.selectOddEven);
  CheckBoxSelectAspect.SetChecked(v.selectAspect);
  CheckBoxSelectCenter.SetChecked(v.selectCenter);
  UpDownRange.SetPosition(v.rangeThreshold);
  CheckBoxSelectRound.SetChecked(v.selectRound);
  ComboBoxSelectRound.SetText(std::to_string(v.selectRoundPercent));
  selectRoundGood_ = v.selectRoundPercent;
}

// Takes a snapshot of the option controls. The fill density is not part of it; the density
// handlers write that to the drawing state themselves.
TToolOptionValues TFormControl::ReadControls() const {
  TToolOptionValues v;
  v.brushAA = CheckBoxBrushAA.GetChecked();
  v.brushPressure = CheckBoxBrushPress.GetChecked();
  v.brushDither = CheckBoxBrushDither.GetChecked();
  v.eraseDither = CheckBoxEraseDither.GetChecked();
  v.brushBezier = CheckBoxBrushBezier.GetChecked();
  v.brushCorrection = TrackBarBrushRedraw.GetPosition();
  v.brushDot = UpDownDot.GetPosition();
  v.brushBuffer = ComboBoxBrushBuffer.GetItemIndex();
  v.stampMode = ComboBoxStampMode.GetItemIndex();
  v.stampType = ComboBoxStampType.GetItemIndex();
  v.spoitIgnoreColor = CheckBoxSpoitIgnore.GetChecked();
  v.spoitIgnoreDraft = CheckBoxSpoitDraft.GetChecked();
  v.erasePressureSize = CheckBoxErasePressureSize.GetChecked();
  v.erasePressureTrans = CheckBoxErasePressureTrans.GetChecked();
  v.eraseSoftEdge = CheckBoxEraseFade.GetChecked();
  v.fillAA = CheckBoxFillAA.GetChecked();
  v.bucketType = ComboBoxBucketType.GetItemIndex();
  v.bucketThreshold = UpDownBucketThre.GetPosition();
  v.bucketExtend = UpDownBucketExtend.GetPosition();
  v.bucketAA = CheckBoxBucketAA.GetChecked();
  v.bucketProtect = CheckBoxBucketProtect.GetChecked();
  v.fillRound = CheckBoxFillRound.GetChecked();
  // The last good rate, not the text in the box, so an emptied or half-typed box does not reach
  // the drawing state or the settings.
  v.fillRoundPercent = fillRoundGood_;
  // The unit edit keeps the width in pixels whichever unit its box is showing.
  v.fillWidth = LineWidthEdit.WidthPixels;
  v.fillOddEven = CheckBoxFillOddEven.GetChecked();
  v.fillAspect = CheckBoxFillAspect.GetChecked();
  v.fillCenter = CheckBoxFillCenter.GetChecked();
  v.gradType = ComboBoxGradType.GetItemIndex();
  v.gradWrap = ComboBoxGradWrap.GetItemIndex();
  v.gradFill = ComboBoxGradFill.GetItemIndex();
  v.selectAA = CheckBoxSelectAA.GetChecked();
  v.wandType = ComboBoxWandType.GetItemIndex();
  v.wandThreshold = UpDownWandThre.GetPosition();
  v.wandExtend = UpDownWandExtend.GetPosition();
  v.wandRef = CheckBoxWandRef.GetChecked();
  v.wandAA = CheckBoxWandAA.GetChecked();
  v.selectPenAA = CheckBoxSelectPenAA.GetChecked();
  v.selectOddEven = CheckBoxSelectOddEven.GetChecked();
  v.selectAspect = CheckBoxSelectAspect.GetChecked();
  v.selectCenter = CheckBoxSelectCenter.GetChecked();
  v.rangeThreshold = UpDownRange.GetPosition();
  v.selectRound = CheckBoxSelectRound.GetChecked();
  v.selectRoundPercent = selectRoundGood_;
  return v;
}

// Restores the window's place first, then the option values. It relies on SetInitialStates having
// run and on the handlers not being wired yet.
void TFormControl::LoadSettings() {
  const CConfigFile& config = mainForm_.Config;
  if (!LoadToolWindowPlace(config, kToolOptionSection, TPlaceSize::kNone, *this, WindowShown)) {
    // Without a usable stored place the window goes to its default one. ResetPosition also shows
    // it and sets WindowShown.
    ResetPosition();
  } else if (WindowShown) {
    Show();
  }

  // The values start as what the controls show now, so whatever LoadToolOptions does not set keeps
  // its initial state.
  TToolOptionValues values = ReadControls();
  // Stands in for the eraser brush when there is no drawing state: the loaded eraser settings go
  // into it and are dropped on return.
  CBrushInfo scratch;
  CBrushInfo& eraser = mainForm_.MangaControl ? mainForm_.MangaControl->eraserBrush : scratch;
  LoadToolOptions(config, values, eraser);
  const double width = values.fillWidth;
  ApplyValues(values);
  std::int32_t stored = 0;
  // ApplyValues leaves the line width out, so it is set here, and just when the settings hold one;
  // otherwise the width from SetInitialStates stays. The text is written as whole pixels, 12.7
  // becoming "12", and read back through ReadFillWidth as if it had been typed.
  if (config.GetNum(kToolOptionSection, "FillWidth", &stored)) {
    EditFillWidth.SetText(std::to_string(static_cast<int>(width)));
    ReadFillWidth();
  }
  // The track bar's OnChange is not wired yet, so the text beside it has to be brought up to date
  // by hand.
  TrackBarBrushRedrawChange();
}

void TFormControl::SaveSettings(CConfigFile& config) const {
  CBrushInfo scratch;
  const CBrushInfo& eraser = mainForm_.MangaControl ? mainForm_.MangaControl->eraserBrush : scratch;
  // WindowShown is written, not the window's visibility at this moment.
  SaveToolOptions(config, ReadControls(), eraser, GetLeft(), GetTop(), WindowShown);
}

// Qt keeps a plain pointer to an event filter and does not own it. The watcher is therefore stored
// in focusWatchers_, which keeps it alive for as long as the window needs it.
void TFormControl::RestoreOnFocusOut(TEdit& edit, std::function<void()> restore) {
  auto watcher = std::make_unique<CFocusOutWatcher>(std::move(restore));
  edit.Widget()->installEventFilter(watcher.get());
  focusWatchers_.push_back(std::move(watcher));
}

void TFormControl::WireHandlers() {
  TrackBarBrushRedraw.OnChange = [this] { TrackBarBrushRedrawChange(); };
  ComboBoxGradType.OnClick = [this] { RedrawPreviews(); };
  ComboBoxGradWrap.OnClick = [this] { RedrawPreviews(); };
  ComboBoxGradFill.OnClick = [this] { RedrawPreviews(); };
  ComboBoxStampMode.OnClick = [this] { ComboBoxStampModeSelect(); };
  PaintBoxStamp.OnClick = [this] { PaintBoxStampClick(); };
  CheckBoxFillRound.OnClick = [this] { UpdateControlStates(); };
  CheckBoxSelectRound.OnClick = [this] { UpdateControlStates(); };
  ComboBoxWandType.OnClick = [this] { UpdateControlStates(); };
  ComboBoxFillRound.OnClick = [this] { ComboBoxFillRoundSelect(); };
  ComboBoxSelectRound.OnClick = [this] { ComboBoxSelectRoundSelect(); };
  // A rate typed into its box counts once it is a number; 0 .. 100.
  ComboBoxFillRound.OnChange = [this] {
    int v = 0;
    // Text that is not a number leaves the last good rate alone. Typing 150 stores 100 while the
    // box goes on showing 150, since rewriting the text here would disturb the typing.
    if (ParseInt(ComboBoxFillRound.GetText(), v)) fillRoundGood_ = std::clamp(v, 0, kRoundRateMax);
  };
  ComboBoxSelectRound.OnChange = [this] {
    int v = 0;
    if (ParseInt(ComboBoxSelectRound.GetText(), v)) selectRoundGood_ = std::clamp(v, 0, kRoundRateMax);
  };
  UpDownFillRound.OnClick = [this](TUDBtnType button) { RoundRateStep(ComboBoxFillRound, CheckBoxFillRound, button); };
  UpDownSelectRound.OnClick = [this](TUDBtnType button) {
    RoundRateStep(ComboBoxSelectRound, CheckBoxSelectRound, button);
  };
  RadioButtonVertex.OnClick = [this] { ObjectModeClick(0); };
  RadioButtonAdd.OnClick = [this] { ObjectModeClick(1); };
  RadioButtonDelete.OnClick = [this] { ObjectModeClick(2); };
  RadioButtonPick.OnClick = [this] { ObjectModeClick(3); };
  // The argument is the sub tool number given to ToolState. There is no button for 4, so this one
  // passes 5 although it is the fifth in the row.
  RadioButtonDiv.OnClick = [this] { ObjectModeClick(5); };
  ComboBoxFillWidth.OnClick = [this] { ComboBoxFillWidthSelect(); };
  // Read on key up because the box already contains the typed character by then; on key down it
  // would still hold the old text.
  EditFillWidth.OnKeyUp = [this](std::uint16_t&, TShiftState) { ReadFillWidth(); };
  UpDownFillWidth.OnClick = [this](TUDBtnType button) { UpDownFillWidthClick(button); };
  PaintBoxFillAlpha.OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) { PaintBoxFillAlphaMouseDown(x, y); };
  PaintBoxFillAlpha.OnMouseMove = [this](TShiftState, int x, int y) { PaintBoxFillAlphaMouseMove(x, y); };
  PaintBoxFillAlpha.OnMouseUp = [this](TMouseButton, TShiftState, int, int) { PaintBoxFillAlphaMouseUp(); };
  UpDownFillAlpha.OnClick = [this](TUDBtnType) { UpDownFillAlphaClick(); };
  EditFillAlpha.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditFillAlphaKeyUp(); };

  // A box left holding what is not a number shows its last good value.
  RestoreOnFocusOut(EditFillWidth, [this] { LineWidthEdit.SetWidthPixels(LineWidthEdit.WidthPixels, ActiveDpi()); });
  // Setting the position to itself looks idle, but it writes the number back into the attached box
  // and so replaces whatever was left there.
  RestoreOnFocusOut(EditFillAlpha, [this] { UpDownFillAlpha.SetPosition(UpDownFillAlpha.GetPosition()); });
  for (auto [edit, updown] : {std::pair{&EditDot, &UpDownDot}, {&EditBucketThre, &UpDownBucketThre},
                              {&EditBucketExtend, &UpDownBucketExtend}, {&EditWandThre, &UpDownWandThre},
                              {&EditWandExtend, &UpDownWandExtend}, {&EditRange, &UpDownRange}}) {
    // The lambda copies the pointer, because the loop variable is gone by the time the focus
    // leaves the box.
    RestoreOnFocusOut(*edit, [updown] { updown->SetPosition(updown->GetPosition()); });
  }
}

// Falls back on 600 when there is no active document, when it has no engine, or when its
// resolution is not positive. Width conversions therefore get a usable resolution: at 600 dots per
// inch, 1 inch is 600 pixels.
int TFormControl::ActiveDpi() const {
  const TMDIChild* child = mainForm_.ActiveChild();
  const int dpi = child != nullptr && child->Engine ? child->Engine->GetDpi() : 0;
  return dpi > 0 ? dpi : 600;
}

void TFormControl::ShowPanelForTool() {
  for (auto& panel : panels_) {
    // The enabled flag marks the panels still in use. Disabling a panel as well as hiding it keeps
    // its controls from reacting, and the flag finds it again at the next tool change.
    if (panel->GetEnabled()) {
      panel->SetEnabled(false);
      panel->Hide();
    }
  }
  current_ = ChooseOptionPanel(mainForm_.ToolState);
  TPanel& panel = Panel(current_);
  // The window takes the panel's size and keeps it.
  Widget()->setMinimumSize(0, 0);
  // The fixed size from the previous tool must be lifted first, or Qt would hold SetClientSize to
  // the old panel's size.
  Widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  SetClientSize(panel.GetWidth(), panel.GetHeight() + kToolStripHeight);
  // Setting the minimum and maximum to the new size keeps the user from resizing the window.
  Widget()->setFixedSize(Widget()->size());
  panel.SetEnabled(true);
  panel.Show();
}

// Copies the control values into the drawing state. Without a drawing state it does nothing.
void TFormControl::UpdateToolOptions() {
  CMangaControl* control = mainForm_.MangaControl.get();
  if (control == nullptr) return;
  const TMangaToolState& tool = mainForm_.ToolState;
  // The lambda is given to ApplyToolOptions to call. It reads stampMode from the drawing state
  // when it runs, not when it is made.
  ApplyToolOptions(ReadControls(), *control, [this, control, &tool] {
    // The stamp in pattern mode takes the pattern chosen now.
    if (!(tool.group == 0 && tool.sub0 == 2 && control->stampMode == 1)) return;
    // The pattern is put in place first, so that the stamp source and then the preview are made
    // from the new one and not from the one before.
    if (Seams.setCurrentPattern) Seams.setCurrentPattern();
    control->UpdateStampSource(tool, mainForm_.ActiveLayer());
    RedrawPreviews();
  });
}

// Copies the options first, because the rules below read fillRound and selectRound from the
// drawing state. In the other order a rounding box just ticked would be judged by its old state.
void TFormControl::UpdateControlStates() {
  UpdateToolOptions();
  const CMangaControl* control = mainForm_.MangaControl.get();
  if (control == nullptr) return;
  const CBrushInfo* brush = control->GetCurrentBrush();
  // Without a current brush the rules are worked out for kBrushNone, so the pointer is not
  // followed.
  const TOptionEnables e = ComputeOptionEnables(mainForm_.ToolState, brush ? brush->kind : kBrushNone,
                                                control->fillRound, control->selectRound,
                                                ComboBoxWandType.GetItemIndex());
  // Each group of rules has its own flag. When a flag is off, that group's controls keep the state
  // they had and are not switched off.
  if (e.brushRules) {
    for (TControl* c : std::initializer_list<TControl*>{&LabelRedraw, &TrackBarBrushRedraw, &LabelRedrawValue}) {
      c->SetEnabled(e.redraw);
    }
    CheckBoxBrushDither.SetEnabled(e.brushDither);
  }
  if (e.shapeRules) {
    for (TControl* c : std::initializer_list<TControl*>{&EditFillWidth, &LabelFillWidth, &ComboBoxFillWidth}) {
      c->SetEnabled(e.fillWidth);
    }
    for (TControl* c : std::initializer_list<TControl*>{&CheckBoxFillRound, &ComboBoxFillRound, &UpDownFillRound,
                                                        &LabelFillRoundRate, &LabelFillRoundRatePercent}) {
      c->SetEnabled(e.fillRound);
    }
    CheckBoxFillAspect.SetEnabled(e.fillAspectCenter);
    CheckBoxFillCenter.SetEnabled(e.fillAspectCenter);
    CheckBoxFillAA.SetEnabled(e.fillAA);
    CheckBoxFillOddEven.SetEnabled(e.fillOddEven);
  }
  if (e.selectRules) {
    CheckBoxSelectOddEven.SetEnabled(e.selectOddEven);
    CheckBoxSelectAspect.SetEnabled(e.selectAspectCenter);
    CheckBoxSelectCenter.SetEnabled(e.selectAspectCenter);
    for (TControl* c : std::initializer_list<TControl*>{&CheckBoxSelectRound, &ComboBoxSelectRound, &UpDownSelectRound}) {
      c->SetEnabled(e.selectRound);
    }
    CheckBoxSelectAA.SetEnabled(e.selectAA);
    CheckBoxWandRef.SetEnabled(e.wandRef);
  }
}

// Draws just what the current tool's panel can show, so calling it for other tools costs little.
// Callers use it after a change of tool options, document or colours without checking the tool
// themselves.
void TFormControl::RedrawPreviews() {
  const TMangaToolState& tool = mainForm_.ToolState;
  if (tool.group == 1) PaintDensityBar();
  if (tool.group == 0 && tool.sub0 == 2) DrawStampPreviews();
  if (tool.IsToolGrad()) DrawGradPreview();
}

void TFormControl::PaintDensityBar() { DensityBar.PaintTo(platform_qt::ToWindowHandle(PaintBoxFillAlpha.Client())); }

void TFormControl::DrawStampPreviews() {
  for (CImageView* preview : {&StampPreview, &StampPreview2}) {
    // The checker wipes the previous picture and remains where nothing is drawn later, which is
    // all of the second preview in pattern mode.
    preview->FillChecker(kCheckerLight, kCheckerDark, 8);
  }
  const CMangaControl* control = mainForm_.MangaControl.get();
  // The mode comes from the list, not from the drawing state, so the preview is right even before
  // UpdateToolOptions has copied a new choice.
  const int stampMode = ComboBoxStampMode.GetItemIndex();
  if (stampMode == 1) {
    const CImage32* p32 = nullptr;
    const CImage8* p8 = nullptr;
    const CImage1* p1 = nullptr;
    if (Seams.currentPattern && Seams.currentPattern(p32, p8, p1)) {
      for (int y = 0; y < StampPreview.GetHeight(); ++y) {
        for (int x = 0; x < StampPreview.GetWidth(); ++x) {
          std::uint32_t c = 0;
          if (p32 != nullptr && p32->GetWidth() > 0 && p32->GetHeight() > 0) {
            // Coordinates wrap round, so a small pattern repeats across the preview: with a
            // pattern 20 pixels wide, x = 45 shows its column 5.
            c = p32->GetPixelWrap(x, y);
          } else if (p8 != nullptr && p8->GetWidth() > 0 && p8->GetHeight() > 0) {
            // An 8-bit pattern stores ink density, so it is inverted into a grey: 0 becomes white,
            // 255 black, and 64 becomes 191, giving 0xFFBFBFBF.
            const std::uint32_t g = 255u - p8->GetPixelWrap(x, y);
            c = 0xFF000000u | g << 16 | g << 8 | g;
          } else if (p1 != nullptr && p1->GetWidth() > 0 && p1->GetHeight() > 0) {
            // A set pixel is black ink and a clear one white paper, both opaque.
            c = p1->GetPixelWrap(x, y) ? 0xFF000000u : 0xFFFFFFFFu;
          } else {
            // No image with a size was supplied, so the checker stays.
            continue;
          }
          StampPreview.BlendPixel(x, y, TPaintColor{c, 255});
        }
      }
    }
  } else if (stampMode == 0 && control != nullptr) {
    const TMDIChild* child = mainForm_.ActiveChild();
    const CMangaLayer* layer = child != nullptr && child->Engine ? child->Engine->GetCurrentLayer() : nullptr;
    // A copy preview needs a raster layer to read from and a stamp origin already chosen;
    // otherwise both boxes keep the checker.
    if (layer != nullptr && layer->IsRaster() && child->Event.stampOriginSet != 0) {
      const CMangaEvent& event = child->Event;
      const int w = StampPreview.GetWidth(), h = StampPreview.GetHeight();
      const int sx = event.stampOrigin[0], sy = event.stampOrigin[1];
      // The distance from the stamp's target to the cursor is how far the source has moved. With
      // origin x 200, target x 500 and the cursor at 530, dx is 30. In a box 50 wide the first
      // preview starts at layer column 175, centred on 200, and the second at 205, centred on 230.
      const int dx = static_cast<int>(event.cursorPos.x - event.stampTarget[0]);
      const int dy = static_cast<int>(event.cursorPos.y - event.stampTarget[1]);
      if (layer->kind == kLayerKind32) StampPreview.Fill(0xFFFFFFFFu);
      DrawLayerInto(StampPreview, *layer, sx - w / 2, sy - h / 2);
      // While the offset is still pending the second box keeps its checker, and the distance above
      // goes unused.
      if (event.stampOffsetPending == 0) {
        if (layer->kind == kLayerKind32) StampPreview2.Fill(0xFFFFFFFFu);
        DrawLayerInto(StampPreview2, *layer, sx - w / 2 + dx, sy - h / 2 + dy);
      }
    }
  }
  // The frames are blended on last, so that the picture does not cover them.
  FrameImage(StampPreview, 0xFF000000u, 128);
  FrameImage(StampPreview2, 0xFF000000u, 128);
  StampPreview.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxStamp.Client()), 0, 0);
  StampPreview2.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxStamp2.Client()), 0, 0);
}

void TFormControl::DrawGradPreview() {
  const CMangaControl* control = mainForm_.MangaControl.get();
  GradPreview.Fill(0xFFFFFFFFu);
  // Without a drawing state there are no colours to pass, and without the seam nothing can draw;
  // the swatch then stays white. The shape, wrap and fill are taken from the lists, so a new
  // choice shows at once.
  if (control != nullptr && Seams.drawGradationSwatch) {
    Seams.drawGradationSwatch(GradPreview, ComboBoxGradType.GetItemIndex(), ComboBoxGradWrap.GetItemIndex(),
                              ComboBoxGradFill.GetItemIndex(), control->GetForeColor(), control->GetBackColor());
  }
  GradPreview.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxGrad.Client()), 0, 0);
}

void TFormControl::SetToolIcon(const CImage32& icon) {
  // When the image cannot be resized the function leaves without copying or drawing, and
  // iconShown_ keeps its value.
  if (!ToolIcon.Resize(icon.GetWidth(), icon.GetHeight())) return;
  // The pixels are copied, so the caller's image need not live on and DrawToolIcon can repeat the
  // icon at the first paint.
  ToolIcon.BltCopy(0, 0, icon);
  iconShown_ = true;
  DrawToolIcon();
}

// Draws on the window itself, at the corner where BuildPanels placed the hidden PaintBoxTool.
// Before the first SetToolIcon there is nothing to draw.
void TFormControl::DrawToolIcon() {
  if (iconShown_) ToolIcon.DrawToWindowAt(platform_qt::ToWindowHandle(Client()), 4, 4);
}

void TFormControl::SetToolCaption(const std::string& caption) {
  if (LabelTool.GetCaption() != caption) LabelTool.SetCaption(caption);
}

void TFormControl::ResetPosition() {
  int left = 0;
  int bottom = 0;
  if (!Seams.alignWindowPlace || !Seams.alignWindowPlace(left, bottom)) {
    // No snap window yet: left of the toolbar, or of the main window's right edge.
    const TFormToolbar* toolbar = mainForm_.FormToolbar.get();
    // The window ends 2 pixels left of its anchor: with the toolbar at 1000 and a window 190 wide,
    // left becomes 808. Both values are set again here, so whatever a failed seam call left in
    // them does not count.
    left = (toolbar != nullptr ? toolbar->GetLeft() : mainForm_.GetLeft() + mainForm_.GetWidth()) - GetWidth() - 2;
    bottom = toolbar != nullptr ? toolbar->GetTop() : mainForm_.GetTop();
  }
  SetLeft(left);
  SetTop(bottom);
  // Resetting the place also brings a hidden window back, and the flag makes that state the one
  // SaveSettings stores.
  WindowShown = true;
  if (!GetVisible()) Show();
}

// Turns the text of the width box into pixels at the active document's resolution. It has to run
// again when the document changes, because a width in centimetres or inches then means a different
// number of pixels.
void TFormControl::ReadFillWidth() { LineWidthEdit.ReadWidth(ActiveDpi()); }

void TFormControl::ShowFromTab(bool show) { ShowFromTabKey(*this, WindowShown, show); }

void TFormControl::StepBrushRedraw() {
  // The remainder takes the step after the maximum back to 0, so one repeated command goes through
  // all the strengths.
  TrackBarBrushRedraw.SetPosition((TrackBarBrushRedraw.GetPosition() + 1) % (kCorrectionMax + 1));
}

void TFormControl::TrackBarBrushRedrawChange() {
  static constexpr const char* kLabels[] = {"[なし]", "[弱]", "[中]", "[強]"};
  // The position is an index into the four texts above, so kCorrectionMax may be 3 at most unless
  // texts are added.
  const int position = std::clamp(TrackBarBrushRedraw.GetPosition(), 0, kCorrectionMax);
  LabelRedrawValue.SetCaption(Sjis(kLabels[position]));
}

void TFormControl::ComboBoxStampModeSelect() {
  RedrawPreviews();
  if (ComboBoxStampMode.GetItemIndex() == 1 && Seams.showBrushWindow) Seams.showBrushWindow();
}

// Works in pattern mode alone. The three pointers are fetched just to learn whether there is a
// pattern; a click opens the import when there is none, and a missing currentPattern seam counts
// as none.
void TFormControl::PaintBoxStampClick() {
  if (ComboBoxStampMode.GetItemIndex() != 1) return;
  const CImage32* p32 = nullptr;
  const CImage8* p8 = nullptr;
  const CImage1* p1 = nullptr;
  const bool current = Seams.currentPattern && Seams.currentPattern(p32, p8, p1);
  if (!current && Seams.importPattern) Seams.importPattern();
}

// Choosing a rate also switches rounding on, and UpdateControlStates then carries both to the
// drawing state. If the text is not a number, the last good rate is used.
void TFormControl::ComboBoxFillRoundSelect() {
  int v = 0;
  if (ParseInt(ComboBoxFillRound.GetText(), v)) fillRoundGood_ = std::clamp(v, 0, kRoundRateMax);
  CheckBoxFillRound.SetChecked(true);
  UpdateControlStates();
}

void TFormControl::ComboBoxSelectRoundSelect() {
  int v = 0;
  if (ParseInt(ComboBoxSelectRound.GetText(), v)) selectRoundGood_ = std::clamp(v, 0, kRoundRateMax);
  CheckBoxSelectRound.SetChecked(true);
  UpdateControlStates();
}

void TFormControl::RoundRateStep(TComboBox& box, TCheckBox& check, TUDBtnType button) {
  // The address of the box tells which of the two rates is being stepped, so the caller must pass
  // one of the two corner rate boxes.
  int& good = &box == &ComboBoxFillRound ? fillRoundGood_ : selectRoundGood_;
  int v = good;
  // The result is ignored on purpose of the fallback: an empty box leaves v at the last good rate,
  // while "55x" still steps from 55.
  ParseInt(box.GetText(), v);
  v += button == TUDBtnType::btNext ? kRoundRateStep : -kRoundRateStep;
  // The clamp keeps the rate within 0 and the maximum, so a step up from the maximum stays there.
  good = std::clamp(v, 0, kRoundRateMax);
  box.SetText(std::to_string(good));
  check.SetChecked(true);
  UpdateControlStates();
}

// The sub tool changes even with no document open; just the guide text and the status line need
// one.
void TFormControl::ObjectModeClick(std::uint8_t mode) {
  mainForm_.ToolState.SetSubTool(mode);
  TMDIChild* child = mainForm_.ActiveChild();
  if (child == nullptr) return;
  child->Event.UpdateGuideText();
  child->UpdateStatus();
}

void TFormControl::ComboBoxFillWidthSelect() {
  LineWidthEdit.OnWidthUnitChange(ActiveDpi());
  // The spin button steps whole pixels, so it is switched off for centimetres and inches.
  // UpDownFillWidthClick makes the same test for itself.
  UpDownFillWidth.SetEnabled(ComboBoxFillWidth.GetItemIndex() == CUnitSizeEdit::kPixel);
}

void TFormControl::UpDownFillWidthClick(TUDBtnType button) {
  if (ComboBoxFillWidth.GetItemIndex() != CUnitSizeEdit::kPixel) return;
  int v = 0;
  if (!ParseInt(EditFillWidth.GetText(), v)) return;  // not a number: nothing to step
  // A step up stops at the maximum, and a larger typed width is left as it is instead of being
  // pulled down. A step down from 1 gives 0, which the next line raises to 1 again.
  v = button == TUDBtnType::btNext ? (v < kLineWidthMax ? v + 1 : v) : v - 1;
  EditFillWidth.SetText(std::to_string(std::max(v, 1)));
  // Changing the text from code does not go through the key-up handler, so the new width has to be
  // read here.
  ReadFillWidth();
}

void TFormControl::PaintBoxFillAlphaMouseDown(int x, int y) {
  DensityBar.MouseDown(x, y);
  PaintDensityBar();
}

void TFormControl::PaintBoxFillAlphaMouseMove(int x, int y) {
  // Moves without a drag in progress are ignored, so passing over the bar neither changes nor
  // repaints it.
  if (!DensityBar.Dragging) return;
  DensityBar.MouseMove(x, y);
  PaintDensityBar();
}

void TFormControl::PaintBoxFillAlphaMouseUp() {
  // Read before MouseUp ends the drag, since afterwards there would be no telling whether the
  // thumb had been moved.
  const bool dragged = DensityBar.Dragging;
  DensityBar.MouseUp();
  PaintDensityBar();
  if (!dragged) return;  // a press outside the bar moved nothing
  const double v = DensityBar.GetValue(0);
  // The box takes whole percents while the drawing state gets the bar's exact value: at 62.7 the
  // box shows 62 and the alpha is worked out from 62.7. Both are set on release, not during the
  // drag.
  UpDownFillAlpha.SetPosition(static_cast<int>(v));
  if (CMangaControl* control = mainForm_.MangaControl.get()) control->fillAlpha = DensityBarAlpha(v);
}

// The number box leads here: its position moves the bar's thumb and sets the alpha, the reverse of
// the path taken after a drag.
void TFormControl::UpDownFillAlphaClick() {
  const int p = UpDownFillAlpha.GetPosition();
  DensityBar.SetValue(0, p);
  if (CMangaControl* control = mainForm_.MangaControl.get()) control->fillAlpha = DensityBoxAlpha(p);
  PaintDensityBar();
}

void TFormControl::EditFillAlphaKeyUp() {
  int typed = 0;
  // While the box holds no number (emptied to type a new one) nothing changes.
  if (!ParseInt(EditFillAlpha.GetText(), typed)) return;
  UpDownFillAlpha.SetPosition(typed);
  // The position is read back after being set, so the bar and the alpha use the value the spin
  // button accepted and not the raw typed number.
  const int p = UpDownFillAlpha.GetPosition();
  DensityBar.SetValue(0, p);
  if (CMangaControl* control = mainForm_.MangaControl.get()) control->fillAlpha = DensityBoxAlpha(p);
  PaintDensityBar();
}

// Registers how the window is made and how its settings are written; the window itself is created
// later, when the registered function runs.
void InstallToolOptions(TMainForm& mainForm) {
  mainForm.Windows().RegisterWindow("TFormControl", [&mainForm] {
    mainForm.FormControl = std::make_unique<TFormControl>(mainForm);
    TFormControl* window = mainForm.FormControl.get();
    if (TFormToolbar* toolbar = mainForm.FormToolbar.get()) {
      TToolbarSeams& seams = toolbar->Seams;
      // The seams and handlers below hold a plain pointer to the window, so they must not be
      // called once FormControl has been destroyed or replaced.
      seams.updateControlStates = [window] { window->UpdateControlStates(); };
      seams.showPanelForTool = [window] { window->ShowPanelForTool(); };
      seams.redrawPreviews = [window] { window->RedrawPreviews(); };
      seams.setToolCaption = [window](const std::string& caption) { window->SetToolCaption(caption); };
      seams.showToolIcon = [window](const CImage32& icon) { window->SetToolIcon(icon); };
      // The strip shows the tool chosen before this window was there.
      toolbar->UpdateToolIcon(toolbar->ToolSlotFromState());
      toolbar->BuildToolCaption();
    }
    TMainWindowSeams& seams = mainForm.MainSeams;
    seams.stepBrushRedraw = [window] { window->StepBrushRedraw(); };
    mainForm.RegisterToolWindow(TTabWindow::kToolOption,
                                {.showFromTab = [window](bool show) { window->ShowFromTab(show); }});
    // Placed ahead of the handlers already in the list. The width is read before the redraw, and
    // the document argument is not needed because ActiveDpi and the previews ask the main window
    // for the active one.
    seams.activeDocumentChanged.AddFirst([window](TMDIChild*) {
      window->ReadFillWidth();
      window->RedrawPreviews();
    });
    mainForm.SetRefreshHandler(TRefreshEffect::Previews, [window] { window->RedrawPreviews(); });
  });
  mainForm.Windows().RegisterSettingsWriter(kToolOptionSection, [&mainForm](CConfigFile& config) {
    // Tested when the settings are written, because the window may not exist at that moment; its
    // settings are then left unwritten.
    if (mainForm.FormControl) mainForm.FormControl->SaveSettings(config);
  });
}

}  // namespace tesk
