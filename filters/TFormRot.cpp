// The free rotation dialog and its installation.
#include "filters/TFormRot.h"

#include "app/DialogLayout.h"
#include "app/EditDialogs.h"
#include "app/EngineText.h"
#include "app/TMainForm.h"
#include "commands/CommandSeams.h"
#include "core/MathUtil.h"
#include "core/XmlAccess.h"
#include "engine/CMangaLayer.h"
#include "image/ImageRotate.h"
#include "image/NRECT.h"
#include "panels/GeometryMenus.h"
#include "panels/TFormLayer.h"
#include "panels/TFormLayerProperty.h"
#include "platform_qt/WindowHandle.h"

#include <QPointer>
#include <QWidget>

#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

namespace tesk {
namespace {

constexpr std::uint32_t kCheckerLight = 0xFFF0F0F0u;
constexpr std::uint32_t kCheckerDark = 0xFFE0E0E0u;
constexpr int kCheckerPeriod = 16;  // squares of 8 x 8

// The angle in degrees with one decimal, in the direction the box shows.
std::string DegreeText(double angle, bool clockwise) {
  const double degrees = (clockwise ? -angle : angle) * 180.0 / std::numbers::pi;
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed, 1);
  return ec == std::errc() ? std::string(text, end) : std::string("0.0");
}

// The turn from a0 to a1, taken the short way round, so that a drag round
// the centre adds up to whole turns.
double TurnBetween(double a0, double a1) {
  double d = a1 - a0;
  if (d > std::numbers::pi) d -= 2.0 * std::numbers::pi;
  if (d <= -std::numbers::pi) d += 2.0 * std::numbers::pi;
  return d;
}

}  // namespace

TFormRot::TFormRot() {
  MakeDialog(*this, "指定角回転", 316, 378);
  SetDialogBorder(*this, true);
  PlaceControls({
      {&LabelRot, 8, 12, 32, 13, "角度"},
      {&EditDeg, 44, 8, 64, 21},
      {&LabelDeg, 112, 12, 16, 13, "度"},
      {&CheckBoxClock, 136, 10, 80, 17, "時計周り"},
      {&CheckBoxAA, 220, 10, 90, 17, "高品質処理"},
      {&PaintBox, 8, 36, kPreviewSize, kPreviewSize},
  });
  EditDeg.SetImeEnabled(false);
  EditDeg.SetText("0");
  CheckBoxClock.SetChecked(true);
  CheckBoxAA.SetChecked(true);
  PaintBox.Widget()->setCursor(Qt::PointingHandCursor);
  MakeButtons(BitBtn1, BitBtn2, 70, 344);
  BitBtn1.ModalResult = mrNone;  // OK checks the degree text first
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
  PreviewImage.Resize(kPreviewSize, kPreviewSize);
  turned_.Resize(kPreviewSize, kPreviewSize);
  Thumbnail.Resize(1, 1);
  EditDeg.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditDegKeyUp(); };
  CheckBoxClock.OnClick = [this] { CheckBoxClockClick(); };
  CheckBoxAA.OnClick = [this] { DrawPreview(); };
  PaintBox.OnMouseMove = [this](TShiftState shift, int x, int y) { PaintBoxMouseMove(shift, x, y); };
  PaintBox.OnPaint = [this] { DrawPreview(); };
  OnShow = [this] { FormActivate(); };
}

void TFormRot::Prepare(const CMangaLayer& layer) {
  NRECT fit;
  FitAspectRect(kPreviewSize, kPreviewSize, layer.GetWidth(), layer.GetHeight(), fit);
  if (fit.width < 1 || fit.height < 1 || !Thumbnail.Resize(fit.width, fit.height) ||
      !DrawLayerThumbnail(layer, Thumbnail)) {
    Thumbnail.Resize(1, 1);
  }
  EditDeg.SetText("0");
  Angle = 0.0;
  DrawPreview();
}

bool TFormRot::Ask(TForm& owner, const CMangaLayer& layer, double& angle, bool& smooth) {
  Prepare(layer);
  if (ShowModalFrom(*this, owner) != mrOk) return false;
  angle = Angle;
  smooth = CheckBoxAA.GetChecked();
  return true;
}

bool TFormRot::ReadAngle() {
  double degrees = 0.0;
  if (!TryStrToDouble(EditDeg.GetText(), degrees)) return false;
  const double angle = degrees * (1.0 / 360.0) * 2.0 * std::numbers::pi;
  Angle = CheckBoxClock.GetChecked() ? -angle : angle;
  return true;
}

void TFormRot::DrawPreview() {
  PreviewImage.FillChecker(kCheckerLight, kCheckerDark, kCheckerPeriod);
  // An unturned thumbnail is copied pixel for pixel.
  const bool smooth = CheckBoxAA.GetChecked() && Angle != 0.0;
  turned_.Fill(0);
  RotateScaleImage32(turned_, Thumbnail, Angle, 1.0, smooth, nullptr, Thumbnail.GetWidth() / 2,
                     Thumbnail.GetHeight() / 2);
  // Samples that are not 0 go over the checkerboard; transparency shows it.
  for (int y = 0; y < turned_.GetHeight(); ++y) {
    for (int x = 0; x < turned_.GetWidth(); ++x) {
      const std::uint32_t sample = turned_.GetPixel(x, y);
      if (sample != 0) PreviewImage.BlendPixel(x, y, TPaintColor{sample, 255});
    }
  }
  PreviewImage.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Client()), 0, 0);
}

void TFormRot::PaintBoxMouseMove(TShiftState shift, int x, int y) {
  if ((shift & ssLeft) != 0) {
    const int cx = PreviewImage.GetWidth() / 2, cy = PreviewImage.GetHeight() / 2;
    const double a0 = SafeAtan2(lastY_ - cy, lastX_ - cx);
    const double a1 = SafeAtan2(y - cy, x - cx);
    Angle -= TurnBetween(a0, a1);
    EditDeg.SetText(DegreeText(Angle, CheckBoxClock.GetChecked()));
    DrawPreview();
  }
  lastX_ = x;
  lastY_ = y;
}

void TFormRot::EditDegKeyUp() {
  ReadAngle();
  DrawPreview();
}

void TFormRot::CheckBoxClockClick() {
  ReadAngle();
  DrawPreview();
}

void TFormRot::FormActivate() { FocusAll(EditDeg); }

void TFormRot::BitBtn1Click() {
  double degrees = 0.0;
  if (!TryStrToDouble(EditDeg.GetText(), degrees)) {
    Warn(*this, NotANumberText(EditDeg.GetText()));
    FocusAll(EditDeg);
    return;
  }
  SetModalResult(mrOk);
}

void InstallFreeRotation(TMainForm& mainForm, TFormLayer& layerWindow, TFormRot& dialog) {
  TCommandSeams seams = CommandSeams();
  // Owned by the main window, as every dialog: above every tool window, and
  // the keyboard back with the main window afterwards. The seams outlive the
  // windows (a main window made again, as tests do): once either is gone the
  // rotation is cancelled.
  const QPointer<QWidget> dialogAlive = dialog.Widget(), ownerAlive = mainForm.Widget();
  seams.askRotationAngle = [&dialog, &mainForm, dialogAlive, ownerAlive](
                               platform::TWindowHandle, const CMangaLayer& layer, double& angle, bool& smooth) {
    return dialogAlive && ownerAlive && dialog.Ask(mainForm, layer, angle, smooth);
  };
  SetCommandSeams(std::move(seams));
  InstallFreeRotationMenu(layerWindow, mainForm);
}

}  // namespace tesk
