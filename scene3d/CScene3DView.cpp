// The 3D view: its tools, camera drags, step tables, rotation bars and render.
#include "scene3d/CScene3DView.h"

#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "platform/VirtualKeys.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "scene3d/CVector3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace tesk {
namespace {

namespace vk = platform::vk;

// Turns mouse, wheel and key input into changes of the scene's camera or its current object, and
// redraws the view after them. MouseDown stores the button, the position and the grabbed bars;
// MouseMove applies them, as absolute angles for a bar and as differences from the last position
// for a camera drag or a move, until MouseUp lets go. Render has the scene draw into two images of
// the fitted size, lays them over the view image and hands that to Present. Current is null
// without a scene, a list or a current object, and Render then draws nothing.
constexpr std::uint32_t kCheckerDark = 0xFFD0D0D0u;
constexpr std::uint32_t kCheckerLight = 0xFFE8E8E8u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kSecondEmpty = 0xFFFF0000u;  // what the renderer leaves where no face lies
constexpr std::uint8_t kSecondOpacity = 16;
constexpr TPaintColor kFrame{0xFF000000u, 128};
constexpr TPaintColor kTick{0xFF000000u, 128};
constexpr TPaintColor kIndicator{0xFFFF0000u, 255};
constexpr TPaintColor kBarOutline{0xFF000000u, 255};
constexpr std::uint8_t kDarkenOpacity = 64;
constexpr double kOrbitPerPixel = 0.01;  // radians

// A step table: the step of the first row whose bound lies above the value;
// the last step beyond every bound.
template <std::size_t N>
double StepFor(double distance, const std::array<std::pair<double, double>, N>& rows, double beyond) {
  // The sign is dropped because WheelDown can carry the distance below 0; -25 gets the step of 25.
  const double d = std::fabs(distance);
  for (const auto& [bound, step] : rows)
    if (d < bound) return step;
  return beyond;
}

// Integer division truncates towards zero, so a negative quotient with a remainder is lowered by
// one: -20 by 15 gives -2, not -1.
int FloorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// An angle in whole degrees, truncated towards zero, held to 10^8 degrees so
// that a step from it stays an int.
int WholeDegrees(double radians) { return TruncateToInt32(std::clamp(RadToDeg(radians), -1e8, 1e8)); }

// A grabbed bar sets its angle where the object may turn that way, and
// reports the refusal where it may not.
void TurnByBar(bool grabbed, bool allowed, double& angle, double value, int& result) {
  // An idle bar leaves result alone, so the calls for the other bars cannot wipe out what one of
  // them reported.
  if (!grabbed) return;
  if (allowed) angle = value;
  result = allowed ? kView3DRotated : kView3DRefused;
}

}  // namespace

CScene3DView::CScene3DView(CScene3D* scene_, std::unique_ptr<CImage32> viewImage)
    : scene(scene_), keyDown(&IsKeyDown), viewImage_(viewImage ? std::move(viewImage) : std::make_unique<CImage32>()) {
  viewImage_->Resize(8, 8);
}

CScene3DView::~CScene3DView() = default;

NRECT CScene3DView::GetRenderRect(int w, int h) const {
  NRECT r;
  FitAspectRect(w, h, aspectRect.width, aspectRect.height, r);
  return r;
}

void CScene3DView::Resize(int w, int h) {
  const NRECT r = GetRenderRect(w, h);
  renderImage_.Resize(r.width, r.height);
  secondImage_.Resize(r.width, r.height);
  viewImage_->Resize(w, h);
  Render();
}

CObject3D* CScene3DView::Current() const {
  return scene != nullptr && scene->objects != nullptr ? scene->objects->GetCurrent() : nullptr;
}

bool CScene3DView::AltDown() const { return keyDown && keyDown(vk::kMenu); }

// The bars hang on the view's edges and are computed from its present size on each call. In a view
// 800 wide the yaw bar covers x 590 to 769 and the pitch bar 770 to 789.
NRECT CScene3DView::GetYawBarRect() const { return {viewImage_->GetWidth() - 210, 10, 180, 20}; }
NRECT CScene3DView::GetPitchBarRect() const { return {viewImage_->GetWidth() - 30, 30, 20, 180}; }
NRECT CScene3DView::GetRollBarRect() const { return {10, viewImage_->GetHeight() - 30, 180, 20}; }

bool CScene3DView::CanRotatePitch(const CObject3D& object) const { return tool == kView3DRotate && object.IsNormal(); }
bool CScene3DView::CanRotateRoll(const CObject3D& object) const { return CanRotatePitch(object); }
// A billboard takes the camera's yaw in CScene3D::GetObjectMatrix, so a yaw of its own would not
// show.
bool CScene3DView::CanRotateYaw(const CObject3D& object) const { return CanRotatePitch(object) && !object.billboard; }

double CScene3DView::GetDollyStep(double distance) {
  static constexpr std::array<std::pair<double, double>, 7> kRows{
      {{10, 1}, {30, 2}, {100, 5}, {400, 10}, {600, 15}, {800, 20}, {2000, 40}}};
  // A bound belongs to the next row: from 600 one step nearer is 20, to 580, while a step back
  // from there is 15, to 595, so the steps do not undo each other exactly.
  return StepFor(distance, kRows, 100);
}

double CScene3DView::GetPanStep(double distance) {
  static constexpr std::array<std::pair<double, double>, 5> kRows{
      {{10, 0.1}, {30, 0.25}, {100, 0.5}, {500, 1}, {1000, 2}}};
  return StepFor(distance, kRows, 5);
}

double CScene3DView::GetMoveStep(double distance) {
  static constexpr std::array<std::pair<double, double>, 3> kRows{{{300, 0.25}, {1000, 1}, {3000, 2}}};
  return StepFor(distance, kRows, 5);
}

double CScene3DView::BarAngle(int pointer, int start, int length) {
  // The factor 1/90 fits bars 180 pixels long, whose half length then stands for 180 degrees: 45
  // pixels past the middle is 90 degrees. The clamp matters because a grabbed bar follows the
  // pointer beyond its ends.
  const int c = pointer - start - length / 2;
  return std::clamp(c * (1.0 / 90.0) * std::numbers::pi, -std::numbers::pi, std::numbers::pi);
}

// Strictly above the given value: 20 gives 30, 30 gives 45 and -20 gives -15. NextStepDown mirrors
// it, so 20 and 30 both give 15.
int CScene3DView::NextStepUp(int degrees) { return FloorDiv(degrees, 15) * 15 + 15; }
int CScene3DView::NextStepDown(int degrees) { return -NextStepUp(-degrees); }

void CScene3DView::ResetBarsAt(CObject3D& object, int x, int y) {
  if (GetYawBarRect().Contains(x, y) && CanRotateYaw(object)) object.ry = 0.0;
  if (GetPitchBarRect().Contains(x, y) && CanRotatePitch(object)) object.rx = 0.0;
  if (GetRollBarRect().Contains(x, y) && CanRotateRoll(object)) object.rz = 0.0;
}

int CScene3DView::MouseDown(int x, int y, int button) {
  button_ = button;
  lastX_ = x;
  lastY_ = y;
  dragging_ = true;
  if (tool == kView3DRotate) {
    if (button == 0) {
      yawGrab_ = GetYawBarRect().Contains(x, y);
      pitchGrab_ = GetPitchBarRect().Contains(x, y);
      rollGrab_ = GetRollBarRect().Contains(x, y);
    } else if (button == 1) {
      if (CObject3D* object = Current()) ResetBarsAt(*object, x, y);
    }
  }
  // With Alt held the press starts a camera drag, so the current object stays as it is.
  if (tool == kView3DSelect && !AltDown() && scene != nullptr && scene->objects != nullptr) {
    CObjects3DList& list = *scene->objects;
    int hit = HitTest(x, y);
    if (hit != list.GetCurrentIndex()) {
      if (hit == -1) hit = list.FindStage();
      list.Select(hit);
    }
  }
  // The last position was just set to x, y, so this call moves nothing by difference, but a
  // grabbed bar jumps to the pointer and a new selection is drawn.
  return MouseMove(x, y);
}

void CScene3DView::MoveCurrent(CObject3D& object, int dx, int dy, int& result) {
  if (object.IsStage()) {
    result = kView3DRefused;
    return;
  }
  const double s = GetMoveStep(scene->distance);
  if (button_ == 0) {
    // The drag is turned by the camera's yaw so that the object follows the pointer on the ground.
    // With step 1, a drag of (10, 4) becomes Move(10, -4) at yaw 0 and Move(4, 10) at a yaw of 90
    // degrees.
    const double c = std::cos(scene->ry), sn = std::sin(scene->ry);
    object.Move(s * (dx * c + dy * sn), s * (dx * sn - dy * c));
    result = kView3DMoved;
  } else if (button_ == 1) {
    object.MoveY(-s * dy);
    result = kView3DMoved;
  }
}

void CScene3DView::DragCamera(int dx, int dy) {
  if (button_ == 0) {
    scene->ry -= dx * kOrbitPerPixel;
    scene->rx -= dy * kOrbitPerPixel;
  } else if (button_ == 1) {
    // Screen-left and screen-up in the scene, so the scene follows the pointer.
    CVector3<double> u(-1.0, 0.0, 0.0), v(0.0, 1.0, 0.0);
    // Pitch first, then yaw: the reverse of the order in which GetViewMatrix undoes them, which
    // takes camera axes back into the scene.
    u.RotateX(scene->rx);
    u.RotateY(scene->ry);
    v.RotateX(scene->rx);
    v.RotateY(scene->ry);
    const double s = GetPanStep(scene->distance);
    const CVector3<double> shift = u * (dx * s) + v * (dy * s);
    scene->ax += shift.x;
    scene->ay += shift.y;
    scene->az += shift.z;
  }
}

int CScene3DView::MouseMove(int x, int y) {
  int result = kView3DNothing;
  const int dx = x - lastX_, dy = y - lastY_;
  if (!dragging_) return result;
  CObject3D* object = Current();
  if (object == nullptr) return result;
  const NRECT yaw = GetYawBarRect(), pitch = GetPitchBarRect(), roll = GetRollBarRect();
  // Yaw is negated, so pulling the bar to the right lowers ry; DrawBars subtracts it again.
  TurnByBar(yawGrab_, CanRotateYaw(*object), object->ry, -BarAngle(x, yaw.x, yaw.width), result);
  TurnByBar(pitchGrab_, CanRotatePitch(*object), object->rx, BarAngle(y, pitch.y, pitch.height), result);
  TurnByBar(rollGrab_, CanRotateRoll(*object), object->rz, BarAngle(x, roll.x, roll.width), result);
  if (AltDown()) {
    DragCamera(dx, dy);
  } else if (tool == kView3DMove && object->kind != kObject3DCamera) {
    MoveCurrent(*object, dx, dy, result);
  }
  Render();
  lastX_ = x;
  lastY_ = y;
  return result;
}

void CScene3DView::MouseUp(int /*x*/, int /*y*/, int /*button*/) {
  dragging_ = false;
  yawGrab_ = pitchGrab_ = rollGrab_ = false;
}

void CScene3DView::WheelDown() {
  scene->distance -= GetDollyStep(scene->distance);
  Render();
}

void CScene3DView::WheelUp() {
  scene->distance += GetDollyStep(scene->distance);
  Render();
}

void CScene3DView::StepAngles(CObject3D& object, std::uint16_t key) {
  // Whole degrees, truncated towards zero, onto the 15-degree grid; each
  // axis only where the bar of that angle may turn the object.
  const int a = WholeDegrees(object.rx);
  const int b = WholeDegrees(object.ry);
  if (CanRotatePitch(object) && (key == vk::kUp || key == vk::kDown))
    object.rx = DegToRad(key == vk::kUp ? NextStepUp(a) : NextStepDown(a));
  if (CanRotateYaw(object) && (key == vk::kRight || key == vk::kLeft))
    object.ry = DegToRad(key == vk::kRight ? NextStepUp(b) : NextStepDown(b));
}

void CScene3DView::KeyDown(std::uint16_t key) {
  CObject3D* object = Current();
  if (object == nullptr) return;
  if (key == vk::kPrior || key == vk::kAdd || key == vk::kOemPlus) {
    scene->distance -= GetDollyStep(scene->distance);
    Render();
  }
  if (key == vk::kNext || key == vk::kSubtract || key == vk::kOemMinus) {
    scene->distance += GetDollyStep(scene->distance);
    Render();
  }
  // The range test needs the codes of left, up, right and down to be consecutive, as they are in
  // the Windows virtual keys.
  if (tool == kView3DRotate && key >= vk::kLeft && key <= vk::kDown) {
    StepAngles(*object, key);
    Render();
  }
}

int CScene3DView::HitTest(int x, int y) {
  if (scene == nullptr) return -1;
  // Uses the same rectangle as Render and takes off the picture's offset in the view, so the scene
  // tests the pixel it drew there.
  return scene->HitTest(NRECT(0, 0, renderImage_.GetWidth(), renderImage_.GetHeight()), x - RenderX(), y - RenderY());
}

void CScene3DView::DrawBars(const CObject3D& object) {
  CImage32& view = *viewImage_;
  const NRECT yaw = GetYawBarRect(), pitch = GetPitchBarRect(), roll = GetRollBarRect();
  for (const NRECT& r : {yaw, pitch, roll}) view.FillRect(r.x, r.y, r.width, r.height, kWhite);
  for (int i = 0; i < 4; ++i) {
    const int length = i == 2 ? 6 : 4;
    for (const NRECT& r : {yaw, roll}) {
      const int x = r.x + r.width / 4 * i;
      CImage32::DrawLine(view, x, r.y, x, r.y + length - 1, kTick);
    }
    const int y = pitch.y + pitch.height / 4 * i;
    CImage32::DrawLine(view, pitch.x, y, pitch.x + length - 1, y, kTick);
  }
  // ry is stored negated, so every indicator sits where the pointer was.
  if (CanRotateYaw(object)) {
    const int x = static_cast<int>(yaw.x + yaw.width / 2 - RadToDeg(object.ry) / 360.0 * yaw.width);
    CImage32::DrawLine(view, x, yaw.y, x, yaw.y + yaw.height - 1, kIndicator);
  }
  // Inverse of BarAngle: a pitch of 90 degrees lands at 30 + 90 + 45 = 165, and BarAngle turns 165
  // back into 90 degrees.
  const int py = static_cast<int>(pitch.y + pitch.height / 2 + RadToDeg(object.rx) / 360.0 * pitch.height);
  CImage32::DrawLine(view, pitch.x, py, pitch.x + pitch.width - 1, py, kIndicator);
  const int rx = static_cast<int>(roll.x + roll.width / 2 + RadToDeg(object.rz) / 360.0 * roll.width);
  CImage32::DrawLine(view, rx, roll.y, rx, roll.y + roll.height - 1, kIndicator);
  for (const NRECT& r : {yaw, pitch, roll}) CImage32::DrawRect(view, r.x, r.y, r.width, r.height, kBarOutline);
  if (!CanRotateYaw(object)) view.FillRectBlend(yaw.x, yaw.y, yaw.width, yaw.height, 0xFF000000u, kDarkenOpacity);
}

void CScene3DView::Render() {
  const CObject3D* object = Current();
  if (object == nullptr) return;
  CImage32& view = *viewImage_;
  view.FillChecker(kCheckerDark, kCheckerLight, 8);
  if (background != nullptr) renderImage_.BltCopy(0, 0, *background);
  else renderImage_.Fill(kWhite);
  // Filled with the key colour before the scene draws, since the blend below takes that colour for
  // an empty pixel.
  secondImage_.Fill(kSecondEmpty);

  // Drags, the wheel and the keys change only angles, distance and aim, so eye is brought up to
  // date here before the scene draws with it.
  scene->UpdateEye();
  const NRECT viewport(0, 0, renderImage_.GetWidth(), renderImage_.GetHeight());
  scene->Render(renderImage_, secondImage_, viewport, projection_);

  const int ox = RenderX(), oy = RenderY();
  view.BltCopy(ox, oy, renderImage_);
  TBltInfo32 shade;
  shade.op = kBltOpKeyedLerp;
  shade.opacity = kSecondOpacity;
  shade.keyColor = kSecondEmpty;
  view.BltImage(shade, ox, oy, secondImage_);
  CImage32::DrawRect(view, ox, oy, renderImage_.GetWidth(), renderImage_.GetHeight(), kFrame);
  if (tool == kView3DRotate && object->IsNormal()) DrawBars(*object);
  Present();
}

void CScene3DView::Present() {
  if (present) present(*viewImage_);
}

}  // namespace tesk
