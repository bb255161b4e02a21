/*
 * Draws speed lines at a chosen angle onto the current layer, with a compass arrow to show and set
 * the direction. The angle comes in by typed text, by a drag on the compass or from a preset, and
 * each way ends in angle_, which the generator, the key and the arrow read instead of the box's
 * text. Generate builds a new generator from the controls for each use and lends it to a callback;
 * ApplyFilter draws the final lines that way. While resetting_ is set, the angle and taper
 * handlers do nothing, so a preset can be written without a preview for each control.
 */
#include "filters/SpeedLineDialog.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "geometry/EffectLineGenerator.h"
#include "geometry/SpeedLineGenerator.h"
#include "panels/DrawAntialiasedLine.h"
#include "platform/TextConvert.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace tesk {
namespace {

// The compass size. PaintBoxMouseMove measures from half of these and DrawPaintBox from half the
// back buffer, so the buffer must be given the same size.
constexpr int kBoxWidth = 200;
constexpr int kBoxHeight = 293;

// A preset: the six common bars, the angle and the taper.
struct TSpeedLinePreset {
  int bars[6];
  const char* angle;
  bool taper;
};
// Indexed by ComboBoxType's item, so the order has to follow the captions added in the
// constructor.
constexpr TSpeedLinePreset kPresets[] = {
    {{75, 33, 25, 20, 20, 0}, "90", true},   // デフォルト設定
    {{100, 25, 25, 0, 0, 0}, "0", false},    // 万線設定: even, untapered lines
};

}  // namespace

TFormFilterRyusen::TFormFilterRyusen(TMainForm& mainForm)
    : TFormEffectLine(mainForm, "流線", 616, 317, "Filter (Line)", 216, 4, 456, 264) {
  PaintBox.SetBounds(8, 4, kBoxWidth, kBoxHeight);
  constexpr int x = 216;
  PlaceControls({{&LabelRad, x, 168, 72, 13, "角度"},
                 {&ComboBoxRad, x + 76, 164, 72, 21},
                 {&LabelDegree, x + 152, 168, 20, 13, "度"},
                 {&CheckBoxNuki, x, 194, 120, 17, "抜き(&N)"},
                 {&CheckBoxAADraw, x, 214, 160, 17, "アンチエイリアス(&A)"},
                 {&CheckBoxHalftone, x, 234, 160, 17, "ハーフトーン(&H)"},
                 {&ComboBoxType, x + 200, 164, 120, 21},
                 {&ButtonReset, x + 200, 194, 75, 25, "リセット(&R)"}});
  for (const char* item : {"-180", "-135", "-90", "-45", "0", "45", "90", "135", "180"}) ComboBoxRad.Items().Add(item);
  ComboBoxType.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* item : {"デフォルト設定", "万線設定"}) ComboBoxType.Items().Add(platform::Utf8ToSjis(item));
  ComboBoxType.SetItemIndex(0);
  StatusBar.SetSimplePanel(true);
  backBuffer_.Resize(kBoxWidth, kBoxHeight);
  // With the flag already up, ButtonResetClick fills the controls and returns before its preview,
  // which has no place while the form is being built.
  resetting_ = true;
  ButtonResetClick();
  resetting_ = false;
  UpdateLabels();

  Wire({}, [this] { DrawPaintBox(); });
  ComboBoxRad.OnChange = [this] { AngleChanged(); };
  ComboBoxType.OnChange = [this] { ButtonResetClick(); };
  CheckBoxNuki.OnClick = [this] {
    if (!resetting_) FullPreview();
  };
  // No preview here: the box's state is used only when ApplyFilter draws the final lines.
  CheckBoxHalftone.OnClick = [this] {
    StatusBar.SetSimpleText(platform::Utf8ToSjis(CheckBoxHalftone.GetChecked()
                                                     ? "ハーフトーン処理で線の抜きを滑らかに出します (600dpi 以上推奨)"
                                                     : "ハーフトーン処理OFF"));
  };
  ButtonReset.OnClick = [this] { ButtonResetClick(); };
  PaintBox.OnPaint = [this] { PaintBox.Canvas().Draw(0, 0, backBuffer_); };
  // A press points the arrow as a drag does.
  PaintBox.OnMouseDown = [this](TMouseButton, TShiftState shift, int px, int py) {
    PaintBoxMouseMove(shift | ssLeft, px, py);
  };
  PaintBox.OnMouseMove = [this](TShiftState shift, int px, int py) { PaintBoxMouseMove(shift, px, py); };
}

void TFormFilterRyusen::Prepare() {
  TMDIChild* child = mainForm_.ActiveChild();
  if (child == nullptr || !child->Engine) return;
  run_.Begin();
  const CMangaLayer* layer = child->Engine->GetCurrentLayer();
  const bool oneBit = layer != nullptr && layer->kind == kLayerKind1;
  CheckBoxAADraw.SetEnabled(!oneBit);
  CheckBoxHalftone.SetEnabled(oneBit);
  StatusBar.SetSimpleText("");
}

bool TFormFilterRyusen::GetAngle(double& radians) const {
  const std::string text = ComboBoxRad.GetText();
  int degrees = 0;
  // The whole text must be one integer: "-90" passes, while "45.5", "+45" and an empty box fail
  // and leave radians untouched.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  radians = DegToRad(degrees);
  return true;
}

void TFormFilterRyusen::ReadParams(SpeedLineGenerator& g) const {
  ReadCommon(g);
  g.angle = angle_;
  g.taper = CheckBoxNuki.GetChecked();
}

void TFormFilterRyusen::Generate(const TUseGenerator& use) const {
  // Lives only for this call, and the drawing lambda refers to it, so use must not keep either.
  SpeedLineGenerator g;
  ReadParams(g);
  use(g, [&g](NRECT& area, double scale) { g.Draw(area, scale); });
}

double TFormFilterRyusen::Key() const { return CommonKey({angle_, double(CheckBoxNuki.GetChecked())}); }

void TFormFilterRyusen::ApplyFilter() {
  TMDIChild* child = mainForm_.ActiveChild();
  const CMangaLayer* layer = child != nullptr && child->Engine ? child->Engine->GetCurrentLayer() : nullptr;
  // The depth is tested again because the box can still be checked, though disabled, from work on
  // a 1-bit layer.
  const bool halftone = layer != nullptr && layer->kind == kLayerKind1 && CheckBoxHalftone.GetChecked();
  Generate([&](EffectLineGenerator& g, const TEffectLineDraw& draw) {
    // The screen turns partial coverage into sparser dots: it needs the coverage.
    if (halftone) g.antiAlias = true;
    run_.Apply(mainForm_, g, draw, label_, halftone ? kSpeedLineHalftoneLines : 0);
  });
}

void TFormFilterRyusen::DrawPaintBox() {
  backBuffer_.FillCheckerOffset(0xFFFFFFFFu, 0xFFE8E8E8u, 5, 0, 0);
  const double c = std::cos(angle_), s = std::sin(angle_);
  const int cx = backBuffer_.GetWidth() / 2, cy = backBuffer_.GetHeight() / 2;
  std::array<CVector2<double>, 3> arrow{CVector2<double>(50, 0), CVector2<double>(-50, 5),
                                        CVector2<double>(-50, -5)};
  // A plain rotation, with y growing downward: at 90 degrees the tip (50, 0) goes to (0, 50),
  // straight below the centre.
  for (CVector2<double>& p : arrow) p = CVector2<double>(p.x * c - p.y * s, p.y * c + p.x * s);
  for (const auto& [colour, shift] : {std::pair{0xFFFFFFFFu, 0}, std::pair{0xFFFF0000u, 1}}) {
    for (int i = 0; i < 3; ++i) {
      const CVector2<double>& a = arrow[i];
      const CVector2<double>& b = arrow[(i + 1) % 3];
      DrawAntialiasedLine(backBuffer_, static_cast<int>(a.x) + cx + shift, static_cast<int>(a.y) + cy + shift,
                          static_cast<int>(b.x) + cx + shift, static_cast<int>(b.y) + cy + shift, colour, 255);
    }
  }
  PaintBox.Invalidate();
}

void TFormFilterRyusen::PaintBoxMouseMove(TShiftState shift, int x, int y) {
  if ((shift & ssLeft) == 0) return;
  // Whole degrees, because GetAngle takes nothing else. A point 80 right of and 40 below the
  // middle gives 26.57, cut to 26; y grows downward, so positive angles turn clockwise.
  const int degrees = static_cast<int>(std::trunc(RadToDeg(SafeAtan2(y - kBoxHeight / 2, x - kBoxWidth / 2))));
  ComboBoxRad.SetText(std::to_string(degrees));
  angle_ = DegToRad(degrees);
  DrawPaintBox();
  UpdatePreview(true);
  // The full preview follows once the drag has rested.
  run_.Changed();
}

// GetAngle writes angle_ itself, and only on success, so half-typed text such as "-" neither moves
// the arrow nor starts a preview.
void TFormFilterRyusen::AngleChanged() {
  // Text that is no whole number leaves the lines as they are until it is one.
  if (resetting_ || !GetAngle(angle_)) return;
  FullPreview();
  DrawPaintBox();
}

void TFormFilterRyusen::ButtonResetClick() {
  // The old value is put back instead of false, so that the constructor's own reset is still in
  // force when the flag is tested below.
  const bool wasResetting = resetting_;
  resetting_ = true;
  // Anything but item 1, even no selection at all, takes the default preset.
  const TSpeedLinePreset& preset = kPresets[ComboBoxType.GetItemIndex() == 1 ? 1 : 0];
  SetCommonBars(preset.bars);
  ComboBoxRad.SetText(preset.angle);
  // Needed here because AngleChanged does nothing while resetting_ is set.
  GetAngle(angle_);
  CheckBoxNuki.SetChecked(preset.taper);
  resetting_ = wasResetting;
  // Past this point comes one preview for the whole preset.
  if (resetting_) return;
  FullPreview();
  DrawPaintBox();
}

void ExecuteFilterRyusen(TMainForm& mainForm, TFormFilterRyusen& dialog) {
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.Prepare(); }, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
