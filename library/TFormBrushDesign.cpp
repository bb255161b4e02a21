// The brush designer window.
#include "library/TFormBrushDesign.h"

#include "app/EngineText.h"
#include "brush/BrushPreview.h"
#include "brush/script/BrushScriptHost.h"
#include "core/FileUtil.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "core/StringConvert.h"
#include "library/internal/BarPaint.h"
#include "panels/DrawAntialiasedLine.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QDateTime>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace tesk {
namespace {

namespace msgbox = platform::msgbox;

// Shared by the paint box and ImagePrev, so the picture fills the box without scaling.
constexpr int kPreviewWidth = 390;
constexpr int kPreviewHeight = 160;

// A path that cannot be converted is shown as it is, so a message still names the file.
std::string ShownPath(const std::string& path) { return platform::PathToSjis(path).value_or(path); }

// The name's file part: after the last '\\' or ':' (Shift_JIS aware) or '/'.
std::string FilePartOf(const std::string& name) {
  // In Shift_JIS the second byte of a character can equal a backslash, so a plain byte search
  // could cut inside a character. "C:\tips\a.png" has its last separator at index 7 and gives
  // "a.png"; a name ending in a separator gives an empty string.
  const int cut = std::max({FindLastChar(name, '\\'), FindLastChar(name, ':'), FindLastChar(name, '/')});
  return name.substr(static_cast<std::size_t>(cut + 1));
}

}  // namespace

TFormBrushDesign::TFormBrushDesign(QWidget* owner, TBrushDesignSeams seams) : seams_(std::move(seams)) {
  SetCaption(Sjis("ブラシのデザイン"));
  // The custom hint together with the title hint leaves a title bar without a close button, so the
  // dialog is left through its own buttons or their keys.
  Widget()->setParent(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                             Qt::WindowTitleHint);
  SetClientSize(408, 372);
  LabelName.SetCaption(Sjis("名前"));
  LabelName.SetBounds(8, 16, 50, 14);
  EditName.SetBounds(64, 13, 233, 20);
  EditName.OnKeyUp = [this](std::uint16_t&, TShiftState) { BitBtnOk.SetEnabled(!EditName.GetText().empty()); };
  LabelStyle.SetCaption(Sjis("スタイル"));
  LabelStyle.SetBounds(8, 44, 50, 14);
  ComboBoxType.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxType.SetBounds(64, 39, 133, 20);
  ComboBoxType.SetDropDownCount(kBrushStyleCount);
  // The position in the list is the style number: ApplyStylePreset and State take the item index
  // as the style, so the captions must stay in that order.
  for (const char* caption : kBrushStyleCaptions) ComboBoxType.Items().Add(Sjis(caption));
  ComboBoxType.SetItemIndex(0);
  ComboBoxType.OnChange = [this] { ComboBoxTypeSelect(); };
  LabelSize.SetCaption(Sjis("サイズ"));
  LabelSize.SetBounds(8, 72, 50, 14);
  ComboBoxWidth.SetBounds(64, 68, 57, 20);
  for (const char* size : {"3", "5", "10", "20", "35", "50", "75", "100", "200", "300", "400", "500"}) {
    ComboBoxWidth.Items().Add(size);
  }
  ComboBoxWidth.OnChange = [this] { ApplyWidthText(); };
  UpDownSize.SetBounds(123, 68, 17, 20);
  UpDownSize.SetMin(0);
  UpDownSize.SetMax(10000);
  // The position itself carries no size; only the direction of a click is used. It starts in the
  // middle, and OnShow puts it back there, so that neither end of the range stops the clicks.
  UpDownSize.SetPosition(5000);
  UpDownSize.OnClick = [this](TUDBtnType b) { UpDownSizeClick(b == TUDBtnType::btNext ? +1 : -1); };
  LabelPixle.SetCaption("pixel");
  LabelPixle.SetBounds(146, 72, 40, 14);
  LabelMin.SetCaption(Sjis("最小幅"));
  LabelMin.SetBounds(8, 98, 54, 14);
  PaintBoxMin.SetBounds(64, 96, 100, 17);
  LabelMinValue.SetCaption("---%");
  LabelMinValue.SetBounds(170, 100, 40, 14);
  LabelAlpha.SetCaption(Sjis("不透明度"));
  LabelAlpha.SetBounds(8, 124, 54, 14);
  PaintBoxAlpha.SetBounds(64, 120, 100, 17);
  LabelAlphaValue.SetCaption("---%");
  LabelAlphaValue.SetBounds(170, 124, 40, 14);
  LabelPressure.SetCaption(Sjis("筆圧調整"));
  LabelPressure.SetBounds(216, 44, 80, 14);
  PaintBoxPress.SetBounds(216, 64, kCurveSide, kCurveSide);
  CheckBoxPressSize.SetCaption(Sjis("筆圧サイズ"));
  CheckBoxPressSize.SetBounds(312, 71, 85, 17);
  CheckBoxPressTrans.SetCaption(Sjis("筆圧透明度"));
  CheckBoxPressTrans.SetBounds(312, 91, 85, 17);
  CheckBoxSoft.SetCaption(Sjis("ソフトエッジ"));
  CheckBoxSoft.SetBounds(312, 124, 85, 17);
  // The inner handler keeps references to the box and the field. Both are members of this dialog
  // and so outlive the local helper.
  auto toggle = [this](TCheckBox& box, bool& field) {
    box.OnClick = [this, &box, &field] {
      field = box.GetChecked();
      DrawPreview();
      DrawPressureGraph();
    };
  };
  toggle(CheckBoxPressSize, BrushInfo.pressWidth);
  toggle(CheckBoxPressTrans, BrushInfo.pressTrans);
  toggle(CheckBoxSoft, BrushInfo.softEdge);
  BitBtnOk.SetCaption("OK");
  BitBtnOk.SetBounds(312, 11, 89, 25);
  BitBtnOk.SetDefault(true);
  // OK closes only when the size can be stored.
  BitBtnOk.OnClick = [this] { OkClick(); };
  BitBtnCancel.SetCaption(Sjis("キャンセル"));
  BitBtnCancel.SetBounds(312, 39, 89, 25);
  // Cancel needs no handler: its modal result makes Design return false before StoreBrush is
  // reached, and the caller's brush stays as it was.
  BitBtnCancel.ModalResult = mrCancel;
  BitBtnCancel.SetCancel(true);
  PaintBoxPrev.SetBounds(8, 152, kPreviewWidth, kPreviewHeight);
  Panel.SetBounds(0, 316, 408, 37);
  Button.SetBounds(8, 6, 89, 25);
  Button.OnClick = [this] {
    if (ComboBoxType.GetItemIndex() == kScriptStyle) InstallScript();
    if (ComboBoxType.GetItemIndex() == kBitmapStyle) LoadBitmap();
  };
  LabelFile.SetBounds(107, 12, 290, 14);
  StatusBar.SetBounds(0, 353, 408, 19);

  ImagePress.Resize(kCurveSide, kCurveSide);
  ImagePrev.Resize(kPreviewWidth, kPreviewHeight);
  for (CMultiTrackBar* bar : {&TrackMin, &TrackAlpha}) {
    bar->SetBounds(0, 0, 100, 17);
    bar->SetRange(0, 100);
    // Each bar has the single thumb 0, and the calls to SetValue(0, ...) and GetValue(0) elsewhere
    // rely on it.
    bar->AddThumb(100);
  }
  BarEvents(PaintBoxMin, TrackMin, BrushInfo.minR);
  BarEvents(PaintBoxAlpha, TrackAlpha, BrushInfo.alpha);
  PaintBoxPress.OnMouseDown = [this](TMouseButton b, TShiftState, int x, int y) { CurveMouseDown(b, x, y); };
  PaintBoxPress.OnMouseMove = [this](TShiftState s, int x, int y) { CurveMouseMove(s, x, y); };
  PaintBoxPress.OnMouseUp = [this](TMouseButton, TShiftState, int, int) { CurveMouseUp(); };
  PaintBoxPress.OnPaint = [this] {
    PaintBoxPress.Canvas().Draw(0, 0, ImagePress);
    // The number is drawn at paint time and is not part of ImagePress.
    PaintBoxPress.Canvas().TextOut(3, 3, FormatDecimal(BrushInfo.control, 2));
  };
  PaintBoxPrev.OnPaint = [this] { PaintBoxPrev.Canvas().Draw(0, 0, ImagePrev); };
  OnShow = [this] {
    UpDownSize.SetPosition(5000);
    // One seed per showing: redraws after a change of setting use the same seed, so differences in
    // the sample come from the setting.
    PreviewSeed = static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
    DrawPreview();
    DrawPressureGraph();
    EditName.SetFocus();
    EditName.SelectAll();
  };
}

// During a drag only the graph, the bar and the percentage follow. The field is written and the
// sample redrawn on release, where a bar value of 45 becomes 0.45. The handlers hold references to
// bar and field, so both must live as long as the box.
void TFormBrushDesign::BarEvents(TPaintBox& box, CMultiTrackBar& bar, double& field) {
  box.OnMouseDown = [this, &bar](TMouseButton, TShiftState, int x, int y) {
    bar.MouseDown(x, y);
    bar.MouseMove(x, y);
    if (bar.Dragging) DrawPressureGraph();
  };
  box.OnMouseMove = [this, &bar](TShiftState, int x, int y) {
    bar.MouseMove(x, y);
    if (bar.Dragging) DrawPressureGraph();
  };
  box.OnMouseUp = [this, &bar, &field](TMouseButton, TShiftState, int, int) {
    bar.MouseUp();
    field = bar.GetValue(0) * 0.01;
    DrawPreview();
    DrawPressureGraph();
  };
  library_internal::PaintBarOnPaint(box, bar);
}

void TFormBrushDesign::LoadBrush(const CBrushInfo& source) {
  const CBrushInfo copy = source;
  // Drops a file picked for an earlier brush, which would otherwise be installed with this one.
  Pending = TPendingBrushFile{};
  CheckBoxPressSize.SetChecked(copy.pressWidth);
  CheckBoxPressTrans.SetChecked(copy.pressTrans);
  CheckBoxSoft.SetChecked(copy.softEdge);
  // After the check boxes, so that if setting a box runs its handler, the field it writes is
  // replaced by the source's value.
  BrushInfo = copy;
  BrushInfo.tip = source.tip;
  CheckBoxSoft.SetEnabled(BrushInfo.HasSoftEdgeOption());
  LabelFile.SetCaption(Sjis("ファイルが読み込まれていません"));
  const int style = StyleOfKind(BrushInfo.kind);
  // Stored brushes name their files by a bare name in their folder.
  auto checkFile = [this](std::string& name, const std::string& folder) {
    // Without a name the caption set above, that no file is loaded, stays.
    if (name.empty()) return;
    ShowFileName(FilePartOf(name));
    const std::optional<std::string> file = platform::SjisToPath(FilePartOf(name));
    if (!file || FilePartOf(name).empty() || !IsFileExists(folder + *file)) {
      // The caption is built before the name is cleared, as it quotes it. Clearing leaves the
      // working copy without a reference to a missing file.
      LabelFile.SetCaption(Sjis("ファイルが存在しません [") + name + "]");
      name.clear();
    }
  };
  if (BrushInfo.kind == kBrushScript) checkFile(BrushInfo.scriptFile, seams_.scriptFolder);
  if (BrushInfo.kind == kBrushBitmap) checkFile(BrushInfo.bitmapFile, seams_.bitmapFolder);
  ComboBoxType.SetItemIndex(style);
  EditName.SetText(BrushInfo.name);
  // The limit comes before the value, so the value is set against this brush's minimum and not
  // that of the brush loaded before. A minR of 0.3 becomes 30 on the bar.
  TrackMin.SetLowerLimit(BrushInfo.MinRatio() * 100.0);
  TrackMin.SetValue(0, RoundHalfAway(BrushInfo.minR * 100.0));
  TrackAlpha.SetValue(0, RoundHalfAway(BrushInfo.alpha * 100.0));
  ComboBoxWidth.SetText(FormatDecimal(BrushInfo.size, 1));
  BitBtnOk.SetEnabled(!BrushInfo.name.empty());
  // Reads the style from the combo box and therefore has to follow SetItemIndex.
  UpdateFileButton();
}

// Only the working copy and Pending change here; the installing is left to StoreBrush. The name
// goes into the field that matches the file's kind.
void TFormBrushDesign::SetPendingFile(const TPendingBrushFile& file) {
  Pending = file;
  if (file.kind == kBrushScript) BrushInfo.scriptFile = file.name;
  if (file.kind == kBrushBitmap) BrushInfo.bitmapFile = file.name;
  ShowFileName(file.name);
}

void TFormBrushDesign::ShowFileName(const std::string& name) { LabelFile.SetCaption(name); }

// Gathers the controls and the working copy into one value for StoreBrushDesign. The width goes
// along as text, since the working copy keeps its old size while the text is not a number.
TBrushDesign TFormBrushDesign::State() const {
  TBrushDesign d;
  d.working = BrushInfo;
  // No selection counts as the first style.
  d.style = std::max(ComboBoxType.GetItemIndex(), 0);
  d.name = EditName.GetText();
  d.widthText = ComboBoxWidth.GetText();
  d.pressSize = CheckBoxPressSize.GetChecked();
  d.pressTrans = CheckBoxPressTrans.GetChecked();
  d.softEdge = CheckBoxSoft.GetChecked();
  d.softEnabled = CheckBoxSoft.GetEnabled();
  d.minValue = TrackMin.GetValue(0);
  d.alphaValue = TrackAlpha.GetValue(0);
  d.pending = Pending;
  return d;
}

void TFormBrushDesign::OkClick() {
  // Only whether the text yields a size matters here; the value is dropped. On failure the modal
  // result stays unset and the dialog remains open for a correction.
  if (!SizeOfText(ComboBoxWidth.GetText(), 1.0)) {
    MessageDialog(platform_qt::ToWindowHandle(Widget()),
                  "'" + ComboBoxWidth.GetText() + Sjis("' は正しい数値ではありません"), msgbox::kIconWarning,
                  msgbox::kButtonsOk);
    return;
  }
  SetModalResult(mrOk);
}

bool TFormBrushDesign::StoreBrush(CBrushInfo& dest) {
  // This is where a picked file is put to use; until then it is only held in Pending. On failure
  // the message names that file and Design returns false.
  if (StoreBrushDesign(State(), dest, seams_.scriptFolder, seams_.bitmapFolder, seams_.tip)) return true;
  MessageDialog(platform_qt::ToWindowHandle(Widget()), Sjis("ファイルをインストールできませんでした\n\n") + Pending.name,
                msgbox::kIconWarning, msgbox::kButtonsOk);
  return false;
}

bool TFormBrushDesign::Design(CBrushInfo& brush) {
  LoadBrush(brush);
  // StoreBrush runs only after OK, so true means both accepted and stored.
  return ShowModal() == mrOk && StoreBrush(brush);
}

void TFormBrushDesign::ComboBoxTypeSelect() {
  // The preset changes the working copy first, because MinRatio and HasSoftEdgeOption below are
  // asked of the new style.
  ApplyStylePreset(BrushInfo, std::max(ComboBoxType.GetItemIndex(), 0));
  TrackMin.SetLowerLimit(BrushInfo.MinRatio() * 100.0);
  // With a new limit of 10 a thumb at 5 moves up to 10; a thumb already above the limit stays.
  if (TrackMin.GetValue(0) < TrackMin.LowerLimit) TrackMin.SetValue(0, TrackMin.LowerLimit);
  UpdateFileButton();
  CheckBoxSoft.SetEnabled(BrushInfo.HasSoftEdgeOption());
  DrawPreview();
  DrawPressureGraph();
}

void TFormBrushDesign::UpdateFileButton() {
  const int style = ComboBoxType.GetItemIndex();
  Button.SetCaption(style == kScriptStyle ? "Install Script" : style == kBitmapStyle ? "Load Bitmap" : "");
  // Only the script and bitmap styles use a file, so for the others the button has no caption and
  // is disabled.
  const bool file = style == kScriptStyle || style == kBitmapStyle;
  Button.SetEnabled(file);
  LabelFile.SetEnabled(file);
}

void TFormBrushDesign::UpDownSizeClick(int direction) {
  double v = 0.0;
  // The very low minimum keeps the typed number as it is, and the brush's real minimum is applied
  // in StepBrushSize. Text that is not a number makes the click do nothing.
  const std::optional<double> typed = SizeOfText(ComboBoxWidth.GetText(), -1000.0);
  if (!typed) return;
  v = StepBrushSize(*typed, direction, BrushInfo.MinSize());
  BrushInfo.size = BrushInfo.defaultSize = v;
  ComboBoxWidth.SetText(FormatDecimal(v, 1));
  DrawPreview();
  DrawPressureGraph();
}

void TFormBrushDesign::ApplyWidthText() {
  const std::optional<double> size = SizeOfText(ComboBoxWidth.GetText(), BrushInfo.MinSize());
  if (!size) return;  // the text stays; the working copy keeps its size
  // Both sizes change together: defaultSize is what a press on the preview of the brush control
  // window later restores.
  BrushInfo.size = BrushInfo.defaultSize = *size;
  DrawPreview();
  DrawPressureGraph();
}

void TFormBrushDesign::CurveMouseDown(TMouseButton button, int x, int y) {
  // Clears a drag left over from before, so a press outside the graph cannot continue it.
  DragCurve = false;
  if (x < 0 || x >= kCurveSide || y < 0 || y >= kCurveSide) return;
  if (button == TMouseButton::mbLeft) {
    DragCurve = true;
    // A press already sets the curve at its position. The left flag is passed by hand because
    // CurveMouseMove ignores moves without it.
    CurveMouseMove(ssLeft, x, y);
  } else {
    // Any other button puts the curve back to 1.0.
    BrushInfo.control = 1.0;
    DrawPressureGraph();
  }
}

// Only x shapes the curve; y is ignored. A position without a curve value leaves control
// unchanged. The sample waits for CurveMouseUp, so a drag redraws the graph alone.
void TFormBrushDesign::CurveMouseMove(TShiftState shift, int x, int) {
  if (!DragCurve || (shift & ssLeft) == 0) return;
  const std::optional<double> curve = CurveAtGraphX(x);
  if (!curve) return;
  BrushInfo.control = *curve;
  DrawPressureGraph();
}

void TFormBrushDesign::CurveMouseUp() {
  if (DragCurve) {
    DrawPreview();
    DrawPressureGraph();
  }
  DragCurve = false;
}

void TFormBrushDesign::InstallScript() {
  const std::string path = seams_.pickFile ? seams_.pickFile(Sjis("ブラシスクリプト (*.bs)|*.bs")) : "";
  if (path.empty()) return;
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(Widget());
  const std::optional<TPendingBrushFile> script = PendingBrushFileOf(path, kBrushScript);
  // A file that could not be taken in is not run. Either failure disables OK and leaves Pending
  // and the working copy as they were.
  const bool passed = script && TestRunBrushScript(*script);
  BitBtnOk.SetEnabled(passed);
  if (!passed) {
    MessageDialog(owner, Sjis("正しく動作しないスクリプトです\n\n") + ShownPath(path), msgbox::kIconWarning,
                  msgbox::kButtonsOk);
    return;
  }
  TBrushImportSeams ask;
  ask.ask = [owner](const std::string& q) {
    return MessageDialog(owner, q, msgbox::kIconInformation, msgbox::kButtonsOkCancel) == msgbox::kAnswerOk;
  };
  // Declining the overwrite returns before anything is taken over, so an earlier choice stays in
  // place.
  if (!ConfirmOverwrite(ask, seams_.scriptFolder, script->name)) return;
  SetPendingFile(*script);
  // The parameters must be in the working copy before DrawPreview, which runs the pending source
  // with them.
  LoadPendingScriptParameters(BrushInfo, *script, true);
  EditName.SetText(BrushNameOf(*script));
  DrawPreview();
  DrawPressureGraph();
}

void TFormBrushDesign::LoadBitmap() {
  const std::string path = seams_.pickFile ? seams_.pickFile(Sjis("ブラシ画像|*.bmp;*.png;*.jpg;*.jpeg")) : "";
  if (path.empty()) return;
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(Widget());
  const std::optional<TPendingBrushFile> image = PendingBrushFileOf(path, kBrushBitmap);
  if (!image) return;
  TBrushImportSeams ask;
  ask.ask = [owner](const std::string& q) {
    return MessageDialog(owner, q, msgbox::kIconInformation, msgbox::kButtonsOkCancel) == msgbox::kAnswerOk;
  };
  if (!ConfirmOverwrite(ask, seams_.bitmapFolder, image->name)) return;
  // An unreadable image keeps the previous tip; the file is still taken.
  if (seams_.loadTip) seams_.loadTip(path);
  SetPendingFile(*image);
  // Read after loadTip, so a newly loaded tip reaches the working copy before the sample is drawn.
  BrushInfo.tip = seams_.tip;
  EditName.SetText(BrushNameOf(*image));
  DrawPreview();
  DrawPressureGraph();
}

// Fills ImagePrev but does not repaint its box. DrawPressureGraph does that, which is why the
// callers run it straight afterwards.
void TFormBrushDesign::DrawPreview() {
  const CWaitCursor wait;
  ImagePrev.Fill(0xFFFFFFFFu);
  // A picked script draws the sample before it is installed.
  std::optional<TPendingScriptSource> source;
  // Both kinds are compared, so a picked script is no longer used once another style is chosen.
  // The object must stay alive until DrawBrushPreview returns.
  if (Pending.kind == kBrushScript && BrushInfo.kind == kBrushScript) source.emplace(Pending.name, Pending.source);
  DrawBrushPreview(&BrushInfo, &ImagePrev, static_cast<int>(PreviewSeed), false);
  CImage32::DrawRect(ImagePrev, 0, 0, ImagePrev.GetWidth(), ImagePrev.GetHeight(), {0xFF000000u, 128});
}

// Despite its name this refreshes the whole dialog: it draws the curve, repaints all four boxes
// and updates both percentages, so changes to the bars end here too.
void TFormBrushDesign::DrawPressureGraph() {
  ImagePress.Fill(0xFFFFFFFFu);
  const int w = ImagePress.GetWidth(), h = ImagePress.GetHeight();
  CImage32::DrawRect(ImagePress, 0, 0, w, h, {0xFF000000u, 128});
  CImage32::DrawLine(ImagePress, w / 2, 0, w / 2, h, {0xFF0000FFu, 64});
  CImage32::DrawLine(ImagePress, 0, h / 2, w, h / 2, {0xFF0000FFu, 64});
  const int s = w;
  // Image rows grow downwards, so the curve starts at the bottom edge, s, and a pressure result of
  // 0.5 lands on the middle line at s / 2.
  double prev = s;
  for (int i = 0; i <= s; i += 4) {
    // Each segment ends four pixels further on, so the last one runs past the right edge and asks
    // PressureCurve for a value slightly above 1.
    const double q = BrushInfo.PressureCurve(static_cast<double>(i + 4) / s);
    const double y = s - s * q;
    DrawAntialiasedLine(ImagePress, i, static_cast<int>(prev + 0.5), i + 4, static_cast<int>(y + 0.5), 0xFF000000u,
                        255);
    prev = y;
  }
  PaintBoxPress.Invalidate();
  PaintBoxPrev.Invalidate();
  PaintBoxMin.Invalidate();
  PaintBoxAlpha.Invalidate();
  // The cast cuts the fraction off: a bar value of 45.8 is shown as 45%.
  LabelMinValue.SetCaption(std::to_string(static_cast<int>(TrackMin.GetValue(0))) + "%");
  LabelAlphaValue.SetCaption(std::to_string(static_cast<int>(TrackAlpha.GetValue(0))) + "%");
}

}  // namespace tesk
