// CScene3DView: the interactive view of the 3D window. It renders a scene
// into its own images, turns presses, drags, wheel turns and keys into
// changes of the camera or of the current object (select, move and rotate
// tools; Alt turns any drag into an orbit or a pan), draws the three rotation
// bars of the rotate tool, and hands the finished picture to the host through
// present. It never adds or removes objects. The key state comes through
// keyDown (core's IsKeyDown unless the host or a test sets another).
// User-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "image/NRECT.h"
#include "vector/Scene3DSeam.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tesk {

class CObject3D;
class CScene3D;

// Tools of the view.
inline constexpr std::int8_t kView3DSelect = 0;
inline constexpr std::int8_t kView3DMove = 1;
inline constexpr std::int8_t kView3DRotate = 2;

// What MouseDown and MouseMove report for the window's status line.
inline constexpr int kView3DNothing = 0;
inline constexpr int kView3DRotated = 1;
inline constexpr int kView3DMoved = 2;
inline constexpr int kView3DRefused = 3;  // the current object cannot be moved or turned

class CScene3DView {
public:
  // viewImage is the picture of the whole view (a host may pass one it can
  // show without a copy); null makes a plain one. It starts 8 x 8.
  explicit CScene3DView(CScene3D* scene, std::unique_ptr<CImage32> viewImage = nullptr);
  ~CScene3DView();
  CScene3DView(const CScene3DView&) = delete;
  CScene3DView& operator=(const CScene3DView&) = delete;

  // The largest rectangle of the aspect rect's proportions inside w x h, at (0, 0).
  NRECT GetRenderRect(int w, int h) const;
  // Sizes the images for a view of w x h, then renders.
  void Resize(int w, int h);
  // Draws the view image and presents it; nothing without a current object.
  void Render();
  // Hands the view image to present.
  void Present();

  // button 0 left, 1 right, 2 middle. Both return what MouseMove returns.
  int MouseDown(int x, int y, int button);
  int MouseMove(int x, int y);
  void MouseUp(int x, int y, int button);
  // A virtual-key code.
  void KeyDown(std::uint16_t key);
  // The camera towards its target (down) or away from it (up) by a dolly step.
  void WheelDown();
  void WheelUp();
  // The object drawn under a view point, or -1.
  int HitTest(int x, int y);

  NRECT GetYawBarRect() const;
  NRECT GetPitchBarRect() const;
  NRECT GetRollBarRect() const;
  // The rotate tool and an object that is neither the stage nor a camera;
  // the yaw also needs an object that is no billboard.
  bool CanRotateYaw(const CObject3D& object) const;
  bool CanRotatePitch(const CObject3D& object) const;
  bool CanRotateRoll(const CObject3D& object) const;

  // Step functions of the camera distance's magnitude (centimetres).
  static double GetDollyStep(double distance);
  static double GetPanStep(double distance);
  static double GetMoveStep(double distance);
  // The angle (radians, within +-pi) of a pointer coordinate on a bar that
  // starts at start and is length long: 90 pixels from the centre mean pi.
  static double BarAngle(int pointer, int start, int length);
  // The whole degree next above (up) or below a whole-degree angle on the
  // 15-degree grid; an angle on it moves by exactly 15.
  static int NextStepUp(int degrees);
  static int NextStepDown(int degrees);

  const CImage32& ViewImage() const { return *viewImage_; }
  const CImage32& RenderImage() const { return renderImage_; }
  // The render image's top-left in the view.
  int RenderX() const { return viewImage_->GetWidth() / 2 - renderImage_.GetWidth() / 2; }
  int RenderY() const { return viewImage_->GetHeight() / 2 - renderImage_.GetHeight() / 2; }
  bool IsDragging() const { return dragging_; }

  CScene3D* scene;                 // not owned
  CImage32* background = nullptr;  // drawn under the scene when set; not owned
  NRECT aspectRect{0, 0, 640, 480};  // only its proportions count
  std::int8_t tool = kView3DSelect;
  std::function<void(const CImage32& view)> present;
  std::function<bool(std::uint16_t virtualKey)> keyDown;

private:
  CObject3D* Current() const;
  bool AltDown() const;
  // The angles of the bars under (x, y) become 0 where the bar may turn.
  void ResetBarsAt(CObject3D& object, int x, int y);
  void MoveCurrent(CObject3D& object, int dx, int dy, int& result);
  void DragCamera(int dx, int dy);
  void StepAngles(CObject3D& object, std::uint16_t key);
  void DrawBars(const CObject3D& object);

  std::unique_ptr<CImage32> viewImage_;
  CImage32 renderImage_;
  CImage32 secondImage_;
  TSceneProjection projection_;
  bool dragging_ = false;
  int lastX_ = 0;
  int lastY_ = 0;
  int button_ = 0;
  bool yawGrab_ = false;
  bool pitchGrab_ = false;
  bool rollGrab_ = false;
};

}  // namespace tesk
